// The body of the camera settings dialog: title strip, device chooser, photo settings, video and audio
// settings, and the bottom row of buttons.
#include "forms/form_builder.h"
#include "forms/form_classes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Builds the camera settings panel and wires the few reactions that need no owner. setupUi works
// from top to bottom through title strip, sections and button row, using small factories so that
// controls of one kind share sizes and looks; then retranslateUi fills the texts and the quality
// list, and the connections follow. The recording spin boxes select the timed choice, and the
// audio check box enables the device chooser. Stored values, device lists and the remaining
// buttons are left to the owner. retranslateUi uses the pointers that setupUi stores in m, so it
// cannot run earlier.
constexpr char kForm[] = "DeviceSetting";

// SB and SC start at the Settings resource prefix, CB and CC at Common; the paths after the prefix
// are alike, so a wrong macro still compiles and may just leave an image missing.
#define SB ":/Settings/UI Resources/Common/Button Library/"
#define SC ":/Settings/UI Resources/Common/"
#define CB ":/Common/UI Resources/Common/Button Library/"
#define CC ":/Common/UI Resources/Common/"

// The QWidget rule reaches the controls throughout the form, so this grey and 12px are the
// defaults that the sheets set on single widgets override.
constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE
    "QWidget { color: rgb(190, 190, 190); font: 12px \"" QZ_FORMS_FAMILY "\"; }";
// The name selector matters: the title label is a QFrame too and would otherwise paint the strip's
// image behind its text.
constexpr char kTitleStripSheet[] =
    "QFrame#hFrameTitle { border-image: url(" SC "Dialogs and Settings/setting_title.png); "
    "background-color: rgba(80, 80, 80); }";
constexpr char kTitleLabelSheet[] = "color: rgb(255, 255, 255); font: 14px \"" QZ_FORMS_FAMILY "\";";
// While the button is held down the pointer is also over it; the :!pressed condition keeps the
// hover image from replacing the pressed one.
constexpr char kCloseSheet[] =
    "QPushButton { background-color: rgba(255, 255, 255, 0); border-image: url(" SB "close/close_normal.png); }\n"
    "QPushButton:pressed { border-image: url(" SB "close/close_push.png); }\n"
    "QPushButton:disabled { border-image: url(" SB "close/close_disable.png); }\n"
    "QPushButton:hover:!pressed { border-image: url(" SB "close/close_hover.png); }";
// The selector takes the whole object name, so verticalFrame_2 inside the panel does not match.
// There is no top padding or top border, since the title strip sits directly above.
constexpr char kPanelSheet[] =
    "QLabel::disabled { color: rgb(90, 90, 90); }\n"
    "QFrame#verticalFrame { padding-left: 10px; padding-right: 10px; padding-bottom: 10px; border-left: 5px; "
    "border-right: 5px; border-bottom: 5px; border-image: url(" SC "Dialogs and Settings/setting_background.png); "
    "background-color: rgba(80, 80, 80); }";
constexpr char kHeadingSheet[] = "font: 14px \"" QZ_FORMS_FAMILY "\";";
constexpr char kSeparatorSheet[] =
    "QFrame { border-image: url(" CC "Dialogs and Settings/setting_background_line.png); }";
// The slice of 5 after each url matches the 5px border: the corners keep their size while the rest
// of the image stretches with the button.
constexpr char kLetterButtonSheet[] =
    "QPushButton { background-color: rgba(255, 255, 255, 0); color: rgb(190, 190, 190); border-width: 5px; "
    "padding: 0 10 0 10; border-image: url(" CB "button letter/button2_normal.png) 5; }\n"
    "QPushButton:pressed { border-width: 5px; border-image: url(" CB "button letter/button2_push.png) 5; }\n"
    "QPushButton:hover:!pressed { border-width: 5px; border-image: url(" CB "button letter/button2_hover.png) 5; }\n"
    "QPushButton:disabled { border-width: 5px; border-image: url(" CB "button letter/button2_disable.png) 5; }";

// Both combo sheets consist of this block, their own disabled rule and COMBO_HOVER_RULE, so a
// change here reaches every combo box of the form.
#define COMBO_RULES_BEFORE_DISABLED                                                                              \
    "QComboBox { padding-left: 1px; border-left: 9px; border-right: 25px; "                                      \
    "border-image: url(" SB "combo box/combox2_normal.png); }\n"                                                 \
    "QComboBox::drop-down { width: 35px; background-color: rgba(255, 255, 255, 0); }\n"                          \
    "QComboBox::down-arrow { border-image: url(" SB "combo box/combox_down_icon.png); }\n"                       \
    "QComboBox QListView { selection-background-color: transparent; color: rgb(0, 0, 0); "                       \
    "border-image: url(" SB "combo box/combox2_drill_down_background.png); border-top: 1px transparent; "        \
    "border-bottom: 1px transparent; border-right: 1px transparent; border-left: 1px transparent; }\n"
