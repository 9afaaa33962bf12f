// The settings dialog over the fake engine's devices: the lists it fills, what OK writes and which
// signals it sends, Cancel restoring the video quality, Escape on an open list, number fields that show
// their numbers, and every text whole in every language's build.
#include "camera/device_setting_dlg.h"
#include "capture/device_manager.h"
#include "camera/ui_controller.h"
#include "platform/fonts/font_substitutes.h"
#include "shell/common/string_table.h"
#include "tests/capture/fake_engine_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using capturetest::Camera;
using capturetest::Microphone;
using capturetest::Script;

namespace {

// Reads the remembered camera name back from the settings, so a test can compare what the dialog
// wrote.
QString StoredCamera()
{
    // The zeroed buffer keeps the name terminated: the conversion below reads up to the first zero
    // character.
    char16_t name[CDeviceConfigInfoMgr::kNameChars] = {};
    CDeviceConfigInfoMgr().GetCurrentDevName(name);
    return QString::fromStdU16String(name);
}

void StoreCamera(const std::u16string& name)
{
    CDeviceConfigInfoMgr().SetCurrentDevName(name.c_str());
}

// The texts in the order the list shows them, so one comparison checks the content, the sorting
// and the duplicates together.
QStringList Rows(QComboBox* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->itemText(i);
    return rows;
}

// Each test starts with two cameras, two microphones and stored choices that match the first of
// each. A test changes Script() or the settings first and then calls open(), which builds a new
// device manager and dialog from them.
class SettingsDialogTest : public capturetest::FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        Script().video = {Camera(u"Cam A"), Camera(u"Cam B")};
        Script().audio = {Microphone(u"Mic A"), Microphone(u"Mic B")};
        StoreDefaults();
    }
    // Also called between the rows of a table test, because OK writes a row's changes to the
    // settings and the next row has to start from the same values.
    static void StoreDefaults()
    {
        StoreCamera(u"Cam A");
        CDeviceConfigInfoMgr settings;
        settings.SetAudioDeviceDisplayName(u"Mic A");
        settings.SetRecordQuality(0);
        // Zero means not muted: the dialog then opens with its sound box checked, which is why
        // unchecking it counts as a change.
        const std::int32_t sound = 0;
        settings.SetRecordMute(&sound);
    }
    // The dialog shown for the manager's devices, as the page shows it.
    void open()
    {
        devices = std::make_unique<CDeviceManager>();
        // The script is read here, so cameras or formats changed after open() need another open()
        // to be seen.
        devices->EnumDevices(0);
        devices->OpenDevice(reinterpret_cast<shutterbox::WindowHandle>(&videoWindow), 0, 1);
        dialog = std::make_unique<CDeviceSettingDlg>(nullptr, nullptr);
        dialog->RefreshDevices(devices.get());
        dialog->show();
        // Fetched at every open(), because each one replaces the dialog the form comes from.
        form = dialog->form();
    }
    // Members are destroyed from the last to the first: the dialog goes before the device manager
    // it was given, and the manager before the window it was opened on.
    QWidget videoWindow;
    std::unique_ptr<CDeviceManager> devices;
    std::unique_ptr<CDeviceSettingDlg> dialog;
    IDeviceSetting* form = nullptr;
};

}  // namespace

