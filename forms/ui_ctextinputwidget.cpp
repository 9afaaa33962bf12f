// The text input dialog: the edit box's name with Previous and Next, over a two-page stack with a
// multi-line editor (page 0) or a single-line editor (page 1), each with Restore, Cancel and Done.
// Done and Cancel accept and reject the top-level dialog.
#include "forms/form_builder.h"
#include "forms/form_classes.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

namespace {

// Builds a dialog that edits one text at a time, either in a multi-line or in a single-line
// editor, on the two pages of a stack. setupUi nests the frames from the outside in, adds each
// finished part to its parent's layout, fills the texts through retranslateUi, and then connects
// the page buttons to the dialog. Both pages carry their own Restore, Cancel and Done, so an owner
// has to serve two sets of buttons. The page index follows the order in which the pages are added.
constexpr char kForm[] = "CTextInPutWidgetClass";

#define CB ":/Common/UI Resources/Common/Button Library/"
#define SCROLL ":/Common/UI Resources/Common/Scroll Bar/"
// Both button sheets append these rules after their base rule; a rule with a state is more
// specific, so it replaces only the image and leaves padding, font and colour as they are.
#define BUTTON_STATE_RULES                                                                                       \
    "QPushButton:pressed { border-image: url(" CB "button letter/button1_push.png); }\n"                         \
    "QPushButton:disabled { border-image: url(" CB "button letter/button1_disable.png); }"

constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE;
// The #frame_12 selector keeps the background off the nested frames, labels and text editor, which
// are all QFrames by inheritance.
constexpr char kBackgroundSheet[] =
    "QFrame#frame_12 { border-image: url(" CB "text box/typing background.png); }";
// The mark shows only while the label is disabled.
constexpr char kAttentionSheet[] =
    "QLabel { }\n"
    "QLabel:disabled { border-image: url(" CB "text box/must fill.png); }";
constexpr char kNameSheet[] = "font: 14px \"" QZ_FORMS_FAMILY "\"; color: rgb(190, 190, 190);";
constexpr char kButtonSheet[] =
    "QPushButton { color: rgb(190, 190, 190); padding: 0 10 0 10; border: 5px; font: 12px \"" QZ_FORMS_FAMILY "\"; "
    "border-image: url(" CB "button letter/button1_normal.png); }\n" BUTTON_STATE_RULES;
// Holds the same declarations as kButtonSheet in another order, so btnRestore2 looks like the
// other buttons. A change of their look has to be made in both.
constexpr char kRestore2Sheet[] =
    "QPushButton { padding: 0 10 0 10; border: 5px; font: 12px \"" QZ_FORMS_FAMILY "\"; color: rgb(190, 190, 190); "
    "border-image: url(" CB "button letter/button1_normal.png); }\n" BUTTON_STATE_RULES;
// The arrow buttons get zero height and the page areas no background, so only the slider shows.
// Its least height of 20px keeps it large enough to grab in a long text.
constexpr char kTextEditorSheet[] =
    "QTextEdit { background-color: rgba(255, 255, 255, 0); font: 12px \"" QZ_FORMS_FAMILY "\"; "
    "border-image: url(" CB "text box/text_box2.png); }\n"
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 0px 0 0px 0; }\n"
    "QScrollBar::handle:vertical { border-image: url(" SCROLL "scroll_bar3_slider_normal.png); min-height: 20px; }\n"
    "QScrollBar::handle:vertical:hover { border-image: url(" SCROLL "scroll_bar3_slider_push.png); "
    "min-height: 20px; }\n"
    "QScrollBar::add-line:vertical { height: 0px; }\n"
    "QScrollBar::add-line:vertical:hover { height: 0px; }\n"
    "QScrollBar::sub-line:vertical { height: 0px; }\n"
    "QScrollBar::sub-line:vertical:hover { height: 0px; }\n"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";
// A plain QFrame selector is enough here: the QLineEdit inside is not a QFrame, so it does not
// repeat the image.
constexpr char kLineBoxSheet[] =
    "QFrame { background-color: rgba(255, 255, 255, 0); border-image: url(" CB "text box/text_box1.png); }";
// The transparent background lets the box image of frame_2 show through the editor.
constexpr char kLineEditorSheet[] =
    "QLineEdit { background-color: rgba(255, 255, 255, 0); font: 12px \"" QZ_FORMS_FAMILY "\"; }";

#undef BUTTON_STATE_RULES
#undef SCROLL
#undef CB

using forms::Policy;