#define COMBO_HOVER_RULE "QComboBox::hover { border-image: url(" SB "combo box/combox2_push.png); }"

// The device chooser's combo box keeps its text colour when disabled; the others grey it.
constexpr char kDeviceComboSheet[] = COMBO_RULES_BEFORE_DISABLED
    "QComboBox::disabled { border-image: url(" SB "combo box/combox2_disable.png); }\n" COMBO_HOVER_RULE;
constexpr char kComboSheet[] = COMBO_RULES_BEFORE_DISABLED
    "QComboBox::disabled { color: rgb(90, 90, 90); border-image: url(" SB "combo box/combox2_disable.png); }\n"
    COMBO_HOVER_RULE;
// The two step buttons sit at opposite ends, minus on the left and plus on the right, each 35px
// wide, so a box gives up 70px of its width before the centred number. Their height of 32px equals
// the least height in CreateSpin.
constexpr char kSpinSheet[] =
    "QSpinBox { border-image: url(" SB "combo box/combox5_background.png); }\n"
    "QSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; width: 35px; height: 32px; "
    "border-image: url(" SB "combo box/combox5_add_normal.png); }\n"
    "QSpinBox::up-button:pressed { border-image: url(" SB "combo box/combox5_add_push.png); }\n"
    "QSpinBox::up-button:hover:!pressed { border-image: url(" SB "combo box/combox5_add_push.png); }\n"
    "QSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom left; width: 35px; "
    "height: 32px; border-image: url(" SB "combo box/combox5_decrease_normal.png); }\n"
    "QSpinBox::down-button:pressed { border-image: url(" SB "combo box/combox5_decrease_push.png); }\n"
    "QSpinBox::down-button:hover:!pressed { border-image: url(" SB "combo box/combox5_decrease_push.png); }";
// An unchecked disabled box has no rule of its own and keeps the normal unchecked image; only the
// checked state has a disabled picture.
constexpr char kCheckSheet[] =
    "QCheckBox { spacing: 10px; font: 12px \"" QZ_FORMS_FAMILY "\"; }\n"
    "QCheckBox::indicator { width: 32px; height: 32px; }\n"
    "QCheckBox::indicator:unchecked { image: url(" CB "check box/check_box2_normal.png); }\n"
    "QCheckBox::indicator:unchecked:hover { image: url(" CB "check box/check_box1_hover.png); }\n"
    "QCheckBox::indicator:checked { image: url(" CB "check box/check_box2_push.png); }\n"
    "QCheckBox::indicator:checked:disabled { image: url(" CB "check box/check_box2_disable.png); }\n"
    "QCheckBox::indicator:checked:hover { image: url(" CB "check box/check_box1_push_hover.png); }";
// The 25px indicator equals the least size in CreateRadio, so a button without text still shows
// the whole indicator.
constexpr char kRadioSheet[] =
    "QRadioButton::indicator { border-image: url(" SB "radio button/radio_button_normal.png); width: 25px; "
    "height: 25px; }\n"
    "QRadioButton::indicator:checked { border-image: url(" SB "radio button/radio_button_push.png); }\n"
    "QRadioButton::indicator:hover:!checked { border-image: url(" SB "radio button/radio_button_hover.png); }\n"
    "QRadioButton::indicator:hover:checked { border-image: url(" SB "radio button/radio_button_push_hover.png); }\n"
    "QRadioButton::indicator:disabled:checked { border-image: url(" SB
    "radio button/radio_button_push_disable.png); }";
// The units and the status lines stand out from the panel by 4.5:1 or more.
constexpr char kUnitSheet[] = "color: rgb(160, 160, 160);";
constexpr char kStatusSheet[] = "color: rgb(160, 160, 160);";
// The rows of an open list, on its light background. The combo box hands its own (light grey) text
// colour to its list, so the rule stands on the list itself.
constexpr char kListRowsSheet[] = "color: rgb(32, 32, 32);";

#undef COMBO_HOVER_RULE
#undef COMBO_RULES_BEFORE_DISABLED
#undef CC
#undef CB
#undef SC
#undef SB

using forms::Policy;