// Each row makes one kind of change and presses OK. A new quality alone is announced by the
// quality signal. A new camera, microphone or sound setting is announced by the audio signal, and
// this one replaces the quality signal when both changed.
TEST_F(SettingsDialogTest, OkSendsTheSignalsOfWhatChanged)
{
    struct Row {
        const char* what;
        std::function<void(IDeviceSetting*)> change;
        // Expected for a changed camera and a changed sound box too, not just for another
        // microphone.
        bool audioDeviceChanged;
        // True only where the quality is the sole change, since that is when OK sends its own
        // quality signal.
        bool realQualityChange;
    } const rows[] = {
        {"nothing", [](IDeviceSetting*) {}, false, false},
        {"the video quality", [](IDeviceSetting* f) { f->comboBox_VideoQuality()->setCurrentIndex(0); }, false, true},
        {"the microphone and the quality",
         [](IDeviceSetting* f) {
             f->comboBox_AudioDevice()->setCurrentIndex(1);
             // Index 0 is "Low", stored as 2, so it differs from the default quality 0, which is
             // "High".
             f->comboBox_VideoQuality()->setCurrentIndex(0);
         },
         true, false},
        {"the camera", [](IDeviceSetting* f) { f->comboBox_CameraDev()->setCurrentIndex(1); }, true, false},
        {"the sound", [](IDeviceSetting* f) { f->chkRecordAudio()->setChecked(false); }, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreDefaults();
        open();
        QSignalSpy quality(dialog.get(), &CDeviceSettingDlg::signalRecordQualityChanged);
        QSignalSpy preview(dialog.get(), &CDeviceSettingDlg::signalPreviewQualityChanged);
        QSignalSpy audio(dialog.get(), &CDeviceSettingDlg::signalAudioDeviceChanged);
        row.change(form);
        // Choosing another quality already sends the signal once, before OK. Dropping that one
        // leaves only what OK itself sends to be counted.
        quality.clear();
        form->btnOk_2()->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(audio.size(), row.audioDeviceChanged ? 1 : 0);
        // OK sends this one even when nothing changed. The spy is not cleared, so it also shows
        // that the changes themselves sent none.
        EXPECT_EQ(preview.size(), 1);
        // An assertion that stops the test, because the next check reads the first signal and
        // there must be one.
        ASSERT_EQ(quality.size(), row.realQualityChange ? 1 : 0);
        if (row.realQualityChange) {
            // The argument tells the two senders apart: true from OK, false from a mere choice in
            // the list.
            EXPECT_TRUE(quality.first().first().toBool());
        }
        dialog.reset();
    }
}

// The stored spellings differ from the engine's "Cam A" and "Mic B". The rows must still be found,
// and OK must not take the other spelling for a changed device.
TEST_F(SettingsDialogTest, NamesThatDifferOnlyInCaseAreTheSameDevice)
{
    StoreCamera(u"CAM A");
    CDeviceConfigInfoMgr().SetAudioDeviceDisplayName(u"mic b");
    open();
    EXPECT_EQ(form->comboBox_CameraDev()->currentIndex(), 0);
    // Row 1 can only come from a match that ignores case, as row 0 might also be a fallback.
    EXPECT_EQ(form->comboBox_AudioDevice()->currentIndex(), 1);
    QSignalSpy audio(dialog.get(), &CDeviceSettingDlg::signalAudioDeviceChanged);
    form->btnOk_2()->click();
    EXPECT_EQ(audio.size(), 0);
}

TEST_F(SettingsDialogTest, TheQualityTakesEffectAtOnceAndCancelPutsItBack)
{
    CDeviceConfigInfoMgr().SetRecordQuality(0);
    open();
    EXPECT_EQ(form->comboBox_VideoQuality()->currentText(), QStringLiteral("High")) << "quality 0 is the highest";
    QSignalSpy quality(dialog.get(), &CDeviceSettingDlg::signalRecordQualityChanged);
    form->comboBox_VideoQuality()->setCurrentIndex(0);  // "Low"
    std::uint32_t stored = 0;
    CDeviceConfigInfoMgr().GetRecordQuality(&stored);
    // The list runs against the stored numbers: the first row, "Low", is stored as 2. It is stored
    // before OK is pressed.
    EXPECT_EQ(stored, 2u);
    ASSERT_EQ(quality.size(), 1);
    EXPECT_FALSE(quality.first().first().toBool());

    // Cancel has to write the old quality back, since the choice above has already replaced it in
    // the settings.
    form->btnCancel_2()->click();
    CDeviceConfigInfoMgr().GetRecordQuality(&stored);
    EXPECT_EQ(stored, 0u);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SettingsDialogTest, TheRecordingLimitShowsAsHoursMinutesAndSecondsAndIsWrittenBack)
{
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5, so the fields show 1, 2 and 5, and OK must add them
    // up to 3725 again.
    CDeviceConfigInfoMgr().SetScheduleRecordTime(3725);
    open();
    EXPECT_TRUE(form->radio_RecordTime()->isChecked());
    EXPECT_EQ(form->spinBox_RecordHour()->value(), 1);
    EXPECT_EQ(form->spinBox_RecordMin()->value(), 2);
    EXPECT_EQ(form->spinBox_RecordSec()->value(), 5);
    form->btnOk_2()->click();
    std::int64_t limit = 0;
    CDeviceConfigInfoMgr().GetScheduleRecordTime(&limit);
    EXPECT_EQ(limit, 3725);

    open();
    form->radio_RecordFree()->setChecked(true);
    form->btnOk_2()->click();
    CDeviceConfigInfoMgr().GetScheduleRecordTime(&limit);
    EXPECT_EQ(limit, 0) << "no limit, whatever the fields show";
}

TEST_F(SettingsDialogTest, PhotoSizesAreSortedAndTheLargestIsChosenAndKeptWhenNoneIsStored)
{
    // Sorted by width and then height, the formats at 0, 1, 2 and 3 come out in the order 1, 3, 2,
    // 0. The repeated 320 x 240 keeps both rows, in the engine's order.
    Script().formats = {{640, 480}, {320, 240}, {640, 360}, {320, 240}};
    open();
    QComboBox* sizes = form->comboBox_ImageSize();
    EXPECT_EQ(Rows(sizes), (QStringList{"320 x 240", "320 x 240", "640 x 360", "640 x 480"}));
    // Each row carries the format's place in the engine's list, because sorting moves the rows
    // away from it.
    EXPECT_EQ(sizes->itemData(0).toInt(), 1);
    EXPECT_EQ(sizes->itemData(1).toInt(), 3);
    EXPECT_EQ(sizes->currentIndex(), 3);
    std::int32_t stored = -1;
    CDeviceConfigInfoMgr().GetPreviewQuality(0, &stored);
    // The stored number is the engine's index and not the row: 640 x 480 stands in row 3 but is
    // format 0. It is stored by opening alone, without OK; the starting -1 shows that it was
    // written.
    EXPECT_EQ(stored, 0);
}

// A single camera leaves nothing to choose, so its list is disabled. The second open() lists the
// devices anew and finds two.
TEST_F(SettingsDialogTest, TheCameraListIsEnabledOnlyWithAChoice)
{
    Script().video = {Camera(u"Cam A")};
    open();
    EXPECT_FALSE(form->comboBox_CameraDev()->isEnabled());
    Script().video = {Camera(u"Cam A"), Camera(u"Cam B")};
    open();
    EXPECT_TRUE(form->comboBox_CameraDev()->isEnabled());
}

// An empty list has the current index -1. OK must neither clear the remembered camera name nor
// store a photo size under that index.
TEST_F(SettingsDialogTest, OkWithoutACameraKeepsTheRememberedCameraAndItsPhotoSize)
{
    CDeviceConfigInfoMgr().SetPreviewQuality(0, 1);
    Script().video.clear();
    open();
    EXPECT_EQ(form->comboBox_CameraDev()->count(), 0);
    EXPECT_FALSE(form->comboBox_ImageSize()->isEnabled());
    form->btnOk_2()->click();
    EXPECT_EQ(StoredCamera(), QStringLiteral("Cam A"));
    std::int32_t stored = -1;
    CDeviceConfigInfoMgr().GetPreviewQuality(0, &stored);
    EXPECT_EQ(stored, 1);
    // Starts at a number that is neither a size nor the answer, so the -1 below must come from the
    // getter.
    std::int32_t stray = 7;
    CDeviceConfigInfoMgr().GetPreviewQuality(-1, &stray);
    EXPECT_EQ(stray, -1) << "nothing stored for a camera that is not there";
}

TEST_F(SettingsDialogTest, NumberFieldsShowTheirNumbersBetweenTheStepButtons)
{
    CDeviceConfigInfoMgr().SetCaptureDelay(10);
    open();
    for (QSpinBox* field : {form->spinBox_DelayTime(), form->spinBox_RecordHour(), form->spinBox_RecordMin(),
                            form->spinBox_RecordSec()}) {
        // The spin box's inner line edit is what remains for the digits beside the step buttons,
        // so its width is measured and not the whole field's.
        const QLineEdit* number = field->findChild<QLineEdit*>();
        const int needed = number->fontMetrics().horizontalAdvance(QString::number(field->maximum()));
        EXPECT_GE(number->width(), needed) << field->objectName().toStdString();
    }
    EXPECT_EQ(form->spinBox_DelayTime()->text(), QStringLiteral("10"));
}

// A null text means "leave this line as it is", so one storage line can be updated without wiping
// the other.
TEST_F(SettingsDialogTest, StorageLinesChangeOnlyForTextsGiven)
{
    open();
    form->label_HDD()->setText(QStringLiteral("before"));
    dialog->SetStorageInfo(QString(), QStringLiteral("Recording time left: 01:00:00"));
    EXPECT_EQ(form->label_HDD()->text(), QStringLiteral("before"));
    EXPECT_EQ(form->label_RecordTime()->text(), QStringLiteral("Recording time left: 01:00:00"));
}

// Escape on an open list closes the list and nothing else: the dialog keeps its changes. A second
// Escape cancels the dialog.
TEST_F(SettingsDialogTest, EscapeOnAnOpenListClosesOnlyTheList)
{
    CDeviceConfigInfoMgr().SetRecordQuality(0);
    open();
    dialog->activateWindow();
    // Without an active window there is no reliable focus widget, and the second Escape below is
    // sent to the one that has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // This choice is stored at once, so the 0 read at the end shows that Cancel really restored
    // it.
    form->comboBox_VideoQuality()->setCurrentIndex(1);
    form->chkFlip()->setChecked(false);
    QComboBox* sizes = form->comboBox_ImageSize();
    sizes->setFocus();
    sizes->showPopup();
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_TRUE(list);
    // The popup is a window of its own. The key goes to its focused child, where a person's key
    // would arrive, or to the popup itself when no child has the focus.
    QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, 2000));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(form->comboBox_VideoQuality()->currentIndex(), 1);
    EXPECT_FALSE(form->chkFlip()->isChecked());

    QCoreApplication::processEvents();  // a person's next key comes after the first one is handled
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    std::uint32_t stored = 7;
    CDeviceConfigInfoMgr().GetRecordQuality(&stored);
    EXPECT_EQ(stored, 0u) << "Cancel puts the quality back";
}

