// What the forms do by themselves once built: their explicit connections, the toggle groups, the
// connections by name, and the layouts' hold on sizes.
#include "tests/forms/staged_forms.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

namespace {

IUIFactory* Factory()
{
    return stagedforms::Factory();
}

// A form built on a top-level widget of class Top; the form object is released at the end.
template <class Form, class Top = QWidget>
struct Built {
    // Takes a pointer to one of the factory's create methods, so a single template serves every
    // form. The widgets are built in the constructor body, when top already exists.
    explicit Built(Form* (IUIFactory::*create)()) : form((Factory()->*create)()) { form->setupUi(&top); }
    // Runs before top is destroyed, so the widgets are still alive when the form object is
    // released.
    ~Built() { form->Release(); }
    Top top;
    Form* form;
};

}  // namespace

TEST(FormBehaviour, RecordingTimeSpinBoxesChooseTheTimeLimit)
{
    using Spin = QSpinBox* (IDeviceSetting::*)();
    for (const Spin spin : {Spin(&IDeviceSetting::spinBox_RecordHour), Spin(&IDeviceSetting::spinBox_RecordMin),
                            Spin(&IDeviceSetting::spinBox_RecordSec)}) {
        // A new dialog for each spin box, so the radio buttons start from the same state and the
        // click count from zero.
        Built<IDeviceSetting, QDialog> settings(&IUIFactory::createDeviceSetting);
        IDeviceSetting* form = settings.form;
        // Watches clicked and not toggled: setChecked() would emit only toggled, so the count
        // proves that the button is really clicked and that slots on clicked run.
        QSignalSpy clicked(form->radio_RecordTime(), &QAbstractButton::clicked);
        (form->*spin)()->setValue(0);
        EXPECT_EQ(clicked.count(), 0) << "an unchanged value clicks nothing";
        (form->*spin)()->stepUp();
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(form->radio_RecordTime()->isChecked());
        EXPECT_FALSE(form->radio_RecordFree()->isChecked());
        // Moves the choice away again; otherwise the last check would pass on the state left by
        // stepUp().
        form->radio_RecordFree()->click();
        (form->*spin)()->selectAll();
        // The text was selected just above, so the 7 replaces it instead of joining it. One key
        // makes one change of value, which takes the count from 1 to 2.
        QTest::keyClicks((form->*spin)(), "7");
        EXPECT_EQ(clicked.count(), 2);
        EXPECT_TRUE(form->radio_RecordTime()->isChecked());
    }
}

TEST(FormBehaviour, RecordAudioClicksEnableTheAudioDeviceControls)
{
    Built<IDeviceSetting, QDialog> settings(&IUIFactory::createDeviceSetting);
    IDeviceSetting* form = settings.form;
    // The box starts checked, so the first click clears it and must disable the label and the
    // list.
    form->chkRecordAudio()->click();
    EXPECT_FALSE(form->chkRecordAudio()->isChecked());
    EXPECT_FALSE(form->labelAudioDev()->isEnabled());
    EXPECT_FALSE(form->comboBox_AudioDevice()->isEnabled());
    form->chkRecordAudio()->click();
    EXPECT_TRUE(form->labelAudioDev()->isEnabled());
    EXPECT_TRUE(form->comboBox_AudioDevice()->isEnabled());
    // setChecked() emits toggled but not clicked, so the box ends unchecked while the list stays
    // enabled. Code that sets the box itself has to set these controls too.
    form->chkRecordAudio()->setChecked(false);
    EXPECT_TRUE(form->comboBox_AudioDevice()->isEnabled()) << "only clicks switch the controls";
}

TEST(FormBehaviour, SettingsCloseButtonClosesTheDialogAndSpinBoxesWrap)
{
    Built<IDeviceSetting, QDialog> settings(&IUIFactory::createDeviceSetting);
    IDeviceSetting* form = settings.form;
    // Shown first, because a dialog that was never visible would pass the check below without
    // being closed.
    settings.top.show();
    form->btnclose()->click();
    EXPECT_FALSE(settings.top.isVisible());

    // 59 is the top of the range, so one step up wraps to 0. The delay box below does the same
    // from 10.
    form->spinBox_RecordMin()->setValue(59);
    form->spinBox_RecordMin()->stepUp();
    EXPECT_EQ(form->spinBox_RecordMin()->value(), 0);
    form->spinBox_DelayTime()->setValue(10);
    form->spinBox_DelayTime()->stepUp();
    EXPECT_EQ(form->spinBox_DelayTime()->value(), 0);
}