// A combo box of the form: fixed height 34, no frame.
QComboBox* CreateCombo(QWidget* parent, const char* name, const QFont& font, const char* sheet)
{
    auto* combo = forms::Create<QComboBox>(parent, name);
    combo->setEnabled(true);
    // The height stays at the size hint, but never less than the 34 set next; the width follows
    // the layout.
    forms::SetPolicy(combo, Policy::Preferred, Policy::Fixed);
    combo->setMinimumSize(QSize(0, 34));
    combo->setFont(font);
    combo->setContextMenuPolicy(Qt::DefaultContextMenu);
    combo->setFrame(false);
    forms::SetSheet(combo, sheet);
    // The sheet belongs to the current view. Replacing the view with setView would drop it, and
    // the rows would take the light text colour again.
    forms::SetSheet(combo->view(), kListRowsSheet);
    return combo;
}

// A spin box of the form: fixed height 32, wrapping, accelerated, frameless, centred.
QSpinBox* CreateSpin(QWidget* parent, const char* name)
{
    // Maximum, acceleration and sheet are left to the callers; until one sets a maximum, QSpinBox
    // runs from 0 to 99.
    auto* spin = forms::Create<QSpinBox>(parent, name);
    forms::SetPolicy(spin, Policy::Minimum, Policy::Fixed);
    spin->setMinimumSize(QSize(0, 32));
    // Stepping up from the maximum goes to the minimum and the other way round: a minutes box at
    // 59 turns to 0. The boxes are independent, so no hour is carried.
    spin->setWrapping(true);
    spin->setFrame(false);
    spin->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return spin;
}

// A letter button of the form: at least 100 x 32, strong focus.
QPushButton* CreateLetterButton(QWidget* parent, const char* name, Policy horizontal)
{
    auto* button = forms::Create<QPushButton>(parent, name);
    // The caller picks the horizontal policy: Fixed holds the button at its hint, Preferred lets
    // it grow and shrink with the row, though not below 100.
    forms::SetPolicy(button, horizontal, Policy::Fixed);
    button->setMinimumSize(QSize(100, 32));
    button->setMouseTracking(false);
    button->setFocusPolicy(Qt::StrongFocus);
    forms::SetSheet(button, kLetterButtonSheet);
    return button;
}

// A right-aligned field label, at least 120 wide.
QLabel* CreateFieldLabel(QWidget* parent, const char* name, const QFont& font, Qt::Alignment vertical)
{
    auto* label = forms::Create<QLabel>(parent, name);
    // The common least width of 120 lines up the controls of separate grids, which share no
    // columns, as long as no label needs more.
    label->setMinimumSize(QSize(120, 0));
    label->setFont(font);
    // The vertical part comes from the caller, since the label of a tall row, such as labelRec,
    // has to sit at the top.
    label->setAlignment(Qt::AlignRight | vertical);
    return label;
}

// A thin separator line beside a section heading.
QFrame* CreateSeparator(QWidget* parent, const char* name)
{
    auto* line = forms::Create<QFrame>(parent, name);
    forms::SetLimits(line, QSize(0, 2), QSize(forms::kNoLimit, 2));
    line->setFrameShape(QFrame::NoFrame);
    line->setFrameShadow(QFrame::Raised);
    forms::SetSheet(line, kSeparatorSheet);
    return line;
}

QLabel* CreateHeading(QWidget* parent, const char* name, const QFont& font)
{
    auto* heading = forms::Create<QLabel>(parent, name);
    // A fixed width, at least 120, leaves the rest of the row to the separator line beside it.
    forms::SetPolicy(heading, Policy::Fixed, Policy::Minimum);
    heading->setMinimumSize(QSize(120, 0));
    heading->setFont(font);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    forms::SetSheet(heading, kHeadingSheet);
    return heading;
}

// A section heading beside a separator line, in a nested row.
QHBoxLayout* CreateHeadingRow(QWidget* parent, const char* rowName, QLabel*& heading, const char* headingName,
                              QFrame*& line, const char* lineName, const QFont& font)
{
    // The row has no parent yet, so the caller must pass it to addLayout. Heading and line become
    // children of parent at once and return through the reference parameters, which lets setupUi
    // store them in m.
    auto* row = forms::CreateLayout<QHBoxLayout>(nullptr, rowName);
    forms::SetMargins(row, 0, 0, -1, -1);
    heading = CreateHeading(parent, headingName, font);
    row->addWidget(heading);
    line = CreateSeparator(parent, lineName);
    row->addWidget(line);
    return row;
}

QLabel* CreateSheetLabel(QWidget* parent, const char* name, const QFont& font, const char* sheet)
{
    auto* label = forms::Create<QLabel>(parent, name);
    label->setFont(font);
    forms::SetSheet(label, sheet);
    return label;
}

