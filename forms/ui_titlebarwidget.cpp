// The title bar of the frameless camera window: photo and video buttons, logo and title, help and the
// four window buttons, on a frame that moves the window when dragged.
#include "forms/form_builder.h"
#include "forms/form_classes.h"
#include "forms/widgets/qdragtitle.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

// Builds a bar of fixed height whose drag frame holds three side-by-side frames: two buttons on
// the left, logo and title in the middle, help and window buttons on the right. Local macros
// assemble one style sheet per button from image names, and two helpers create the buttons with
// those sheets. setupUi nests the frames and layouts, then shares the spare width between the
// outer two. retranslateUi sets captions and tooltips and also styles the title label, so the bar
// is not complete until it has run.
constexpr char kForm[] = "TitlebarWidget";

#define SORT ":/Common/UI Resources/Common/Button Library/button sort/"
#define HELP ":/Common/UI Resources/Home Screen/title function/help/"
#define WINDOW ":/Common/UI Resources/Common/Button Library/close max restore/"
// The pieces are joined as adjacent string literals, so selector and image must be literals or
// macros that expand to them; a variable does not compile here.
#define RULE(selector, image) "QPushButton" selector " { border-image: url(" image "); }\n"
// Order decides between states, since these state selectors weigh the same and the later rule
// wins. A hovered button that is pressed shows _P, because :pressed follows :hover. A button both
// checked and disabled also shows _P here, because :checked comes last.
#define SORT_SHEET(name)                                                                                         \
    RULE("", SORT name "_N.png") RULE(":hover", SORT name "_H.png") RULE(":pressed", SORT name "_P.png")         \
        RULE(":disabled", SORT name "_D.png") RULE(":checked", SORT name "_P.png")
// Here :disabled comes last, so a checked button that is disabled shows _D, the opposite of
// SORT_SHEET. The hover image ends in _R instead of _H.
#define WINDOW_SHEET(name)                                                                                       \
    RULE("", WINDOW name "_N.png") RULE(":hover", WINDOW name "_R.png") RULE(":pressed", WINDOW name "_P.png")   \
        RULE(":checked", WINDOW name "_P.png") RULE(":disabled", WINDOW name "_D.png")

constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE;
constexpr char kPhotosSheet[] = SORT_SHEET("Photo");
constexpr char kVideosSheet[] = SORT_SHEET("Video");
constexpr char kHelpSheet[] = RULE("", HELP "title_help_normal.png") RULE(":hover", HELP "title_help_hover.png")
    RULE(":pressed", HELP "title_help_push.png") RULE(":disabled", HELP "title_help_disable.png");
constexpr char kMinimizeSheet[] = WINDOW_SHEET("Minimize");
constexpr char kRestoreSheet[] = WINDOW_SHEET("Restore");
// The name becomes part of a resource path, ending in Maxmize_N.png for the plain state, so its
// spelling can change only together with the image files.
constexpr char kMaximizeSheet[] = WINDOW_SHEET("Maxmize");
constexpr char kCloseSheet[] = WINDOW_SHEET("Close");
constexpr char kLogo[] = ":/Common/UI Resources/Lumenhall/Home/QZlogo.png";

#undef WINDOW_SHEET
#undef SORT_SHEET
#undef RULE
#undef WINDOW
#undef HELP
#undef SORT

using forms::Policy;

QPushButton* CreateGotoButton(QWidget* parent, const char* name, const char* sheet)
{
    auto* button = forms::Create<QPushButton>(parent, name);
    button->setEnabled(true);
    button->setMinimumSize(QSize(32, 32));
    button->setFocusPolicy(Qt::NoFocus);
    button->setChecked(false);
    // Both buttons share a parent, and auto-exclusive checkable siblings would uncheck each other.
    // With it off, the checked state of one never changes the other by itself.
    button->setAutoExclusive(false);
    forms::SetSheet(button, sheet);
    return button;
}

// A 33 x 25 button of the right-hand group.
QPushButton* CreateWindowButton(QWidget* parent, const char* name, const char* sheet)
{
    auto* button = forms::Create<QPushButton>(parent, name);
    forms::SetPolicy(button, Policy::Preferred, Policy::Preferred);
    // The equal limits fix the size, so the Preferred policy above cannot make the button grow or
    // shrink.
    forms::SetLimits(button, QSize(33, 25), QSize(33, 25));
    button->setFocusPolicy(Qt::NoFocus);
    forms::SetSheet(button, sheet);
    return button;
}

}  // namespace