// Without an update checker beside the program (there is none on Linux) no button offers a check
// that would do nothing.
TEST_F(SettingsDialogTest, NoUpdateButtonWithoutAnUpdateChecker)
{
    // The test's condition: with a checker beside the program, a visible button would be no error.
    ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/uRenova")));
    open();
    EXPECT_FALSE(form->btnUpdate()->isVisible());
    EXPECT_TRUE(form->btnProperty()->isVisible());
}

namespace {

// Each name is also a folder below the stage directory and part of a screenshot's name, so a
// language added here needs its UI/Camera.xml there.
const char* const kLanguageBuilds[] = {"en-US", "ja", "fi", "nb", "zh-CN", "th", "sv", "da", "de", "ko", "pt-BR",
                                       "ru", "zh-TW", "pl", "nl", "fr", "cs", "tr", "it", "el", "hu", "pt-PT"};

// The settings dialog built from one language's forms, as a user of that language sees it.
class SettingsDialogInLanguage : public SettingsDialogTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Text widths depend on the fonts, so the substitutes are in place before the first dialog of
    // the suite is built and stay until the last one is gone.
    static void SetUpTestSuite() { fonts::InstallSubstitutes(); }
    static void TearDownTestSuite() { fonts::RemoveSubstitutes(); }
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        // Set before open(), because the dialog takes its forms when it is built.
        MUICtrler::SetUILanguages({QString::fromLatin1(GetParam())});
    }
    void TearDown() override
    {
        // The dialog goes first, while its language is still set. The language list outlives the
        // test and is emptied, or later tests would inherit it.
        dialog.reset();
        MUICtrler::SetUILanguages({});
        SettingsDialogTest::TearDown();
    }
};

