// Every text of the camera's dialogs and pop-ups, open lists included, stands out from what is behind
// it by a contrast ratio of at least 4.5:1 (the usual least for text). The text's colour is the one its
// widget's palette holds once its style sheets are applied; what is behind it is the colour that covers
// most of the widget's place in the window as it is drawn, style sheets' pictures included. Disabled
// controls are left out: their dimmed text says that they do nothing.
#include "camera/detail_popups.h"
#include "camera/device_setting_dlg.h"
#include "camera/first_popup.h"
#include "camera/full_screen_wnd.h"
#include "camera/message_box.h"
#include "camera/text_input_widget.h"
#include "capture/device_manager.h"
#include "tests/capture/fake_engine_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using capturetest::Camera;
using capturetest::Microphone;
using capturetest::Script;

namespace {

double Luminance(QColor colour)
{
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour that covers most of `area` of the picture (counted in steps of 16 levels per channel).
QColor MostOf(const QImage& picture, const QRect& area)
{
    std::map<int, std::pair<int, std::array<long, 3>>> buckets;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            auto& [count, sums] = buckets[(qRed(pixel) / 16) << 8 | (qGreen(pixel) / 16) << 4 | qBlue(pixel) / 16];
            ++count;
            sums[0] += qRed(pixel), sums[1] += qGreen(pixel), sums[2] += qBlue(pixel);
        }
    const auto most = std::max_element(buckets.begin(), buckets.end(),
                                       [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    if (most == buckets.end()) return {};
    const auto& [count, sums] = most->second;
    return QColor(int(sums[0] / count), int(sums[1] / count), int(sums[2] / count));
}

// The text a widget shows, empty for one that shows none.
QString ShownText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* text = qobject_cast<QTextEdit*>(widget)) return text->toPlainText();
    return {};
}

// Checks every enabled, visible text of a shown window against what the window draws behind it.
void ExpectReadable(QWidget* window, const char* what)
{
    ASSERT_TRUE(window->isVisible()) << what;
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int checked = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString text = ShownText(widget).trimmed();
        if (text.isEmpty() || !widget->isVisible() || !widget->isEnabled() || widget->window() != window) continue;
        QWidget* painted = qobject_cast<QTextEdit*>(widget) ? static_cast<QTextEdit*>(widget)->viewport() : widget;
        const QColor ink = painted->palette().color(QPalette::Active, painted->foregroundRole());
        const QColor behind = MostOf(picture, QRect(painted->mapTo(window, QPoint(0, 0)), painted->size()));
        EXPECT_GE(Contrast(ink, behind), 4.5)
            << what << ": " << widget->objectName().toStdString() << " \"" << text.toStdString() << "\" is "
            << ink.name().toStdString() << " on " << behind.name().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0) << what;
}

// The rows of an open list, on the list as it is drawn.
void ExpectReadableList(QComboBox* combo)
{
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QImage picture = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QRect rect = view->visualRect(index);
        if (rect.isEmpty()) continue;
        // A chosen row is drawn on its picture; the text keeps the row's colour.
        const QColor ink = view->palette().color(QPalette::Active, QPalette::Text);
        const QColor behind = MostOf(picture, rect);
        EXPECT_GE(Contrast(ink, behind), 4.5) << combo->objectName().toStdString() << " row \""
                                               << combo->itemText(row).toStdString() << "\" is "
                                               << ink.name().toStdString() << " on " << behind.name().toStdString();
    }
    combo->hidePopup();
}

class ContrastTest : public capturetest::FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        Script().video = {Camera(u"Cam A"), Camera(u"Cam B")};
        Script().audio = {Microphone(u"Mic A"), Microphone(u"Mic B")};
        Script().formats = {{640, 480}, {1280, 720}};
        page.resize(1024, 700);
        page.show();
    }
    QWidget page;  // stands for the camera page as the anchor and parent of the pop-ups
};

}  // namespace

TEST_F(ContrastTest, TheSettingsAndTheirOpenListsAreReadable)
{
    CDeviceManager devices;
    devices.EnumDevices(0);
    devices.OpenDevice(0, 0, 0);
    CDeviceSettingDlg dialog(nullptr, nullptr);
    dialog.RefreshDevices(&devices);
    dialog.SetStorageInfo(QStringLiteral("56 GB free"), QStringLiteral("Recording time left: 34:29:00"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ExpectReadable(&dialog, "settings");
    for (QComboBox* list : {dialog.form()->comboBox_CameraDev(), dialog.form()->comboBox_ImageSize(),
                            dialog.form()->comboBox_VideoQuality(), dialog.form()->comboBox_AudioDevice()})
        ExpectReadableList(list);
}

TEST_F(ContrastTest, ThePopUpsAndMessagesAreReadable)
{
    CSnapDetailCat photo(&page, &page);
    photo.SetTexts(QStringLiteral("1920 x 1080"), QStringLiteral("3"), QStringLiteral("GPS: On\nSelf-timer: On"), false);
    photo.SetTimeVisible(true);
    photo.show();
    ExpectReadable(&photo, "photo details");

    CRecordDetailCat video(&page, &page);
    video.SetTexts(QStringLiteral("High"), QStringLiteral("640 x 480\n30fps"), QStringLiteral("00:01:05"),
                   QStringLiteral("/01:20:00"));
    video.show();
    ExpectReadable(&video, "video details");

    GreenTips badge(&page, &page, &page);
    badge.form()->label()->setText(QStringLiteral("12"));
    badge.show();
    ExpectReadable(&badge, "badge");

    CFirstPopup first(&page, &page);
    first.show();
    ExpectReadable(&first, "first-run question");

    CMessageBox box(&page);
    box.setMessage(CMessageBox::kOk, QStringLiteral("Camera"), QStringLiteral("The photo could not be saved."));
    box.show();
    ExpectReadable(&box, "message");

    CFullScreenWnd full(&page);
    full.SetCaptionTexts(QStringLiteral("00:01:05"), QStringLiteral("/01:20:00"));
    full.SetCaptionVisible(true);
    full.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return full.caption()->isVisible(); }, 3000));
    ExpectReadable(full.caption(), "full-screen caption");

    CTextInPutWidget editor(QRect(0, 0, 1024, 700), &page);
    EditBoxItem item;
    item.text = QStringLiteral("10");
    item.singleLine = true;
    item.maximum = 10;
    editor.SetEditBoxes({item});
    editor.SetCurrentIndex(0);
    editor.show();
    ExpectReadable(&editor, "number editor");
}