QRadioButton* CreateRadio(QWidget* parent, const char* name)
{
    auto* radio = forms::Create<QRadioButton>(parent, name);
    forms::SetPolicy(radio, Policy::MinimumExpanding, Policy::MinimumExpanding);
    radio->setMinimumSize(QSize(25, 25));
    return radio;
}

QCheckBox* CreateCheck(QWidget* parent, const char* name)
{
    auto* check = forms::Create<QCheckBox>(parent, name);
    check->setFocusPolicy(Qt::StrongFocus);
    return check;
}

}  // namespace

void Ui_DeviceSetting::setupUi(QWidget* top)
{
    using namespace forms;

    NameTop(top, kForm);
    top->resize(555, 542);
    SetPolicy(top, Policy::Preferred, Policy::Preferred);
    SetLimits(top, QSize(0, 0), QSize(kNoLimit, kNoLimit));
    const QFont font = FormFont();
    top->setFont(font);
    SetSheet(top, kTopSheet);

    m.verticalLayout_4 = CreateLayout<QVBoxLayout>(top, "verticalLayout_4");
    SetSpacingAndMargin(m.verticalLayout_4, 0, 0);

    // Title strip.
    m.hFrameTitle = Create<QFrame>(top, "hFrameTitle");
    SetPolicy(m.hFrameTitle, Policy::Preferred, Policy::Fixed);
    SetLimits(m.hFrameTitle, QSize(0, 38), QSize(kNoLimit, 38));
    // Children inherit this direction, so title and close button keep their sides in a
    // right-to-left application.
    m.hFrameTitle->setLayoutDirection(Qt::LeftToRight);
    SetSheet(m.hFrameTitle, kTitleStripSheet);
    m.horizontalLayout_7 = CreateLayout<QHBoxLayout>(m.hFrameTitle, "horizontalLayout_7");
    m.horizontalLayout_7->setSpacing(0);
    SetMargins(m.horizontalLayout_7, 10, 0, 5, 0);
    m.lblTitle = Create<QLabel>(m.hFrameTitle, "lblTitle");
    m.lblTitle->setFont(font);
    m.lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetSheet(m.lblTitle, kTitleLabelSheet);
    m.horizontalLayout_7->addWidget(m.lblTitle);
    m.btnclose = Create<QPushButton>(m.hFrameTitle, "btnclose");
    SetPolicy(m.btnclose, Policy::Fixed, Policy::Fixed);
    SetLimits(m.btnclose, QSize(29, 29), QSize(29, 29));
    SetSheet(m.btnclose, kCloseSheet);
    m.horizontalLayout_7->addWidget(m.btnclose);
    m.verticalLayout_4->addWidget(m.hFrameTitle);

    // Panel.
    m.verticalFrame = Create<QFrame>(top, "verticalFrame");
    SetSheet(m.verticalFrame, kPanelSheet);
    m.verticalLayout_5 = CreateLayout<QVBoxLayout>(m.verticalFrame, "verticalLayout_5");
    SetSpacingAndMargin(m.verticalLayout_5, 10, 0);
    m.FrameBase = Create<QFrame>(m.verticalFrame, "FrameBase");
    SetSheet(m.FrameBase, "");
    m.verticalLayout_6 = CreateLayout<QVBoxLayout>(m.FrameBase, "verticalLayout_6");
    SetSpacingAndMargin(m.verticalLayout_6, 0, 0);

    // Camera device.
    m.frameSelDevice = Create<QFrame>(m.FrameBase, "frameSelDevice");
    m.gridLayout_3 = CreateLayout<QGridLayout>(m.frameSelDevice, "gridLayout_3");
    SetMargins(m.gridLayout_3, 0, 9, 0, 9);
    m.comboBox_CameraDev = CreateCombo(m.frameSelDevice, "comboBox_CameraDev", font, kDeviceComboSheet);
    // Label, combo box and button stand in columns 0, 1 and 2 of one row. The two outer ones have
    // a fixed width policy, so extra width goes to the combo box. Rows 0 and 1 are empty and take
    // no height.
    m.gridLayout_3->addWidget(m.comboBox_CameraDev, 2, 1, 1, 1);
    m.labelCameraDev = Create<QLabel>(m.frameSelDevice, "labelCameraDev");
    m.labelCameraDev->setEnabled(true);
    SetPolicy(m.labelCameraDev, Policy::Fixed, Policy::Preferred);
    SetLimits(m.labelCameraDev, QSize(120, 0), QSize(kNoLimit, kNoLimit));
    m.labelCameraDev->setFont(font);
    m.labelCameraDev->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m.labelCameraDev->setMargin(0);
    SetSheet(m.labelCameraDev, "");
    m.gridLayout_3->addWidget(m.labelCameraDev, 2, 0, 1, 1);
    m.btnRefresh = CreateLetterButton(m.frameSelDevice, "btnRefresh", Policy::Fixed);
    m.gridLayout_3->addWidget(m.btnRefresh, 2, 2, 1, 1);
    m.verticalLayout_6->addWidget(m.frameSelDevice);

    // Photo heading.
    m.horizontalLayout_4 =
        CreateHeadingRow(m.FrameBase, "horizontalLayout_4", m.label_12, "label_12", m.frame_4, "frame_4", font);
    m.verticalLayout_6->addLayout(m.horizontalLayout_4);

    // Photo settings.
    m.framePhoto = Create<QFrame>(m.FrameBase, "framePhoto");
    m.gridLayout = CreateLayout<QGridLayout>(m.framePhoto, "gridLayout");
    SetMargins(m.gridLayout, 0, -1, 0, -1);
    m.labelPhotoSize = CreateFieldLabel(m.framePhoto, "labelPhotoSize", font, Qt::AlignVCenter);
    SetPolicy(m.labelPhotoSize, Policy::Minimum, Policy::Minimum);
    SetSheet(m.labelPhotoSize, "");
    // Labels use column 0 and controls column 2; column 1 stays empty here and in gridLayout_2.
    // The gaps between row numbers take no space of their own.
    m.gridLayout->addWidget(m.labelPhotoSize, 0, 0, 1, 1);
    m.labelSelfTime = CreateFieldLabel(m.framePhoto, "labelSelfTime", font, Qt::AlignVCenter);
    SetSheet(m.labelSelfTime, "");
    m.gridLayout->addWidget(m.labelSelfTime, 5, 0, 1, 1);
    m.frameTimer = Create<QFrame>(m.framePhoto, "frameTimer");
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(m.frameTimer, "horizontalLayout_2");
    SetSpacingAndMargin(m.horizontalLayout_2, 6, 0);
    m.spinBox_DelayTime = CreateSpin(m.frameTimer, "spinBox_DelayTime");
    m.spinBox_DelayTime->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m.spinBox_DelayTime->setAccelerated(true);
    // With the default minimum of 0 the timer accepts 0 to 10, and wrapping takes a step up from
    // 10 to 0.
    m.spinBox_DelayTime->setMaximum(10);
    SetSheet(m.spinBox_DelayTime, kSpinSheet);
    m.horizontalLayout_2->addWidget(m.spinBox_DelayTime);
    m.label_13 = Create<QLabel>(m.frameTimer, "label_13");
    m.label_13->setFont(font);
    m.horizontalLayout_2->addWidget(m.label_13);
    m.horizontalSpacer = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_2->addItem(m.horizontalSpacer);
    m.gridLayout->addWidget(m.frameTimer, 5, 2, 1, 1);
    m.horizontalLayout_5 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_5");
    SetMargins(m.horizontalLayout_5, 0, -1, -1, -1);
    m.comboBox_ImageSize = CreateCombo(m.framePhoto, "comboBox_ImageSize", font, kComboSheet);
    m.horizontalLayout_5->addWidget(m.comboBox_ImageSize);
    m.chkAutoEnhance = CreateCheck(m.framePhoto, "chkAutoEnhance");
    SetSheet(m.chkAutoEnhance, kCheckSheet);
    m.horizontalLayout_5->addWidget(m.chkAutoEnhance);
    // The combo box and the check box share one grid cell through this nested row, so the grid
    // needs no further column for the check box.
    m.gridLayout->addLayout(m.horizontalLayout_5, 0, 2, 1, 1);
    m.verticalLayout_6->addWidget(m.framePhoto);

    // Video and audio heading.
    m.horizontalLayout_6 =
        CreateHeadingRow(m.FrameBase, "horizontalLayout_6", m.label_14, "label_14", m.frame_2, "frame_2", font);
    m.verticalLayout_6->addLayout(m.horizontalLayout_6);

    // Video and audio settings.
    m.frameVideo = Create<QFrame>(m.FrameBase, "frameVideo");
    m.gridLayout_2 = CreateLayout<QGridLayout>(m.frameVideo, "gridLayout_2");
    SetMargins(m.gridLayout_2, 0, -1, 0, 9);
    m.labelVideoQ = CreateFieldLabel(m.frameVideo, "labelVideoQ", font, Qt::AlignVCenter);
    m.labelVideoQ->setEnabled(true);
    m.labelVideoQ->setMargin(0);
    SetSheet(m.labelVideoQ, "");
    m.gridLayout_2->addWidget(m.labelVideoQ, 0, 0, 1, 1);
    // Aligned to the top, because the cell beside it holds two lines: the no-limit choice and the
    // time row.
    m.labelRec = CreateFieldLabel(m.frameVideo, "labelRec", font, Qt::AlignTop);
    SetSheet(m.labelRec, "");
    m.gridLayout_2->addWidget(m.labelRec, 1, 0, 1, 1);

    // Recording time: no limit, or hours, minutes and seconds.
    m.verticalFrame_2 = Create<QFrame>(m.frameVideo, "verticalFrame_2");
    SetPolicy(m.verticalFrame_2, Policy::Preferred, Policy::Fixed);
    m.verticalLayout = CreateLayout<QVBoxLayout>(m.verticalFrame_2, "verticalLayout");
    SetMargins(m.verticalLayout, 0, 0, 0, 0);
    // Both radio buttons must have the same parent: Qt makes radio buttons with a common parent
    // exclusive, and no button group is set up here. Moving one into another frame would let both
    // be checked at once.
    m.radio_RecordFree = CreateRadio(m.verticalFrame_2, "radio_RecordFree");
    m.radio_RecordFree->setFont(font);
    m.radio_RecordFree->setFocusPolicy(Qt::StrongFocus);
    m.radio_RecordFree->setIconSize(QSize(25, 25));
    // The form starts without a time limit. The spin boxes' connections come later, so nothing set
    // during the build changes this choice.
    m.radio_RecordFree->setChecked(true);
    SetSheet(m.radio_RecordFree, kRadioSheet);
    m.verticalLayout->addWidget(m.radio_RecordFree);
    m.horizontalLayout = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout");
    m.radio_RecordTime = CreateRadio(m.verticalFrame_2, "radio_RecordTime");
    // Only as wide as its indicator: the button has no text, and the spin boxes next to it serve
    // as its label.
    m.radio_RecordTime->setMaximumSize(QSize(25, kNoLimit));
    m.radio_RecordTime->setFocusPolicy(Qt::StrongFocus);
    m.radio_RecordTime->setIconSize(QSize(25, 25));
    SetSheet(m.radio_RecordTime, kRadioSheet);
    m.horizontalLayout->addWidget(m.radio_RecordTime);
    // No maximum is set, so the hours keep QSpinBox's default range of 0 to 99; the longest time
    // that can be entered is 99 h 59 min 59 s.
    m.spinBox_RecordHour = CreateSpin(m.verticalFrame_2, "spinBox_RecordHour");
    m.spinBox_RecordHour->setAccelerated(true);
    SetSheet(m.spinBox_RecordHour, kSpinSheet);
    m.horizontalLayout->addWidget(m.spinBox_RecordHour);
    m.label_9 = CreateSheetLabel(m.verticalFrame_2, "label_9", font, kUnitSheet);
    m.horizontalLayout->addWidget(m.label_9);
    m.spinBox_RecordMin = CreateSpin(m.verticalFrame_2, "spinBox_RecordMin");
    m.spinBox_RecordMin->setAutoFillBackground(false);
    m.spinBox_RecordMin->setAccelerated(true);
    // A limit of 59 keeps minutes below a full hour; longer times go into the hours box, 90
    // minutes as 1 and 30.
    m.spinBox_RecordMin->setMaximum(59);
    SetSheet(m.spinBox_RecordMin, kSpinSheet);
    m.horizontalLayout->addWidget(m.spinBox_RecordMin);
    m.label_10 = CreateSheetLabel(m.verticalFrame_2, "label_10", font, kUnitSheet);
    m.horizontalLayout->addWidget(m.label_10);
    m.spinBox_RecordSec = CreateSpin(m.verticalFrame_2, "spinBox_RecordSec");
    m.spinBox_RecordSec->setAccelerated(true);
    m.spinBox_RecordSec->setMaximum(59);
    m.spinBox_RecordSec->setSingleStep(1);
    SetSheet(m.spinBox_RecordSec, kSpinSheet);
    m.horizontalLayout->addWidget(m.spinBox_RecordSec);
    m.label_11 = CreateSheetLabel(m.verticalFrame_2, "label_11", font, kUnitSheet);
    m.horizontalLayout->addWidget(m.label_11);
    m.horizontalSpacer_2 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout->addItem(m.horizontalSpacer_2);
    m.verticalLayout->addLayout(m.horizontalLayout);
    m.gridLayout_2->addWidget(m.verticalFrame_2, 1, 2, 1, 1);

    // Free space and recording time left.
    m.verticalLayout_2 = CreateLayout<QVBoxLayout>(nullptr, "verticalLayout_2");
    m.verticalLayout_2->setSpacing(6);
    SetMargins(m.verticalLayout_2, 0, -1, -1, -1);
    m.label_HDD = Create<QLabel>(m.frameVideo, "label_HDD");
    SetPolicy(m.label_HDD, Policy::Preferred, Policy::Preferred);
    m.label_HDD->setFont(font);
    m.label_HDD->setLineWidth(3);
    m.label_HDD->setMidLineWidth(3);
    SetSheet(m.label_HDD, kStatusSheet);
    m.verticalLayout_2->addWidget(m.label_HDD);
    m.label_RecordTime = Create<QLabel>(m.frameVideo, "label_RecordTime");
    m.label_RecordTime->setFont(font);
    m.label_RecordTime->setLineWidth(3);
    m.label_RecordTime->setMidLineWidth(3);
    SetSheet(m.label_RecordTime, kStatusSheet);
    m.verticalLayout_2->addWidget(m.label_RecordTime);
    m.gridLayout_2->addLayout(m.verticalLayout_2, 2, 2, 1, 1);

    // Audio.
    m.labelAudioDev = CreateFieldLabel(m.frameVideo, "labelAudioDev", font, Qt::AlignVCenter);
    m.labelAudioDev->setEnabled(true);
    m.labelAudioDev->setMargin(0);
    SetSheet(m.labelAudioDev, "");
    m.gridLayout_2->addWidget(m.labelAudioDev, 4, 0, 1, 1);
    m.comboBox_VideoQuality = CreateCombo(m.frameVideo, "comboBox_VideoQuality", font, kComboSheet);
    // Row 0, although created after the recording time controls: the cell decides the place on
    // screen, while the order of creation sets the default Tab order. Moving this block changes
    // keyboard navigation.
    m.gridLayout_2->addWidget(m.comboBox_VideoQuality, 0, 2, 1, 1);
    m.horizontalLayout_3 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_3");
    SetMargins(m.horizontalLayout_3, 0, -1, -1, -1);
    m.comboBox_AudioDevice = CreateCombo(m.frameVideo, "comboBox_AudioDevice", font, kComboSheet);
    m.horizontalLayout_3->addWidget(m.comboBox_AudioDevice);
    m.chkRecordAudio = CreateCheck(m.frameVideo, "chkRecordAudio");
    // Checked to agree with the device label and combo box, which start enabled; the connections
    // below only act on later clicks.
    m.chkRecordAudio->setChecked(true);
    SetSheet(m.chkRecordAudio, kCheckSheet);
    m.horizontalLayout_3->addWidget(m.chkRecordAudio);
    m.gridLayout_2->addLayout(m.horizontalLayout_3, 4, 2, 1, 1);
    m.verticalLayout_6->addWidget(m.frameVideo);

    // Flipped preview and driver properties.
    m.frame_3 = CreateSeparator(m.FrameBase, "frame_3");
    m.verticalLayout_6->addWidget(m.frame_3);
    // Takes up extra height, so the flip and driver row stays at the bottom of the frame.
    m.verticalSpacer = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_6->addItem(m.verticalSpacer);
    m.layoutBottom = CreateLayout<QHBoxLayout>(nullptr, "layoutBottom");
    SetMargins(m.layoutBottom, -1, 0, -1, -1);
    m.chkFlip = CreateCheck(m.FrameBase, "chkFlip");
    m.chkFlip->setMaximumSize(QSize(350, kNoLimit));
    SetSheet(m.chkFlip, kCheckSheet);
    m.layoutBottom->addWidget(m.chkFlip);
    m.horizontalSpacer_3 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.layoutBottom->addItem(m.horizontalSpacer_3);
    m.btnProperty = CreateLetterButton(m.FrameBase, "btnProperty", Policy::Preferred);
    m.layoutBottom->addWidget(m.btnProperty);
    m.verticalLayout_6->addLayout(m.layoutBottom);
    m.verticalLayout_5->addWidget(m.FrameBase);

    // Update, OK and Cancel.
    m.horizontalLayout_8 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_8");
    SetSpacingAndMargin(m.horizontalLayout_8, 6, 0);
    // These buttons belong to verticalFrame, not FrameBase, because their row goes into
    // verticalLayout_5, which is the layout of verticalFrame.
    m.btnUpdate = CreateLetterButton(m.verticalFrame, "btnUpdate", Policy::Preferred);
    m.horizontalLayout_8->addWidget(m.btnUpdate);
    m.horizontalSpacer_4 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_8->addItem(m.horizontalSpacer_4);
    // No explicit connection follows for this button. connectSlotsByName links it if top has a
    // slot named on_btnOk_2_clicked, so renaming the object breaks such a link without a compile
    // error.
    m.btnOk_2 = CreateLetterButton(m.verticalFrame, "btnOk_2", Policy::Preferred);
    m.horizontalLayout_8->addWidget(m.btnOk_2);
    m.btnCancel_2 = CreateLetterButton(m.verticalFrame, "btnCancel_2", Policy::Preferred);
    m.horizontalLayout_8->addWidget(m.btnCancel_2);
    m.verticalLayout_5->addLayout(m.horizontalLayout_8);
    m.verticalLayout_4->addWidget(m.verticalFrame);

    // Runs before the connections, so filling the quality list here reaches no slot that
    // connectSlotsByName attaches.
    retranslateUi(top);

    QObject::connect(m.btnclose, SIGNAL(clicked()), top, SLOT(close()));
    // Changing a time selects the timed choice, and click() also emits the radio button's signals
    // as a user's click would. This holds for setValue too: from 0, setValue(5) emits valueChanged
    // and selects it, setValue(0) emits nothing. An owner that loads stored times therefore has to
    // restore the radio choice after the spin boxes.
    QObject::connect(m.spinBox_RecordHour, SIGNAL(valueChanged(int)), m.radio_RecordTime, SLOT(click()));
    QObject::connect(m.spinBox_RecordMin, SIGNAL(valueChanged(int)), m.radio_RecordTime, SLOT(click()));
    QObject::connect(m.spinBox_RecordSec, SIGNAL(valueChanged(int)), m.radio_RecordTime, SLOT(click()));
    // clicked comes from user clicks and click(), not from setChecked. An owner that sets the
    // check box from stored settings must also enable or disable the label and the combo box
    // itself.
    QObject::connect(m.chkRecordAudio, SIGNAL(clicked(bool)), m.labelAudioDev, SLOT(setEnabled(bool)));
    QObject::connect(m.chkRecordAudio, SIGNAL(clicked(bool)), m.comboBox_AudioDevice, SLOT(setEnabled(bool)));

    QMetaObject::connectSlotsByName(top);
}