void Ui_TitlebarWidget::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->resize(708, 60);
    SetPolicy(top, Policy::Preferred, Policy::Fixed);
    // Only the height is pinned; the width may follow the window from 0 up to the limit.
    SetLimits(top, QSize(0, 60), QSize(kNoLimit, 60));
    SetSheet(top, kTopSheet);

    m.horizontalLayout = CreateLayout<QHBoxLayout>(top, "horizontalLayout");
    SetSpacingAndMargin(m.horizontalLayout, 0, 0);
    // No explicit target: the bar finds its window above `top` now.
    m.titleFrame = Create<QDragTitle>(top, "titleFrame");
    m.titleFrame->setEnabled(true);
    SetPolicy(m.titleFrame, Policy::Preferred, Policy::Minimum);
    SetLimits(m.titleFrame, QSize(0, 32), QSize(kNoLimit, kNoLimit));
    m.horizontalLayout_5 = CreateLayout<QHBoxLayout>(m.titleFrame, "horizontalLayout_5");
    // The margin of 14 and the bar's height belong together: 60 - 14 - 14 leaves 32 pixels, just
    // the minimum height of the photo and video buttons.
    SetSpacingAndMargin(m.horizontalLayout_5, 0, 14);

    // Left third: photos and videos.
    m.frame_Left = CreatePlainFrame(m.titleFrame, "frame_Left");
    m.horizontalLayout_4 = CreateLayout<QHBoxLayout>(m.frame_Left, "horizontalLayout_4");
    SetSpacingAndMargin(m.horizontalLayout_4, 0, 0);
    m.frame_Source = CreatePlainFrame(m.frame_Left, "frame_Source");
    m.horizontalLayout_7 = CreateLayout<QHBoxLayout>(m.frame_Source, "horizontalLayout_7");
    SetMargins(m.horizontalLayout_7, 0, 0, 0, 0);
    m.btnGotoPhoto = CreateGotoButton(m.frame_Source, "btnGotoPhoto", kPhotosSheet);
    m.horizontalLayout_7->addWidget(m.btnGotoPhoto);
    m.btnGotoVideo = CreateGotoButton(m.frame_Source, "btnGotoVideo", kVideosSheet);
    m.horizontalLayout_7->addWidget(m.btnGotoVideo);
    // Placed after the two buttons, the spacer soaks up the rest of the row and keeps them at the
    // left edge.
    m.horizontalSpacer = CreateSpacer(197, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_7->addItem(m.horizontalSpacer);
    m.horizontalLayout_4->addWidget(m.frame_Source);
    m.horizontalLayout_5->addWidget(m.frame_Left);

    // Middle third: logo and title.
    m.frame_Middle = CreatePlainFrame(m.titleFrame, "frame_Middle");
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(m.frame_Middle, "horizontalLayout_2");
    SetSpacingAndMargin(m.horizontalLayout_2, 0, 0);
    m.frame = CreatePlainFrame(m.frame_Middle, "frame");
    m.horizontalLayout_6 = CreateLayout<QHBoxLayout>(m.frame, "horizontalLayout_6");
    SetSpacingAndMargin(m.horizontalLayout_6, 6, 0);
    m.label_Logo = Create<QLabel>(m.frame, "label_Logo");
    m.label_Logo->setEnabled(true);
    SetLimits(m.label_Logo, QSize(26, 26), QSize(26, 26));
    m.label_Logo->setPixmap(QPixmap(QString::fromUtf8(kLogo)));
    m.horizontalLayout_6->addWidget(m.label_Logo);
    m.frame_Title = CreatePlainFrame(m.frame, "frame_Title");
    m.horizontalLayout_9 = CreateLayout<QHBoxLayout>(m.frame_Title, "horizontalLayout_9");
    m.horizontalLayout_9->setSpacing(0);
    SetMargins(m.horizontalLayout_9, 6, 0, 0, 0);
    m.label_Title = Create<QLabel>(m.frame_Title, "label_Title");
    m.horizontalLayout_9->addWidget(m.label_Title);
    m.horizontalLayout_6->addWidget(m.frame_Title);
    m.horizontalLayout_2->addWidget(m.frame);
    m.horizontalLayout_5->addWidget(m.frame_Middle);

    // Right third: help and the window buttons.
    m.frame_Right = CreatePlainFrame(m.titleFrame, "frame_Right");
    m.frame_Right->setLayoutDirection(Qt::LeftToRight);
    m.horizontalLayout_3 = CreateLayout<QHBoxLayout>(m.frame_Right, "horizontalLayout_3");
    SetSpacingAndMargin(m.horizontalLayout_3, 0, 0);
    // Placed first in the row, this spacer does the reverse of the left one and pushes help and
    // the window buttons to the right edge.
    m.horizontalSpacer_2 = CreateSpacer(143, 19, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_3->addItem(m.horizontalSpacer_2);
    m.horizontalLayout_10 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_10");
    m.horizontalLayout_10->setSpacing(0);
    SetMargins(m.horizontalLayout_10, 0, -1, 6, -1);
    // The button belongs to frame_Right because horizontalLayout_10 is only a nested layout. That
    // extra layout lets help have margins of its own, apart from the window buttons.
    m.btn_Help = CreateWindowButton(m.frame_Right, "btn_Help", kHelpSheet);
    m.btn_Help->setEnabled(true);
    m.horizontalLayout_10->addWidget(m.btn_Help);
    m.horizontalLayout_3->addLayout(m.horizontalLayout_10);
    m.frame_2 = CreatePlainFrame(m.frame_Right, "frame_2");
    m.horizontalLayout_8 = CreateLayout<QHBoxLayout>(m.frame_2, "horizontalLayout_8");
    SetSpacingAndMargin(m.horizontalLayout_8, 0, 0);
    m.btn_Minimize = CreateWindowButton(m.frame_2, "btn_Minimize", kMinimizeSheet);
    m.horizontalLayout_8->addWidget(m.btn_Minimize);
    // Restore and maximize both get a place in the row and setupUi hides neither, so the four
    // buttons ask for 4 x 33 = 132 pixels.
    m.btn_Restore = CreateWindowButton(m.frame_2, "btn_Restore", kRestoreSheet);
    m.horizontalLayout_8->addWidget(m.btn_Restore);
    m.btn_Maxmize = CreateWindowButton(m.frame_2, "btn_Maxmize", kMaximizeSheet);
    m.horizontalLayout_8->addWidget(m.btn_Maxmize);
    m.btn_Close = CreateWindowButton(m.frame_2, "btn_Close", kCloseSheet);
    m.horizontalLayout_8->addWidget(m.btn_Close);
    m.horizontalLayout_3->addWidget(m.frame_2);
    m.horizontalLayout_5->addWidget(m.frame_Right);

    // Spare width goes to the side thirds.
    m.horizontalLayout_5->setStretch(0, 1);
    // The indexes count the items of the layout, so these calls must follow the three addWidget
    // calls; an index without an item is ignored. Equal stretch keeps the title centred while both
    // sides have room. At 708 pixels, 680 remain inside the margins; a middle part of 120 would
    // leave (680 - 120) / 2 = 280 for each side.
    m.horizontalLayout_5->setStretch(2, 1);
    m.horizontalLayout->addWidget(m.titleFrame);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_TitlebarWidget::retranslateUi(QWidget* top)
{
    const auto tr = [](const char* source) { return forms::Text(kForm, source); };
    top->setWindowTitle(tr("TitleBar"));
    m.btnGotoPhoto->setToolTip(tr("Photos"));
    m.btnGotoPhoto->setText(QString());
    m.btnGotoVideo->setToolTip(tr("Videos"));
    m.btnGotoVideo->setText(QString());
    m.label_Logo->setText(QString());
    // The label's style sheet goes through the same text function as the captions, so whatever
    // that returns must still be valid style sheet text. The source is the whole joined literal,
    // including the line break, and changing any part of it changes the string passed for lookup.
    m.label_Title->setStyleSheet(tr("font: 14px \"" QZ_FORMS_FAMILY "\";\ncolor:rgb(210,210,210);"));
    m.label_Title->setText(tr("Camera"));
    m.btn_Help->setToolTip(tr("Help"));
    m.btn_Help->setText(QString());
    m.btn_Minimize->setToolTip(tr("Minimize"));
    m.btn_Minimize->setText(QString());
    m.btn_Restore->setToolTip(tr("Restore"));
    m.btn_Restore->setText(QString());
    m.btn_Maxmize->setToolTip(tr("Full Screen"));
    m.btn_Maxmize->setText(QString());
    m.btn_Close->setToolTip(tr("Close"));
    m.btn_Close->setText(QString());
}
