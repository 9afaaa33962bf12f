// The first-run pop-up: a welcome text, the location-tagging Off/On toggles and OK.
#include "forms/form_builder.h"
#include "forms/form_classes.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr char kForm[] = "FirstPopup";

// These prefixes rely on adjacent string literals being joined. TOGGLE_SHEET("1off") gives
// ":/FirstSetting/UI Resources/Common/Button Library/on off/1off_normal.png" for the resting
// image, so its argument has to be a literal. F is expanded where TOGGLE_SHEET is used, not where
// it is defined, so it must stay defined until the last toggle sheet.
#define F ":/FirstSetting/UI Resources/"
#define CB ":/Common/UI Resources/Common/Button Library/"
// The four state rules have equal weight, and the last one that matches wins. With the checked
// rule at the end, the selected toggle keeps its push image while the pointer is over it.
#define TOGGLE_SHEET(name)                                                                                       \
    "QPushButton { background-color: rgba(255, 255, 255, 0); color: rgb(255, 255, 255); "                        \
    "border-image: url(" F "Common/Button Library/on off/" name "_normal.png); }\n"                              \
    "QPushButton:pressed { border-image: url(" F "Common/Button Library/on off/" name "_push.png); }\n"          \
    "QPushButton:hover { border-image: url(" F "Common/Button Library/on off/" name "_hover.png); }\n"           \
    "QPushButton:checked { border-image: url(" F "Common/Button Library/on off/" name "_push.png); }"

// The QWidget selector also reaches the widgets inside the pop-up, which is where the labels get
// their grey text. The toggles and OK name their own colours, and a widget's own sheet wins over
// an ancestor's.
constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE
    "QWidget { color: rgb(190,190,190); font: 12px \"" QZ_FORMS_FAMILY "\"; }";
// The object name in the selector matters because QLabel derives from QFrame: a plain QFrame rule
// would paint the panel image behind the labels and the toggle frame too. Renaming firstFrame
// means changing this selector as well.
constexpr char kPanelSheet[] =
    "QFrame#firstFrame { border-image: url(" F "Common/Initial Settings/background.png) 3 3 3 3; "
    "border-top: 3px transparent; border-bottom: 3px transparent; border-right: 3px transparent; "
    "border-left: 3px transparent; }";
constexpr char kClearLabelSheet[] = "background-color: rgba(255, 255, 255, 0);";
constexpr char kToggleFrameSheet[] = "QFrame { background-color: rgba(255, 255, 255, 0); }";
constexpr char kOffSheet[] = TOGGLE_SHEET("1off");
constexpr char kOnSheet[] = TOGGLE_SHEET("1on");
// The hover rule excludes the pressed state, so a button held down under the pointer shows the
// push image whichever of the two rules comes first.
constexpr char kOkSheet[] =
    "QPushButton { padding: 0 10 0 10; border: 5px; border-image: url(" CB "button letter/button1_normal.png); "
    "color: rgb(190,190,190); font: 12px \"" QZ_FORMS_FAMILY "\"; }\n"
    "QPushButton:pressed { border-image: url(" CB "button letter/button1_push.png); }\n"
    "QPushButton:hover:!pressed { border-image: url(" CB "button letter/button1_hover.png); }\n"
    "QPushButton:disabled { border-image: url(" CB "button letter/button1_disable.png); }";

#undef TOGGLE_SHEET
#undef CB
#undef F

using forms::Policy;

// One of the two Off/On toggles.
QPushButton* CreateOnOffToggle(QWidget* parent, const char* name, const QFont& font, bool checked, const char* sheet)
{
    auto* toggle = forms::CreateToggle(parent, name, font, Qt::StrongFocus, checked);
    // Minimum and maximum height are both 32, which pins the height, while 75 is only the least
    // width and a longer caption can widen the toggle.
    forms::SetLimits(toggle, QSize(75, 32), QSize(forms::kNoLimit, 32));
    forms::SetSheet(toggle, sheet);
    return toggle;
}

}  // namespace

