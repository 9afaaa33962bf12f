// The pictures of the camera window: every image that a form's style sheet or the page names is
// compiled in and loads, and every form, drawn with them, is saved as a picture for a person to look at.
#include "camera/camera_art.h"
#include "camera/ui_controller.h"
#include "forms/interfaces/form_interfaces.h"
#include "platform/formdeck/formdeck.h"
#include "tests/support/temp_home.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Image names that the page's own code gives to widgets, beside those of the forms.
const char* const kPageImages[] = {
    ":/WebCam/UI Resources/Camera/video_blinking.png",
    ":/Common/UI Resources/Common/Button Library/resize/resize_mask.png",
    ":/Common/UI Resources/Common/Dialogs and Settings/dialog mask/dialog_mask1.png",
    ":/Common/UI Resources/Common/Dialogs and Settings/dialog mask/dialog_mask2.png",
    ":/Common/UI Resources/Common/Dialogs and Settings/dialog mask/dialog_mask3.png",
    ":/Common/UI Resources/Common/Dialogs and Settings/dialog mask/dialog_mask4.png",
    ":/Common/UI Resources/Common/Button Library/button sort/Photo_N1.png",
    ":/Common/UI Resources/Common/Button Library/button sort/Photo_H1.png",
    ":/Common/UI Resources/Common/Button Library/button sort/Photo_P1.png",
    ":/Common/UI Resources/Common/Button Library/button sort/Photo_D1.png",
    ":/Common/UI Resources/Common/Button Library/button sort/Video_N1.png",
    ":/Common/UI Resources/Common/Button Library/button sort/Video_H1.png",
    ":/Common/UI Resources/Common/Button Library/button sort/Video_P1.png",
    ":/Common/UI Resources/Common/Button Library/button sort/Video_D1.png",
    ":/Settings/UI Resources/Common/Button Library/combo box/combox1_drill_down_push.png",
    ":/Common/UI Resources/Lumenhall/Home/QZlogo.png",
};

IUIFactory* Factory()
{
    // Created on the first call and shared by both tests. A failed creation is remembered as well,
    // and EveryForm() uses the pointer unchecked, so it needs a factory that could be created.
    static IUIFactory* const factory = formdeck::create_UIFactory(
        u"QZCameraUI.dll", {QStringLiteral("en-US")}, testsupport::StagePath(QStringLiteral("bin/forms")));
    return factory;
}

// The images named by the style sheets of a widget and everything inside it.
QSet<QString> NamedImages(QWidget* top)
{
    // Accepts resource paths with or without quotes and captures the path alone: url(":/Common/a
    // b.png") gives :/Common/a b.png. Spaces are allowed because the resource folders have them in
    // their names. The short match stops at the first .png that closes its url(), so two images in
    // one sheet stay apart.
    static const QRegularExpression url(QStringLiteral("url\\(\"?(:/[^\"]*?\\.png)\"?\\)"));
    QSet<QString> names;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    // findChildren() goes through all levels below the widget but leaves out the widget itself,
    // whose own sheet may name images too.
    widgets << top;
    for (const QWidget* widget : widgets)
        for (auto match = url.globalMatch(widget->styleSheet()); match.hasNext();) names << match.next().captured(1);
    return names;
}

// The name points at a string literal made by the macro below, so it needs no owner. The dialog
// owns the widgets built in it.
struct Form {
    const char* name;
    std::unique_ptr<QWidget> top;
};

std::vector<Form> EveryForm()
{
    std::vector<Form> forms;
// Pastes one name into the interface type, the factory call and the label: Toolbar would give
// IToolbar, createToolbar() and "Toolbar". The form object is released straight after setupUi(),
// while the widgets stay with the dialog. MEMBERS is part of the list's format and is not needed
// here.
#define QZ_BUILD_FORM(Form, MEMBERS)                                                                             \
    {                                                                                                            \
        I##Form* form = Factory()->create##Form();                                                               \
        auto top = std::make_unique<QDialog>();                                                                  \
        form->setupUi(top.get());                                                                                \
        form->Release();                                                                                         \
        forms.push_back({#Form, std::move(top)});                                                                \
    }
    QZ_FORMS(QZ_BUILD_FORM)
#undef QZ_BUILD_FORM
    return forms;
}

}  // namespace

TEST(CameraArt, EveryImageThatAFormOrThePageNamesIsCompiledInAndLoads)
{
    ASSERT_TRUE(Factory());
    LoadCameraArt();
    QSet<QString> names;
    for (const Form& form : EveryForm()) names += NamedImages(form.top.get());
    for (const char* name : kPageImages) names << QString::fromUtf8(name);
    // Guards against a loop that passes because it has little to check. If the pattern or the form
    // list stopped finding anything, the sixteen page images alone would fall far short of this
    // floor.
    ASSERT_GT(names.size(), 140);
    for (const QString& name : names) {
        const QImage image(name);
        // An image that cannot be loaded is null and also reports no alpha channel, so a missing
        // picture fails both checks.
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel()) << name.toStdString();
    }
}

TEST(CameraArt, EveryFormIsDrawnWithThePicturesAndSaved)
{
    LoadCameraArt();
    const QDir folder(QStringLiteral(QZ_SCREENSHOT_DIR "/forms"));
    // Creates the folder itself along with its missing parents, and also succeeds when it is
    // already there.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const Form& form : EveryForm()) {
        // On the dark page background that the camera window lays them over.
        QPalette palette = form.top->palette();
        palette.setColor(QPalette::Window, QColor(0x12, 0x14, 0x18));
        form.top->setPalette(palette);
        form.top->show();
        // grab() renders the widget and its children directly and not from the screen, so a window
        // lying on top does not get into the picture.
        const QImage picture = form.top->grab().toImage();
        ASSERT_FALSE(picture.isNull()) << form.name;
        // Nothing is compared with a reference picture: the test fails only when a picture is
        // empty or cannot be written. A file from an earlier run is replaced.
        EXPECT_TRUE(picture.save(folder.filePath(QString::fromLatin1(form.name) + QStringLiteral(".png")))) << form.name;
    }
}