// A button of the dialog: at least 100 x 32, takes no focus. The page's Restore has no size policy.
QPushButton* CreateButton(QWidget* parent, const char* name, bool fixedPolicy = true, const char* sheet = kButtonSheet)
{
    auto* button = forms::Create<QPushButton>(parent, name);
    button->setEnabled(true);
    // Without this call the button keeps QPushButton's own policy, Minimum by Fixed: it may grow
    // wider but not taller. Only btnRestore is made that way.
    if (fixedPolicy) forms::SetPolicy(button, Policy::Fixed, Policy::Fixed);
    button->setMinimumSize(QSize(100, 32));
    // A click leaves the keyboard focus in the editor, and Tab skips the buttons.
    button->setFocusPolicy(Qt::NoFocus);
    forms::SetSheet(button, sheet);
    return button;
}

}  // namespace

void Ui_CTextInPutWidgetClass::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->resize(592, 1024);
    SetSheet(top, kTopSheet);

    m.verticalLayout_5 = CreateLayout<QVBoxLayout>(top, "verticalLayout_5");
    SetSpacingAndMargin(m.verticalLayout_5, 0, 0);
    m.frame_12 = CreatePlainFrame(top, "frame_12");
    m.frame_12->setMinimumSize(QSize(0, 50));
    SetSheet(m.frame_12, kBackgroundSheet);
    m.verticalLayout_4 = CreateLayout<QVBoxLayout>(m.frame_12, "verticalLayout_4");
    SetSpacingAndMargin(m.verticalLayout_4, 0, 0);
    // A fixed 96 above the content and the expanding verticalSpacer_6 below it: when the dialog
    // grows taller, the content stays where it is and the space below takes the rest.
    m.verticalSpacer = CreateSpacer(17, 96, Policy::Minimum, Policy::Fixed);
    m.verticalLayout_4->addItem(m.verticalSpacer);
    m.horizontalLayout_3 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_3");
    m.horizontalLayout_3->setSpacing(0);
    // This spacer and horizontalSpacer_5 expand alike on both sides and so centre frame_5. At the
    // start width there is little to share: the mark's 30 and the column's least 560 use 590 of
    // 592.
    m.horizontalSpacer = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_3->addItem(m.horizontalSpacer);
    m.frame_5 = CreatePlainFrame(m.frame_12, "frame_5");
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(m.frame_5, "horizontalLayout_2");
    SetSpacingAndMargin(m.horizontalLayout_2, 0, 0);

    // The attention mark, left of the content column.
    m.frame_8 = CreatePlainFrame(m.frame_5, "frame_8");
    m.verticalLayout_9 = CreateLayout<QVBoxLayout>(m.frame_8, "verticalLayout_9");
    SetSpacingAndMargin(m.verticalLayout_9, 0, 0);
    // Moves the mark down to the editor's row: the name row is 33 high and the spacing below it 6,
    // so the editor begins at 39, just about where these 38 end.
    m.verticalSpacer_2 = CreateSpacer(20, 38, Policy::Minimum, Policy::Fixed);
    m.verticalLayout_9->addItem(m.verticalSpacer_2);
    m.frame_13 = CreatePlainFrame(m.frame_8, "frame_13");
    SetLimits(m.frame_13, QSize(30, 30), QSize(30, 30));
    m.verticalLayout_10 = CreateLayout<QVBoxLayout>(m.frame_13, "verticalLayout_10");
    // A margin of -1 leaves that side to the style. With a style margin of 9, the 30 high frame
    // has 30 - 18 = 12 left for the 11 high mark; across, 30 - 15 = 15 remain.
    SetMargins(m.verticalLayout_10, 15, -1, 0, -1);
    m.lbAttention = Create<QLabel>(m.frame_13, "lbAttention");
    // Enabled means no mark. The owner shows it with setEnabled(false), and disabling a parent of
    // the label shows it as well.
    m.lbAttention->setEnabled(true);
    SetLimits(m.lbAttention, QSize(11, 11), QSize(11, 11));
    SetSheet(m.lbAttention, kAttentionSheet);
    m.verticalLayout_10->addWidget(m.lbAttention);
    m.verticalLayout_9->addWidget(m.frame_13);
    m.verticalSpacer_3 = CreateSpacer(11, 189, Policy::Minimum, Policy::Fixed);
    m.verticalLayout_9->addItem(m.verticalSpacer_3);
    m.horizontalLayout_2->addWidget(m.frame_8);

    // The content column: name with Previous and Next, then the stack.
    m.frame_4 = CreatePlainFrame(m.frame_5, "frame_4");
    SetPolicy(m.frame_4, Policy::MinimumExpanding, Policy::Fixed);
    SetLimits(m.frame_4, QSize(560, 0), QSize(600, 600));
    m.verticalLayout = CreateLayout<QVBoxLayout>(m.frame_4, "verticalLayout");
    SetSpacingAndMargin(m.verticalLayout, 6, 0);
    m.frame = CreatePlainFrame(m.frame_4, "frame");
    SetPolicy(m.frame, Policy::MinimumExpanding, Policy::Fixed);
    // Equal least and greatest heights pin the row to 33, one more than the least height of its
    // buttons.
    SetLimits(m.frame, QSize(560, 33), QSize(600, 33));
    m.horizontalLayout = CreateLayout<QHBoxLayout>(m.frame, "horizontalLayout");
    SetMargins(m.horizontalLayout, 0, 0, 0, 0);
    m.lbEdBoxName = Create<QLabel>(m.frame, "lbEdBoxName");
    SetPolicy(m.lbEdBoxName, Policy::Preferred, Policy::Preferred);
    m.lbEdBoxName->setMinimumSize(QSize(200, 32));
    SetSheet(m.lbEdBoxName, kNameSheet);
    m.horizontalLayout->addWidget(m.lbEdBoxName);
    m.horizontalSpacer_2 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout->addItem(m.horizontalSpacer_2);
    m.btnPreviousEditBox = CreateButton(m.frame, "btnPreviousEditBox");
    m.horizontalLayout->addWidget(m.btnPreviousEditBox);
    m.btnNextEditBox = CreateButton(m.frame, "btnNextEditBox");
    m.horizontalLayout->addWidget(m.btnNextEditBox);
    m.verticalLayout->addWidget(m.frame);
    m.stackedWidget = Create<QStackedWidget>(m.frame_4, "stackedWidget");
    m.stackedWidget->setMinimumSize(QSize(0, 192));

    // Page 0: the multi-line editor.
    m.textEditPage = Create<QWidget>(nullptr, "textEditPage");
    m.verticalLayout_6 = CreateLayout<QVBoxLayout>(m.textEditPage, "verticalLayout_6");
    SetSpacingAndMargin(m.verticalLayout_6, 6, 0);
    m.frame_6 = Create<QFrame>(m.textEditPage, "frame_6");
    SetPolicy(m.frame_6, Policy::Preferred, Policy::Preferred);
    SetLimits(m.frame_6, QSize(0, 57), QSize(600, 57));
    SetSheet(m.frame_6, "");
    m.frame_6->setFrameShape(QFrame::NoFrame);
    m.frame_6->setFrameShadow(QFrame::Raised);
    m.horizontalLayout_5 = CreateLayout<QHBoxLayout>(m.frame_6, "horizontalLayout_5");
    SetSpacingAndMargin(m.horizontalLayout_5, 0, 0);
    m.txtEdBox = Create<QTextEdit>(m.frame_6, "txtEdBox");
    SetSheet(m.txtEdBox, kTextEditorSheet);
    m.txtEdBox->setFrameShape(QFrame::NoFrame);
    // QTextEdit wraps at its own width by default, so a horizontal bar has no use here.
    m.txtEdBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m.horizontalLayout_5->addWidget(m.txtEdBox);
    m.verticalLayout_6->addWidget(m.frame_6);
    m.frame_10 = CreatePlainFrame(m.textEditPage, "frame_10");
    m.frame_10->setMinimumSize(QSize(0, 32));
    m.horizontalLayout_6 = CreateLayout<QHBoxLayout>(m.frame_10, "horizontalLayout_6");
    SetSpacingAndMargin(m.horizontalLayout_6, 6, 0);
    m.btnRestore = CreateButton(m.frame_10, "btnRestore", false);
    m.horizontalLayout_6->addWidget(m.btnRestore);
    m.horizontalSpacer_3 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_6->addItem(m.horizontalSpacer_3);
    m.btnCancel = CreateButton(m.frame_10, "btnCancel");
    m.horizontalLayout_6->addWidget(m.btnCancel);
    m.btnDone = CreateButton(m.frame_10, "btnDone");
    m.horizontalLayout_6->addWidget(m.btnDone);
    m.verticalLayout_6->addWidget(m.frame_10);
    // Takes the height left in the page, so the editor and the buttons stay together at its top.
    m.verticalSpacer_4 = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_6->addItem(m.verticalSpacer_4);
    // The stack becomes the page's parent here; until now the page had none. Being added first
    // gives it index 0, so the order of the two addWidget calls is part of what owners rely on.
    m.stackedWidget->addWidget(m.textEditPage);

    // Page 1: the single-line editor.
    m.lineEditPage = Create<QWidget>(nullptr, "lineEditPage");
    m.verticalLayout_7 = CreateLayout<QVBoxLayout>(m.lineEditPage, "verticalLayout_7");
    SetSpacingAndMargin(m.verticalLayout_7, 0, 0);
    m.frame_7 = CreatePlainFrame(m.lineEditPage, "frame_7");
    m.verticalLayout_8 = CreateLayout<QVBoxLayout>(m.frame_7, "verticalLayout_8");
    SetSpacingAndMargin(m.verticalLayout_8, 6, 0);
    m.frame_2 = Create<QFrame>(m.frame_7, "frame_2");
    SetLimits(m.frame_2, QSize(0, 32), QSize(kNoLimit, 32));
    SetSheet(m.frame_2, kLineBoxSheet);
    m.frame_2->setFrameShape(QFrame::NoFrame);
    m.frame_2->setFrameShadow(QFrame::Raised);
    m.horizontalLayout_4 = CreateLayout<QHBoxLayout>(m.frame_2, "horizontalLayout_4");
    m.horizontalLayout_4->setSpacing(2);
    SetMargins(m.horizontalLayout_4, 0, 0, 4, 0);
    m.lnEdBox = Create<QLineEdit>(m.frame_2, "lnEdBox");
    SetLimits(m.lnEdBox, QSize(0, 32), QSize(kNoLimit, 32));
    SetSheet(m.lnEdBox, kLineEditorSheet);
    // The native frame is off because the image of frame_2 is the visible border.
    m.lnEdBox->setFrame(false);
    m.horizontalLayout_4->addWidget(m.lnEdBox);
    m.verticalLayout_8->addWidget(m.frame_2);
    m.frame_11 = CreatePlainFrame(m.frame_7, "frame_11");
    m.frame_11->setMinimumSize(QSize(0, 34));
    m.horizontalLayout_7 = CreateLayout<QHBoxLayout>(m.frame_11, "horizontalLayout_7");
    SetSpacingAndMargin(m.horizontalLayout_7, 6, 0);
    m.btnRestore2 = CreateButton(m.frame_11, "btnRestore2", true, kRestore2Sheet);
    m.horizontalLayout_7->addWidget(m.btnRestore2);
    m.horizontalSpacer_4 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_7->addItem(m.horizontalSpacer_4);
    m.btnCancel2 = CreateButton(m.frame_11, "btnCancel2");
    m.horizontalLayout_7->addWidget(m.btnCancel2);
    m.btnDone2 = CreateButton(m.frame_11, "btnDone2");
    m.horizontalLayout_7->addWidget(m.btnDone2);
    m.verticalLayout_8->addWidget(m.frame_11);
    m.verticalSpacer_5 = CreateSpacer(20, 155, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_8->addItem(m.verticalSpacer_5);
    m.verticalLayout_7->addWidget(m.frame_7);
    m.stackedWidget->addWidget(m.lineEditPage);

    m.verticalLayout->addWidget(m.stackedWidget);
    m.horizontalLayout_2->addWidget(m.frame_4);
    m.horizontalLayout_3->addWidget(m.frame_5);
    m.horizontalSpacer_5 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_3->addItem(m.horizontalSpacer_5);
    m.verticalLayout_4->addLayout(m.horizontalLayout_3);
    m.verticalSpacer_6 = CreateSpacer(20, 173, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_4->addItem(m.verticalSpacer_6);
    m.verticalLayout_5->addWidget(m.frame_12);

    retranslateUi(top);

    // These need a dialog as the top-level widget; on any other widget they fail and the buttons only
    // emit their signals.
    QObject::connect(m.btnDone2, SIGNAL(clicked()), top, SLOT(accept()));
    // The string form looks the slot up at run time. top is a plain QWidget pointer, and QWidget
    // declares no accept or reject, so a member pointer would not compile here.
    QObject::connect(m.btnDone, SIGNAL(clicked()), top, SLOT(accept()));
    QObject::connect(m.btnCancel2, SIGNAL(clicked()), top, SLOT(reject()));
    QObject::connect(m.btnCancel, SIGNAL(clicked()), top, SLOT(reject()));

    // The multi-line page is the start page; an owner that wants the single line switches to index
    // 1 after setupUi.
    m.stackedWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(top);
}

void Ui_CTextInPutWidgetClass::retranslateUi(QWidget* top)
{
    const auto tr = [](const char* source) { return forms::Text(kForm, source); };
    top->setWindowTitle(tr("CTextInPutWidget"));
    m.lbAttention->setText(QString());
    // This text stands until the owner sets the box's real name, and a later call puts it back, so
    // the owner has to set the name again afterwards.
    m.lbEdBoxName->setText(tr("xxxxxxx"));
    m.btnPreviousEditBox->setText(tr("Previous"));
    m.btnNextEditBox->setText(tr("Next"));
    m.btnRestore->setText(tr("Restore"));
    m.btnCancel->setText(tr("Cancel"));
    m.btnDone->setText(tr("Done"));
    // The source texts equal those of page 0, so one translation serves the buttons of both pages.
    m.btnRestore2->setText(tr("Restore"));
    m.btnCancel2->setText(tr("Cancel"));
    m.btnDone2->setText(tr("Done"));
}
