// The two message boxes: a framed panel with a title strip (title and close button) over a body. The
// general box shows a rich-text message and OK, Yes, No and Cancel; the media-player-required box
// shows a fixed notice and OK, on touch buttons.
#include "forms/form_builder.h"
#include "forms/form_classes.h"
#include "forms/widgets/touchpushbutton.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <type_traits>

namespace {

// Each box passes its own name to NameTop and forms::Text. Both use "OK" and "Close", but under
// different names, so the two forms must not swap these constants.
constexpr char kGeneralForm[] = "MessageBoxClass";
constexpr char kMediaPlayerForm[] = "MessageBoxClass4DownloadWMP";

// Path prefixes joined to the literals that follow them: SB "close/close_push.png" becomes
// ":/Settings/UI Resources/Common/Button Library/close/close_push.png". They are undefined after
// the last sheet so that such short names cannot replace identifiers further down.
#define SB ":/Settings/UI Resources/Common/Button Library/"
#define SC ":/Settings/UI Resources/Common/"
#define CB ":/Common/UI Resources/Common/Button Library/"

constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE;
// Tied to the object name because the title label inside the strip is a QLabel, hence also a
// QFrame, and would otherwise draw the strip image again.
constexpr char kTitleStripSheet[] =
    "QFrame#frmTitle { border: 5px; border-image: url(" SC "Dialogs and Settings/setting_title.png); }";
constexpr char kTitleSheet[] =
    "QLabel { font: 14px \"" QZ_FORMS_TITLE_FAMILY "\"; color: rgb(255, 255, 255); padding-left: 5px; }";
// The same need for a name applies here: both the notice label and the QTextEdit placed in the
// body derive from QFrame.
constexpr char kBodySheet[] =
    "QFrame#frmBody { border: 5px; border-image: url(" SC "Dialogs and Settings/setting_background.png); }";

constexpr char kGeneralCloseSheet[] =
    "QPushButton { border-image: url(" SB "close/close_normal.png); }\n"
    "QPushButton:pressed { border-image: url(" SB "close/close_push.png); }\n"
    "QPushButton:hover:!pressed { border-image: url(" SB "close/close_hover.png); }";
// The first colour is overridden by the second.
constexpr char kMessageSheet[] =
    "QTextEdit#txtText { background-color: rgba(0, 0, 0, 0); font: 12px \"" QZ_FORMS_FAMILY "\"; color: black; "
    "border-width: 3; color: rgb(190, 190, 190); }";
// Hover excludes pressed, so the order of these two rules does not matter. There is no disabled
// rule, so a disabled button in the general box keeps its normal image and white text.
#define GENERAL_BUTTON_STATES                                                                                    \
    "QPushButton:hover:!pressed { border-image: url(" CB "button letter/button2_hover.png); }\n"                 \
    "QPushButton:pressed { border-image: url(" CB "button letter/button2_push.png); }"
constexpr char kGeneralButtonSheet[] =
    "QPushButton { font: 12px \"" QZ_FORMS_FAMILY "\"; color: rgb(255, 255, 255); padding: 0 10 0 10; "
    "border: 5px; border-image: url(" CB "button letter/button2_normal.png); }\n" GENERAL_BUTTON_STATES;
// Holds the same declarations as kGeneralButtonSheet in a different order, so Cancel looks like
// the other three buttons. A change of look has to be made in both.
constexpr char kGeneralCancelSheet[] =
    "QPushButton { font: 12px \"" QZ_FORMS_FAMILY "\"; padding: 0 10 0 10; color: rgb(255, 255, 255); "
    "border: 5px; border-image: url(" CB "button letter/button2_normal.png); }\n" GENERAL_BUTTON_STATES;

// Here hover does not exclude pressed, so the pressed rule must stay after it to win while the
// button is held down.
constexpr char kMediaPlayerCloseSheet[] =
    "QPushButton { border-image: url(" SB "close/close_normal.png); }\n"
    "QPushButton:hover { border-image: url(" SB "close/close_hover.png); }\n"
    "QPushButton:pressed { border-image: url(" SB "close/close_push.png); }\n"
    "QPushButton:disabled { border-image: url(" SB "close/close_disable.png); }";
constexpr char kNoticeSheet[] = "QLabel { font: 12px \"" QZ_FORMS_FAMILY "\"; color: rgb(190,190,190); }";
// The disabled rule comes last and changes both the image and the text colour, from grey 190 to a
// darker 63.
constexpr char kMediaPlayerOkSheet[] =
    "QPushButton { color: rgb(190, 190, 190); border-image: url(" CB "button letter/button2_normal.png); "
    "font: 12px \"" QZ_FORMS_FAMILY "\"; border-width: 5; padding: 0 10 0 10; }\n"
    "QPushButton:hover { border-image: url(" CB "button letter/button2_hover.png); }\n"
    "QPushButton:pressed { border-image: url(" CB "button letter/button2_push.png); }\n"
    "QPushButton:disabled { color: rgb(63, 63, 63); border-image: url(" CB "button letter/button2_disable.png); }";

#undef GENERAL_BUTTON_STATES
#undef CB
#undef SC
#undef SB

using forms::Policy;

// Button is the concrete class to create, QPushButton or TouchPushButton in this code. The size
// serves as both minimum and maximum, so neither a layout nor a long caption can change it. The
// caller still has to put the button into a layout, because this function only builds it.
template <class Button>
Button* CreateButton(QWidget* parent, const char* name, QSize size, Qt::FocusPolicy focus, const char* sheet)
{
    auto* button = forms::Create<Button>(parent, name);
    forms::SetPolicy(button, Policy::Fixed, Policy::Fixed);
    forms::SetLimits(button, size, size);
    button->setFocusPolicy(focus);
    forms::SetSheet(button, sheet);
    return button;
}

// Members 0 to 8, the same in both boxes: the panel, its title strip and the body frame with its layout.
template <class Members>
void BuildPanel(Members& m, QWidget* top, const char* closeSheet, int bodyTopMargin)
{
    using namespace forms;
    // Members is a template parameter because the two boxes have different member types with the
    // same names. The calls have a fixed order: BuildPanel, then the body's content,
    // BuildButtonRow, the buttons, and FinishPanel. Skipping the last one leaves the body, the
    // button row and the whole panel outside their layouts.
    m.verticalLayout = CreateLayout<QVBoxLayout>(top, "verticalLayout");
    SetSpacingAndMargin(m.verticalLayout, 0, 0);
    m.verticalFrame = Create<QFrame>(top, "verticalFrame");
    SetPolicy(m.verticalFrame, Policy::Preferred, Policy::Preferred);
    SetSheet(m.verticalFrame, "");
    m.verticalLayout_2 = CreateLayout<QVBoxLayout>(m.verticalFrame, "verticalLayout_2");
    SetSpacingAndMargin(m.verticalLayout_2, 0, 0);
    m.frmTitle = Create<QFrame>(m.verticalFrame, "frmTitle");
    SetPolicy(m.frmTitle, Policy::Preferred, Policy::Preferred);
    // Equal minimum and maximum heights pin the strip to 38 pixels while its width stays free.
    SetLimits(m.frmTitle, QSize(0, 38), QSize(kNoLimit, 38));
    SetSheet(m.frmTitle, kTitleStripSheet);
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(m.frmTitle, "horizontalLayout_2");
    SetSpacingAndMargin(m.horizontalLayout_2, 0, 0);
    m.lbTitle = Create<QLabel>(m.frmTitle, "lbTitle");
    SetPolicy(m.lbTitle, Policy::Preferred, Policy::Preferred);
    m.lbTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetSheet(m.lbTitle, kTitleSheet);
    m.horizontalLayout_2->addWidget(m.lbTitle);
    using CloseButton = std::remove_pointer_t<decltype(m.btnClose)>;
    // The class is read from the declared type of the member: a btnClose of type TouchPushButton*
    // would make this create a TouchPushButton. Each box thus gets its own kind of close button
    // from one function. Being fixed at 29 by 29, it leaves the spare width to the title and ends
    // up at the right.
    m.btnClose = CreateButton<CloseButton>(m.frmTitle, "btnClose", QSize(29, 29), Qt::NoFocus, closeSheet);
    m.horizontalLayout_2->addWidget(m.btnClose);
    // Added now, while frmBody waits for FinishPanel, which puts the strip above the body.
    m.verticalLayout_2->addWidget(m.frmTitle);
    m.frmBody = Create<QFrame>(m.verticalFrame, "frmBody");
    SetSheet(m.frmBody, kBodySheet);
    m.verticalLayout_3 = CreateLayout<QVBoxLayout>(m.frmBody, "verticalLayout_3");
    SetSpacingAndMargin(m.verticalLayout_3, 6, 11);
    // Must come after the line above, since it replaces the margin of 11 and keeps only the
    // spacing of 6. The general box ends up with 20, 10, 10, 10 and the media-player box with 20,
    // 22, 10, 10 for left, top, right and bottom.
    SetMargins(m.verticalLayout_3, 20, bodyTopMargin, 10, 10);
}

// Members 10 to 12, after the body's content: the spacer below it and the button row with its spacer.
template <class Members>
void BuildButtonRow(Members& m)
{
    using namespace forms;
    // Takes up spare height between the content and the buttons, so the row stays at the bottom
    // when the box grows. The content must already be in verticalLayout_3, or it would land below
    // this spacer.
    m.verticalSpacer = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_3->addItem(m.verticalSpacer);
    // Has no parent until FinishPanel adds it to verticalLayout_3. Buttons for the row are
    // therefore created with frmBody as their parent, the widget which that layout manages.
    m.horizontalLayout_14 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_14");
    m.horizontalLayout_14->setSpacing(6);
    // First in the row, so buttons added afterwards are pushed to the right.
    m.horizontalSpacer = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_14->addItem(m.horizontalSpacer);
}

// After the last button: the button row, the body and the panel go into their layouts.
template <class Members>
void FinishPanel(Members& m)
{
    // Comes after the spacer in verticalLayout_3, which places the buttons at the foot of the
    // body.
    m.verticalLayout_3->addLayout(m.horizontalLayout_14);
    m.verticalLayout_2->addWidget(m.frmBody);
    m.verticalLayout->addWidget(m.verticalFrame);
}

}  // namespace