void Ui_DeviceSetting::retranslateUi(QWidget* top)
{
    // Looks the text up under this form's name; kForm has static storage and needs no capture.
    const auto tr = [](const char* source) { return forms::Text(kForm, source); };
    top->setWindowTitle(tr("Form"));
    m.lblTitle->setText(tr("Camera Settings"));
    m.btnclose->setToolTip(tr("Close"));
    m.btnclose->setText(QString());
    m.labelCameraDev->setText(tr("Camera Device:"));
    m.btnRefresh->setText(tr("Refresh"));
    m.label_12->setText(tr("Photo"));
    m.labelPhotoSize->setText(tr("Photo Size:"));
    m.labelSelfTime->setText(tr("Self-timer:"));
    m.label_13->setText(tr("Seconds"));
    m.chkAutoEnhance->setText(tr("Photo Auto Enhance"));
    m.label_14->setText(tr("Video and Audio"));
    m.labelVideoQ->setText(tr("Video Quality:"));
    m.labelRec->setText(tr("Recording Time:"));
    m.radio_RecordFree->setText(tr("No limit"));
    m.radio_RecordTime->setText(QString());
    m.label_9->setText(tr("H"));
    m.label_10->setText(tr("M"));
    m.label_11->setText(tr("S"));
    // Both status lines are blanked on each call, so an owner that retranslates later has to write
    // them again.
    m.label_HDD->setText(QString());
    m.label_RecordTime->setText(QString());
    m.labelAudioDev->setText(tr("Audio Device:"));
    // Without clear, a second call would insert three more entries in front of the old ones.
    // Filling the empty list selects entry 0, Low, so an owner that retranslates later has to save
    // the index and set it again. The indices are fixed by the order: Low 0, Medium 1, High 2.
    m.comboBox_VideoQuality->clear();
    m.comboBox_VideoQuality->insertItems(0, QStringList() << tr("Low") << tr("Medium") << tr("High"));
    m.chkRecordAudio->setText(tr("Record Audio"));
    m.chkFlip->setText(tr("Show Flipped Video in the Preview Area"));
    m.btnProperty->setText(tr("Driver Property..."));
    m.btnUpdate->setText(tr("Check Update"));
    m.btnOk_2->setText(tr("OK"));
    m.btnCancel_2->setText(tr("Cancel"));
}
