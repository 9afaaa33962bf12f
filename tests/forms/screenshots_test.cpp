// Every form rendered offscreen, saved as a picture into the build tree for a person to look at; the
// rendering also proves that every style sheet of every form parses.
#include "tests/forms/staged_forms.h"

#include <QDialog>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QStringList warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) warnings << message;
}

}  // namespace

TEST(FormScreenshots, EveryFormRendersWithSheetsThatParse)
{
    const QDir folder(QStringLiteral(QZ_SCREENSHOT_DIR));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const auto& form : stagedforms::AllForms()) {
        SCOPED_TRACE(form.name);
        std::unique_ptr<QWidget> top(form.needsDialog ? new QDialog : new QWidget);
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
        form.build(stagedforms::Factory(), top.get());
        top->show();
        const QImage picture = top->grab().toImage();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(warnings.filter(QStringLiteral("stylesheet"), Qt::CaseInsensitive).isEmpty())
            << warnings.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), top->size() * top->devicePixelRatioF());
        EXPECT_TRUE(picture.save(folder.filePath(QString::fromLatin1(form.name) + QStringLiteral(".png"))));
    }
}