TEST(FormBehaviour, DoneAcceptsAndCancelRejectsOnEitherPage)
{
    using Button = QPushButton* (ICTextInPutWidgetClass::*)();
    // Each page has its own pair of buttons, and all four must end the dialog with the matching
    // result.
    const struct {
        Button button;
        int page;
        QDialog::DialogCode result;
    } cases[] = {
        {&ICTextInPutWidgetClass::btnDone, 0, QDialog::Accepted},
        {&ICTextInPutWidgetClass::btnCancel, 0, QDialog::Rejected},
        {&ICTextInPutWidgetClass::btnDone2, 1, QDialog::Accepted},
        {&ICTextInPutWidgetClass::btnCancel2, 1, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        Built<ICTextInPutWidgetClass, QDialog> input(&IUIFactory::createCTextInPutWidgetClass);
        EXPECT_EQ(input.form->stackedWidget()->currentIndex(), 0);
        input.form->stackedWidget()->setCurrentIndex(c.page);
        // A new dialog's result is already 0, the value of Rejected. Starting from -1 makes sure
        // the result checked below was set by the click.
        input.top.setResult(-1);
        input.top.show();
        // Exactly one finished signal is expected; a button connected twice could reach the
        // dialog's slot twice.
        QSignalSpy finished(&input.top, &QDialog::finished);
        (input.form->*c.button)()->click();
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(input.top.result(), c.result);
        EXPECT_FALSE(input.top.isVisible());
    }
}

// A plain QWidget has no accept or reject slot, so the form must build without them and the click
// must leave the window open.
TEST(FormBehaviour, OnAPlainWidgetTheTextInputButtonsOnlyEmitTheirSignals)
{
    Built<ICTextInPutWidgetClass> input(&IUIFactory::createCTextInPutWidgetClass);
    input.top.show();
    QSignalSpy clicked(input.form->btnDone(), &QAbstractButton::clicked);
    input.form->btnDone()->click();
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(input.top.isVisible());
}

TEST(FormBehaviour, ToggleGroupsKeepExactlyOneButtonChecked)
{
    Built<IFirstPopup> popup(&IUIFactory::createFirstPopup);
    Built<IRecSnapForm> column(&IUIFactory::createRecSnapForm);
    Built<IToolbar> toolbar(&IUIFactory::createToolbar);
    // The pointers belong to the three forms above, which have to outlive the table. Two rows
    // share the toolbar: by the last pass the view buttons have been clicked, and btnVideo must
    // still be checked, so the two pairs are independent.
    const struct {
        const char* group;
        QPushButton* checkedAtFirst;
        QPushButton* other;
    } groups[] = {
        {"location tagging", popup.form->btnGPSOn(), popup.form->btnGPSOff()},
        {"capture column mode", column.form->btnVideo(), column.form->btnPhoto()},
        {"tool panel view", toolbar.form->btnOriginal(), toolbar.form->btnFit()},
        {"tool panel mode", toolbar.form->btnVideo(), toolbar.form->btnPhoto()},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.group);
        EXPECT_TRUE(g.checkedAtFirst->isChecked());
        EXPECT_FALSE(g.other->isChecked());
        g.other->click();
        EXPECT_TRUE(g.other->isChecked());
        EXPECT_FALSE(g.checkedAtFirst->isChecked());
        g.other->click();
        EXPECT_TRUE(g.other->isChecked()) << "a click on the checked toggle leaves it checked";
        // Goes back to the first button, so the switch is shown in both directions.
        g.checkedAtFirst->click();
        EXPECT_TRUE(g.checkedAtFirst->isChecked());
        EXPECT_FALSE(g.other->isChecked());
    }
}

TEST(FormBehaviour, RecordButtonsToggle)
{
    Built<IRecSnapForm> column(&IUIFactory::createRecSnapForm);
    Built<IToolbar> toolbar(&IUIFactory::createToolbar);
    // Unlike the toggles in the groups above, a second click on these buttons clears them, as no
    // partner has to take over the check.
    for (QPushButton* record : {column.form->btnRecord(), toolbar.form->btnRecord()}) {
        record->click();
        EXPECT_TRUE(record->isChecked());
        record->click();
        EXPECT_FALSE(record->isChecked());
    }
}