// Builds from the outside in: the top layout holds just firstFrame, and verticalLayout_2 inside it
// stacks the welcome text, a spacer, the toggle row, a second spacer and the OK row. The order of
// the add calls is the order on screen. Texts and slot connections come last because they need the
// finished widgets.
void Ui_FirstPopup::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->resize(637, 260);
    SetSheet(top, kTopSheet);

    m.verticalLayout = CreateLayout<QVBoxLayout>(top, "verticalLayout");
    SetSpacingAndMargin(m.verticalLayout, 0, 0);
    m.firstFrame = Create<QFrame>(top, "firstFrame");
    SetSheet(m.firstFrame, kPanelSheet);
    m.verticalLayout_2 = CreateLayout<QVBoxLayout>(m.firstFrame, "verticalLayout_2");
    SetMargins(m.verticalLayout_2, 9, 9, 9, 9);
    const QFont font = FormFont();
    m.label = Create<QLabel>(m.firstFrame, "label");
    SetLimits(m.label, QSize(0, 0), QSize(kNoLimit, kNoLimit));
    m.label->setFont(font);
    m.label->setLineWidth(0);
    m.label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    SetSheet(m.label, kClearLabelSheet);
    m.verticalLayout_2->addWidget(m.label);
    // This spacer and verticalSpacer_2 have the same size and policies, so spare height is split
    // between them and the toggle row floats midway between the text and OK.
    m.verticalSpacer = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_2->addItem(m.verticalSpacer);

    // The location-tagging row.
    m.horizontalLayout = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout");
    m.horizontalSpacer = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout->addItem(m.horizontalSpacer);
    m.label_3 = Create<QLabel>(m.firstFrame, "label_3");
    m.label_3->setFont(font);
    m.label_3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetSheet(m.label_3, kClearLabelSheet);
    m.horizontalLayout->addWidget(m.label_3);
    m.horizontalFrame = Create<QFrame>(m.firstFrame, "horizontalFrame");
    SetPolicy(m.horizontalFrame, Policy::Preferred, Policy::Fixed);
    // The width of 150 is two toggles at their minimum of 75, with no spacing or margin between
    // them. The height of 34 leaves 2 pixels over the toggles' 32.
    m.horizontalFrame->setMinimumSize(QSize(150, 34));
    SetSheet(m.horizontalFrame, kToggleFrameSheet);
    m.horizontalLayout_3 = CreateLayout<QHBoxLayout>(m.horizontalFrame, "horizontalLayout_3");
    SetSpacingAndMargin(m.horizontalLayout_3, 0, 0);
    m.btnGPSOff = CreateOnOffToggle(m.horizontalFrame, "btnGPSOff", font, false, kOffSheet);
    m.horizontalLayout_3->addWidget(m.btnGPSOff);
    // On starts checked and Off unchecked, so the pop-up opens with location tagging shown as
    // turned on.
    m.btnGPSOn = CreateOnOffToggle(m.horizontalFrame, "btnGPSOn", font, true, kOnSheet);
    m.horizontalLayout_3->addWidget(m.btnGPSOn);
    m.horizontalLayout->addWidget(m.horizontalFrame);
    m.horizontalSpacer_2 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout->addItem(m.horizontalSpacer_2);
    m.verticalLayout_2->addLayout(m.horizontalLayout);

    m.verticalSpacer_2 = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_2->addItem(m.verticalSpacer_2);

    // OK, at the right.
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_2");
    m.horizontalSpacer_3 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_2->addItem(m.horizontalSpacer_3);
    m.btnClose = Create<QPushButton>(m.firstFrame, "btnClose");
    SetPolicy(m.btnClose, Policy::Preferred, Policy::Fixed);
    // Only a minimum is set, so OK can grow past 127 for a longer caption. The expanding spacer
    // before it takes the spare width and keeps it at the right edge.
    SetLimits(m.btnClose, QSize(127, 32), QSize(kNoLimit, kNoLimit));
    m.btnClose->setFont(font);
    m.btnClose->setFocusPolicy(Qt::NoFocus);
    m.btnClose->setCheckable(false);
    m.btnClose->setChecked(false);
    m.btnClose->setAutoExclusive(false);
    // NoFocus keeps Tab and clicks from focusing OK. Auto-default matters only inside a QDialog,
    // where it lets the button be picked as the one that Enter presses.
    m.btnClose->setAutoDefault(true);
    m.btnClose->setFlat(true);
    SetSheet(m.btnClose, kOkSheet);
    m.horizontalLayout_2->addWidget(m.btnClose);
    m.verticalLayout_2->addLayout(m.horizontalLayout_2);
    m.verticalLayout->addWidget(m.firstFrame);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

// Sets texts alone and leaves the toggles' checked state as it is, so a repeated call does not
// undo the user's choice.
void Ui_FirstPopup::retranslateUi(QWidget* top)
{
    const auto tr = [](const char* source) { return forms::Text(kForm, source); };
    top->setWindowTitle(tr("Dialog"));
    // The three literals join into one source string with two line breaks, so forms::Text receives
    // the whole message at once and the label shows it as three centred lines.
    m.label->setText(tr("Welcome to DU Zuzere. \n"
                        "The embedded GPS module can tag your photos and videos with location information.\n"
                        "Would you like to turn it on?"));
    m.label_3->setText(tr("GPS (Geo-tagging):"));
    m.btnGPSOff->setText(tr("Off"));
    m.btnGPSOn->setText(tr("On"));
    m.btnClose->setText(tr("OK"));
}