void Ui_MessageBoxClass::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kGeneralForm);
    // Of the 180 pixels, the title strip takes 38 and the body gets the other 142.
    top->resize(466, 180);
    SetSheet(top, kTopSheet);

    BuildPanel(m, top, kGeneralCloseSheet, 10);
    // The title is left for the owner to set. As retranslateUi does not touch lbTitle, a caption
    // set later survives a repeated call.
    m.lbTitle->setText(QString());
    m.txtText = Create<QTextEdit>(m.frmBody, "txtText");
    m.txtText->setEnabled(true);
    SetPolicy(m.txtText, Policy::Preferred, Policy::Preferred);
    m.txtText->setMaximumSize(QSize(kNoLimit, kNoLimit));
    // Drops the editor's own frame. With the transparent background in kMessageSheet, the message
    // appears to lie directly on the body image.
    m.txtText->setFrameShape(QFrame::NoFrame);
    m.txtText->setReadOnly(true);
    SetSheet(m.txtText, kMessageSheet);
    m.verticalLayout_3->addWidget(m.txtText);
    BuildButtonRow(m);
    // Four buttons and three gaps need 4 * 100 + 3 * 6 = 418 pixels. The body offers 466 - 20 - 10
    // = 436, so just 18 remain and the spacer shrinks below its preferred 40. Wider buttons or a
    // fifth one would need a wider box. A hidden button gives up its place, and the others stay at
    // the right.
    const QSize buttonSize(100, 32);
    m.pushButton_OK =
        CreateButton<QPushButton>(m.frmBody, "pushButton_OK", buttonSize, Qt::StrongFocus, kGeneralButtonSheet);
    m.horizontalLayout_14->addWidget(m.pushButton_OK);
    m.pushButton_Yes =
        CreateButton<QPushButton>(m.frmBody, "pushButton_Yes", buttonSize, Qt::StrongFocus, kGeneralButtonSheet);
    m.horizontalLayout_14->addWidget(m.pushButton_Yes);
    m.pushButton_No =
        CreateButton<QPushButton>(m.frmBody, "pushButton_No", buttonSize, Qt::StrongFocus, kGeneralButtonSheet);
    m.horizontalLayout_14->addWidget(m.pushButton_No);
    m.pushButton_Cancel =
        CreateButton<QPushButton>(m.frmBody, "pushButton_Cancel", buttonSize, Qt::StrongFocus, kGeneralCancelSheet);
    m.horizontalLayout_14->addWidget(m.pushButton_Cancel);
    FinishPanel(m);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