// The width that a text needs in a widget, line by line, and the width the widget gives it.
std::pair<int, int> NeededAndGiven(QWidget* widget, const QString& text)
{
    int needed = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        needed = std::max(needed, widget->fontMetrics().horizontalAdvance(line));
    int given = widget->contentsRect().width();
    // A check box or radio button spends part of its width on the indicator and the gap after it.
    // The style is asked for the part left to the text, as the full contents width would let cut
    // texts pass.
    if (auto* box = qobject_cast<QAbstractButton*>(widget); box && (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box))) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = text;
        const auto element = qobject_cast<QCheckBox*>(box) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        given = box->style()->subElementRect(element, &option, box).width();
    }
    return {needed, given};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Languages, SettingsDialogInLanguage, ::testing::ValuesIn(kLanguageBuilds),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "pt-BR" becomes "pt_BR".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Every label and check box of the running dialog shows its whole text, in every language's build.
TEST_P(SettingsDialogInLanguage, EveryTextOfTheRunningDialogIsWhole)
{
    open();
    // The storage lines in the language's own words, as the page writes them.
    CStringTable texts;
    texts.Parse(QStringLiteral(QZ_STAGE_DIR "/bin/%1/UI/Camera.xml").arg(GetParam()));
    // An empty text here means the table was not loaded, and the storage lines would then be
    // measured without the language's words.
    ASSERT_FALSE(texts.GetString(19).isEmpty());
    dialog->SetStorageInfo(texts.GetString(16).arg(QStringLiteral("238")), texts.GetString(19) + QStringLiteral("23:34:00"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    int measured = 0;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        if (auto* box = qobject_cast<QCheckBox*>(widget)) text = box->text();
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) text = radio->text();
        // Hidden widgets and labels without text have nothing that could be cut, so they are not
        // counted either.
        if (text.isEmpty() || !widget->isVisible()) continue;
        const auto [needed, given] = NeededAndGiven(widget, text);
        EXPECT_LE(needed, given) << widget->objectName().toStdString() << " cuts \"" << text.toStdString() << '"';
        ++measured;
    }
    // A lower bound, so that the test cannot pass by finding hardly any texts to measure.
    EXPECT_GE(measured, 12);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        // Push buttons are held to their size hint, which includes the frame and padding the style
        // puts around the text.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
    const QDir folder(QStringLiteral(QZ_SCREENSHOT_DIR "/settings"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    // The width checks do not stop the test, so the picture is saved for a language with cut texts
    // too.
    EXPECT_TRUE(dialog->grab().save(folder.filePath(QStringLiteral("settings-%1.png").arg(GetParam()))));
}