// A form owner whose slot is named after a member's object name and signal.
class SettingsOwner : public QDialog {
    Q_OBJECT

public:
    int okClicks = 0;

public slots:
    // Qt finds this slot by its name alone: on_, then the object name btnOk_2, then _clicked.
    // Renaming either the slot or the button breaks the link without a compile error.
    void on_btnOk_2_clicked() { ++okClicks; }
};

// The test makes no connection of its own, so the count can only rise if setupUi() linked the
// slot; a second link would make it 2.
TEST(FormBehaviour, SetupConnectsTheOwnersSlotsByName)
{
    SettingsOwner owner;
    IDeviceSetting* form = Factory()->createDeviceSetting();
    form->setupUi(&owner);
    form->btnOk_2()->click();
    EXPECT_EQ(owner.okClicks, 1);
    form->Release();
}

TEST(FormBehaviour, HomeStripDropsTheFrameLineOnlyOnAFrame)
{
    QFrame frame;
    frame.setFrameShape(QFrame::Box);
    // Any width but 0 would do: it lets the reset to 0 be seen.
    frame.setLineWidth(4);
    QDialog dialog;
    for (QWidget* top : {static_cast<QWidget*>(&frame), static_cast<QWidget*>(&dialog)}) {
        IGotoHome* form = Factory()->createGotoHome();
        form->setupUi(top);
        // The form object is gone before the checks, which read only what setup left on the
        // widgets themselves.
        form->Release();
    }
    EXPECT_EQ(frame.lineWidth(), 0);
    // A dialog has no frame line to drop, yet it must still receive the rest of the setup, such as
    // this height limit.
    EXPECT_EQ(dialog.maximumHeight(), 43);
}

TEST(FormBehaviour, LayoutsHoldTheirSizesAtAnyWindowSize)
{
    Built<IToolbar> toolbar(&IUIFactory::createToolbar);
    Built<ITitlebarWidget> titlebar(&IUIFactory::createTitlebarWidget);
    Built<IGotoHome> home(&IUIFactory::createGotoHome);
    Built<IExitFullButton> strip(&IUIFactory::createExitFullButton);
    Built<IWebCamWidgetClass> page(&IUIFactory::createWebCamWidgetClass);
    for (QWidget* top : {&toolbar.top, &titlebar.top, &home.top, &strip.top, &page.top}) {
        top->show();
        // First far larger and then far smaller than the forms want, so both the upper and the
        // lower limits are put to work.
        top->resize(1300, 700);
        // Layouts react to posted events; sending them now applies the limits without running an
        // event loop.
        QCoreApplication::sendPostedEvents();
        top->resize(120, 50);
    }
    QCoreApplication::sendPostedEvents();
    // The last request was 120 by 50: the toolbar is held down to a width of 95, and the title bar
    // is held up to a height of 60.
    EXPECT_EQ(toolbar.top.width(), 95);
    EXPECT_EQ(titlebar.top.height(), 60);
    EXPECT_EQ(home.form->btn_Home()->size(), QSize(57, 30));
    EXPECT_EQ(strip.form->layoutWidget()->geometry(), QRect(0, 0, 251, 26)) << "not in a layout";
    EXPECT_EQ(page.top.size(), QSize(686, 400));

    // Wide enough to leave spare width, which the middle frame must not take: it stays at its size
    // hint.
    titlebar.top.resize(1300, 60);
    QCoreApplication::sendPostedEvents();
    const int middle = titlebar.form->frame_Middle()->width();
    EXPECT_EQ(middle, titlebar.form->frame_Middle()->sizeHint().width()) << "spare width goes to the sides";
    // One pixel of difference is allowed, since an odd amount of spare width can't be halved
    // evenly.
    EXPECT_NEAR(titlebar.form->frame_Left()->width(), titlebar.form->frame_Right()->width(), 1);
}

// A QLabel holds one content at a time, and a non-empty text set after the pixmap would replace
// it. So the test asks for both: a pixmap still held, and no text.
TEST(FormBehaviour, TitleLogoKeepsItsPixmapAfterTheTextStep)
{
    Built<ITitlebarWidget> titlebar(&IUIFactory::createTitlebarWidget);
    // Only the pointer form tells a label that holds a pixmap (here a missing resource) from one that has none.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    EXPECT_TRUE(titlebar.form->label_Logo()->pixmap());
    QT_WARNING_POP
    EXPECT_TRUE(titlebar.form->label_Logo()->text().isEmpty());
}

#include "form_behaviour_test.moc"