// Replaces the message as well as the captions, so an owner that calls this again after setup must
// set its message text again.
void Ui_MessageBoxClass::retranslateUi(QWidget* top)
{
    const auto tr = [](const char* source) { return forms::Text(kGeneralForm, source); };
    top->setWindowTitle(QString());
    m.btnClose->setToolTip(tr("Close"));
    m.btnClose->setText(QString());
    // A rich-text document holding one empty paragraph. The family name is joined in from
    // QZ_FORMS_FAMILY, so the source string passed to forms::Text changes whenever that macro
    // does.
    m.txtText->setHtml(tr(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
        "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
        "p, li { white-space: pre-wrap; }\n"
        "</style></head><body style=\" font-family:'" QZ_FORMS_FAMILY "'; font-weight:400; font-style:normal;\">\n"
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
        "-qt-block-indent:0; text-indent:0px;\"><br /></p></body></html>"));
    m.pushButton_OK->setText(tr("OK"));
    m.pushButton_Yes->setText(tr("Yes"));
    m.pushButton_No->setText(tr("No"));
    m.pushButton_Cancel->setText(tr("Cancel"));
}

void Ui_MessageBoxClass4DownloadWMP::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kMediaPlayerForm);
    top->resize(450, 190);
    SetSheet(top, kTopSheet);

    BuildPanel(m, top, kMediaPlayerCloseSheet, 22);
    // The caption is part of the build's texts, though it is set while building.
    m.lbTitle->setText(Text(kMediaPlayerForm, "Camera"));
    m.lbInfo = Create<QLabel>(m.frmBody, "lbInfo");
    // Lets a long notice continue on further lines inside the body, which has 450 - 20 - 10 = 420
    // pixels for it, instead of asking for a wider box.
    m.lbInfo->setWordWrap(true);
    SetSheet(m.lbInfo, kNoticeSheet);
    m.verticalLayout_3->addWidget(m.lbInfo);
    BuildButtonRow(m);
    m.pushButton_OK =
        CreateButton<TouchPushButton>(m.frmBody, "pushButton_OK", QSize(100, 32), Qt::NoFocus, kMediaPlayerOkSheet);
    m.horizontalLayout_14->addWidget(m.pushButton_OK);
    FinishPanel(m);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

// The notice is fixed, so a repeated call only writes the same texts again and no message from the
// owner is lost. The caption in lbTitle is not among them.
void Ui_MessageBoxClass4DownloadWMP::retranslateUi(QWidget* top)
{
    const auto tr = [](const char* source) { return forms::Text(kMediaPlayerForm, source); };
    top->setWindowTitle(QString());
    m.btnClose->setToolTip(tr("Close"));
    m.btnClose->setText(QString());
    m.lbInfo->setText(tr("Please install Windows Media Player 9.0 or higher."));
    m.pushButton_OK->setText(tr("OK"));
}
