// The tool panel, title bar and text input forms against their member tables.
#include "tests/forms/staged_forms.h"

#include <QDialog>

namespace {

using namespace formcheck;
using P = QSizePolicy;


// An equal minimum and maximum leaves a layout no room to stretch or shrink the widget, whatever
// its size policy says. The title bar relies on this: its window buttons have a Preferred policy
// and still stay at 33 by 25.
Props Sized(QSize size)
{
    return {{"minimumSize", size}, {"maximumSize", size}};
}

// Adds the Fixed policy to the pinned size, so both the policy and the limits are checked. It
// suits only widgets that have all three properties; those with a minimum alone, or with another
// policy, must list their values themselves.
Props Fixed(QSize size)
{
    return With({{"policy", Policy(P::Fixed, P::Fixed)}}, Sized(size));
}

// The panel is a column of three parts in verticalLayout_12: frame_top with the settings, size,
// mode and zoom buttons, frame_midControl with the two capture buttons, and a thin strip with the
// resize button. Each row refers only to parents and layouts from earlier rows, so the table reads
// from the outside in. The parent column names the widget that owns the child, not the layout
// holding it: btnTakeAPhoto is placed by verticalLayout_2, yet its parent is frame_midControl.
// Form is declared for FORM_MEMBER, as nothing else in the function uses it.
std::vector<Row<IToolbar>> ToolbarRows()
{
    using Form = IToolbar;
    // Shared by the two pairs of toggles. Qt applies autoExclusive among checkable buttons with
    // the same parent widget, so each pair needs a frame to itself: btnOriginal and btnFit in
    // frameSize, btnPhoto and btnVideo in frame111. With one common parent, choosing a size would
    // uncheck the mode. Each pair starts with one button checked, btnOriginal in the first and
    // btnVideo in the second, and a change to one starting state calls for a change to its
    // partner.
    const Props toggle = With(kFormFont, {{"policy", Policy(P::Preferred, P::Preferred)}, {"focusPolicy", Qt::NoFocus},
                                          {"checkable", true}, {"autoExclusive", true}, {"flat", true}, {"text", ""}});
    // Applied only to btnOriginal and btnPhoto, the upper button of each pair. The rows of btnFit
    // and btnVideo do not state these three properties, so nothing here says what values they have
    // there.
    const Props firstToggle{{"contextMenuPolicy", Qt::NoContextMenu}, {"autoDefault", false}, {"default", false}};
    // Common to btnTakeAPhoto and btnRecord. The size is held from below only: the minimum is 84
    // by 84 and the maximum is Qt's no-limit value, so Fixed(), which would also demand a maximum
    // of 84, does not fit. What sets the two apart is in their own rows: btnRecord is checkable
    // and has a style for its checked state, while btnTakeAPhoto is a plain push button. Both
    // start unchecked.
    const Props capture{{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(84, 84)},
                        {"maximumSize", QSize(kNoLimit, kNoLimit)}, {"text", ""}};
    // The heights in frame_top can be added up: the settings button takes 30, the size toggles 2 x
    // 28 = 56, the mode toggles 2 x 29 = 58 and the zoom button 32. With three gaps of 20 from
    // verticalLayout_3 that makes 236, under a top margin of 4. A taller button therefore pushes
    // the capture buttons down. The layouts in frameOffsetTop and frameOffsetBom must hold
    // nothing, which is what their count of 0 checks. At the bottom a spacer in place 1 pushes
    // btn_Resize to the right edge, and the strip's height of 13 equals the button's.
    return {
        {0, FORM_MEMBER(horizontalLayout), "QHBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(frame_rightpanel), "QFrame", "top", Item("horizontalLayout", 1),
         With(kPlainFrame, {{"policy", Policy(P::Fixed, P::Preferred)}, {"minimumSize", QSize(92, 0)}, {"styleSheet", ""}})},
        {2, FORM_MEMBER(verticalLayout_12), "QVBoxLayout", "frame_rightpanel", OwnLayout(),
         {{"spacing", 0}, {"margins", Margins(0, 4, 0, 0)}}},
        {3, FORM_MEMBER(horizontalLayout_3), "QHBoxLayout", nullptr, Item("verticalLayout_12", 1),
         {{"spacing", 0}, {"margins", Margins(0, 0, -1, -1)}}},
        {4, FORM_MEMBER(horizontalSpacer), "QSpacerItem", nullptr, Item("horizontalLayout_3", 1), kHorizontalSpacer},
        {5, FORM_MEMBER(frame_top), "QFrame", "frame_rightpanel", Item("horizontalLayout_3", 2), {{"layoutDirection", Qt::LeftToRight}}},
        {6, FORM_MEMBER(verticalLayout_3), "QVBoxLayout", "frame_top", OwnLayout(), {{"spacing", 20}, {"margins", Margins(0, 0, 0, 0)}}},
        {7, FORM_MEMBER(frameSetting), "QFrame", "frame_top", Item("verticalLayout_3", 1),
         {{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(57, 30)}}},
        {8, FORM_MEMBER(verticalLayout_5), "QVBoxLayout", "frameSetting", OwnLayout(), kNoSpacingNoMargin},
        {9, FORM_MEMBER(btnSetting), "QPushButton", "frameSetting", Item("verticalLayout_5", 1),
         With(Fixed(QSize(57, 30)), {{"iconSize", QSize(45, 45)}, {"flat", true}, {"toolTip", "Settings"}, {"text", ""},
                                     {"~styleSheet", "button setting/Setting_N.png"}})},
        {10, FORM_MEMBER(frameSize), "QFrame", "frame_top", Item("verticalLayout_3", 2),
         {{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(51, 0)}, {"maximumSize", QSize(51, kNoLimit)},
          {"~styleSheet", "photo_video_background.png"}}},
        {11, FORM_MEMBER(verticalLayout_8), "QVBoxLayout", "frameSize", OwnLayout(),
         With(kNoSpacingNoMargin, {{"sizeConstraint", QLayout::SetNoConstraint}})},
        {12, FORM_MEMBER(btnOriginal), "QPushButton", "frameSize", Item("verticalLayout_8", 1),
         With(With(toggle, firstToggle), {{"minimumSize", QSize(51, 28)}, {"maximumSize", QSize(51, 28)},
                                          {"checked", true}, {"toolTip", "Original size"},
                                          {"~styleSheet", "QPushButton:hover:!pressed:!checked"}})},
        {13, FORM_MEMBER(btnFit), "QPushButton", "frameSize", Item("verticalLayout_8", 2),
         With(toggle, {{"minimumSize", QSize(51, 28)}, {"maximumSize", QSize(51, 28)}, {"checked", false},
                       {"toolTip", "Fit to window"}, {"~styleSheet", "Fit to screen_roll.png"}})},
        {14, FORM_MEMBER(frameMode), "QFrame", "frame_top", Item("verticalLayout_3", 3), {{"layoutDirection", Qt::LeftToRight}}},
        {15, FORM_MEMBER(verticalLayout_4), "QVBoxLayout", "frameMode", OwnLayout(), kNoSpacingNoMargin},
        {16, FORM_MEMBER(frame111), "QFrame", "frameMode", Item("verticalLayout_4", 1),
         {{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(51, 0)}, {"maximumSize", QSize(51, kNoLimit)}}},
        {17, FORM_MEMBER(verticalLayout), "QVBoxLayout", "frame111", OwnLayout(),
         With(kNoSpacingNoMargin, {{"sizeConstraint", QLayout::SetNoConstraint}})},
        {18, FORM_MEMBER(btnPhoto), "QPushButton", "frame111", Item("verticalLayout", 1),
         With(With(toggle, firstToggle), {{"minimumSize", QSize(51, 29)}, {"maximumSize", QSize(51, 29)},
                                          {"checked", false}, {"toolTip", "Photo"}})},
        {19, FORM_MEMBER(btnVideo), "QPushButton", "frame111", Item("verticalLayout", 2),
         With(toggle, {{"minimumSize", QSize(51, 29)}, {"maximumSize", QSize(51, 29)}, {"checked", true}, {"toolTip", "Video"}})},
        {20, FORM_MEMBER(frameZoom), "QFrame", "frame_top", Item("verticalLayout_3", 4),
         {{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(32, 32)}}},
        {21, FORM_MEMBER(verticalLayout_7), "QVBoxLayout", "frameZoom", OwnLayout(), kNoSpacingNoMargin},
        {22, FORM_MEMBER(btn_Zoom), "QPushButton", "frameZoom", Item("verticalLayout_7", 1),
         With(Fixed(QSize(32, 32)), {{"focusPolicy", Qt::StrongFocus}, {"checkable", false}, {"autoExclusive", false},
                                     {"toolTip", "Zoom In/Out"}, {"text", ""}, {"~styleSheet", "zomm_in_normal.png) 3 3 3 3"}})},
        {23, FORM_MEMBER(frame_midControl), "QFrame", "frame_rightpanel", Item("verticalLayout_12", 2),
         With(kPlainFrame, {{"policy", Policy(P::Preferred, P::Preferred)}, {"minimumSize", QSize(0, 0)},
                            {"layoutDirection", Qt::LeftToRight}, {"lineWidth", 0},
                            {"~styleSheet", "QPushButton#btnTakeAPhoto:disabled"}})},
        {24, FORM_MEMBER(horizontalLayout_2), "QHBoxLayout", "frame_midControl", OwnLayout(),
         {{"spacing", 0}, {"margins", Margins(0, 0, 7, 0)}}},
        {25, FORM_MEMBER(verticalLayout_6), "QVBoxLayout", nullptr, Item("horizontalLayout_2", 1), {{"spacing", 0}}},
        {26, FORM_MEMBER(frameOffsetTop), "QFrame", "frame_midControl", Item("verticalLayout_6", 1),
         {{"policy", Policy(P::Preferred, P::Preferred)}, {"minimumSize", QSize(0, 1)}, {"maximumSize", QSize(kNoLimit, kNoLimit)}}},
        {27, FORM_MEMBER(verticalLayout_9), "QVBoxLayout", "frameOffsetTop", OwnLayout(), With(kNoSpacingNoMargin, {{"count", 0}})},
        {28, FORM_MEMBER(verticalSpacer), "QSpacerItem", nullptr, Item("verticalLayout_6", 2), kVerticalSpacer},
        {29, FORM_MEMBER(verticalLayout_2), "QVBoxLayout", nullptr, Item("verticalLayout_6", 3), {{"spacing", 0}}},
        {30, FORM_MEMBER(verticalSpacer_2), "QSpacerItem", nullptr, Item("verticalLayout_2", 1), kVerticalSpacer},
        {31, FORM_MEMBER(verticalSpacer_3), "QSpacerItem", nullptr, Item("verticalLayout_2", 2), kVerticalSpacer},
        {32, FORM_MEMBER(btnTakeAPhoto), "QPushButton", "frame_midControl", Item("verticalLayout_2", 3),
         With(With(capture, kFormFont), {{"styleSheet", ""}, {"checkable", false}, {"checked", false}, {"toolTip", "Take photo"}})},
        {33, FORM_MEMBER(btnRecord), "QPushButton", "frame_midControl", Item("verticalLayout_2", 4),
         With(capture, {{"checkable", true}, {"checked", false}, {"flat", false}, {"toolTip", "Record video"},
                        {"~styleSheet", "QPushButton:checked { border-image: url(:/WebCam/UI Resources/Camera/video_focus.png); }"}})},
        {34, FORM_MEMBER(frameOffsetBom), "QFrame", "frame_midControl", Item("verticalLayout_6", 4),
         {{"policy", Policy(P::Preferred, P::Preferred)}, {"minimumSize", QSize(0, 0)}, {"maximumSize", QSize(kNoLimit, kNoLimit)}}},
        {35, FORM_MEMBER(verticalLayout_10), "QVBoxLayout", "frameOffsetBom", OwnLayout(), With(kNoSpacingNoMargin, {{"count", 0}})},
        {36, FORM_MEMBER(horizontalFrame), "QFrame", "frame_rightpanel", Item("verticalLayout_12", 3),
         {{"minimumSize", QSize(0, 13)}, {"maximumSize", QSize(kNoLimit, 13)}}},
        {37, FORM_MEMBER(horizontalLayout_5), "QHBoxLayout", "horizontalFrame", OwnLayout(), kNoSpacingNoMargin},
        {38, FORM_MEMBER(horizontalSpacer_2), "QSpacerItem", nullptr, Item("horizontalLayout_5", 1), kHorizontalSpacer},
        {39, FORM_MEMBER(btn_Resize), "ResizePushButton", "horizontalFrame", Item("horizontalLayout_5", 2),
         With(Fixed(QSize(14, 13)), {{"cursorShape", int(Qt::SizeFDiagCursor)}, {"focusPolicy", Qt::NoFocus}, {"text", ""},
                                     {"toolTip", ""}})},
    };
}

// The bar has three parts side by side in horizontalLayout_5: the two buttons to photos and
// videos, then logo and title, then help and the window buttons. The stretch of 1, 0, 1 gives the
// spare width to the outer parts in equal shares and none to the middle, which keeps the title
// near the centre while neither side needs more than its share. Each outer part has an expanding
// spacer that takes up its extra width, so its buttons stay at the outer edge.
std::vector<Row<ITitlebarWidget>> TitlebarRows()
{
    using Form = ITitlebarWidget;
    // Used by the five buttons on the right. Only size, policy, focus and empty text are common;
    // tooltip and picture differ and are in each row. Qt::NoFocus means that a click on one of
    // them does not take the keyboard focus from the widget that has it.
    const Props windowButton = With(Sized(QSize(33, 25)), {{"policy", Policy(P::Preferred, P::Preferred)},
                                                           {"focusPolicy", Qt::NoFocus}, {"text", ""}});
    // Only a minimum size is stated, unlike the window buttons. autoExclusive is false, so, in
    // contrast to the toolbar's photo and video toggles, Qt does not keep this pair in step by
    // itself, and both start unchecked.
    const Props gotoButton{{"enabled", true}, {"minimumSize", QSize(32, 32)}, {"focusPolicy", Qt::NoFocus},
                           {"checked", false}, {"autoExclusive", false}, {"text", ""}};
    // The vertical sizes leave no slack: the form is held at a height of 60, and the margins of 14
    // above and below leave 32, exactly the minimum height of btnGotoPhoto and btnGotoVideo. A
    // larger margin or button would no longer fit. On the right, help and the four window buttons
    // need 5 x 33 = 165, and the right margin of 6 in horizontalLayout_10 sets help apart from the
    // rest, 171 in all. The spacers have size hints of their own, 197 by 20 and 143 by 19, so
    // kHorizontalSpacer is not used for them.
    return {
        {0, FORM_MEMBER(horizontalLayout), "QHBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(titleFrame), "QDragTitle", "top", Item("horizontalLayout", 1),
         {{"enabled", true}, {"policy", Policy(P::Preferred, P::Minimum)}, {"minimumSize", QSize(0, 32)},
          {"maximumSize", QSize(kNoLimit, kNoLimit)}}},
        {2, FORM_MEMBER(horizontalLayout_5), "QHBoxLayout", "titleFrame", OwnLayout(),
         {{"spacing", 0}, {"margins", Margins(14, 14, 14, 14)}, {"stretch", QVariantList{1, 0, 1}}}},
        {3, FORM_MEMBER(frame_Left), "QFrame", "titleFrame", Item("horizontalLayout_5", 1), kPlainFrame},
        {4, FORM_MEMBER(horizontalLayout_4), "QHBoxLayout", "frame_Left", OwnLayout(), kNoSpacingNoMargin},
        {5, FORM_MEMBER(frame_Source), "QFrame", "frame_Left", Item("horizontalLayout_4", 1), kPlainFrame},
        {6, FORM_MEMBER(horizontalLayout_7), "QHBoxLayout", "frame_Source", OwnLayout(), {{"margins", Margins(0, 0, 0, 0)}}},
        {7, FORM_MEMBER(btnGotoPhoto), "QPushButton", "frame_Source", Item("horizontalLayout_7", 1),
         With(gotoButton, {{"toolTip", "Photos"}, {"~styleSheet", "button sort/Photo_N.png"}})},
        {8, FORM_MEMBER(btnGotoVideo), "QPushButton", "frame_Source", Item("horizontalLayout_7", 2),
         With(gotoButton, {{"toolTip", "Videos"}, {"~styleSheet", "button sort/Video_D.png"}})},
        {9, FORM_MEMBER(horizontalSpacer), "QSpacerItem", nullptr, Item("horizontalLayout_7", 3),
         {{"sizeHint", QSize(197, 20)}, {"policy", Policy(P::Expanding, P::Minimum)}}},
        {10, FORM_MEMBER(frame_Middle), "QFrame", "titleFrame", Item("horizontalLayout_5", 2), kPlainFrame},
        {11, FORM_MEMBER(horizontalLayout_2), "QHBoxLayout", "frame_Middle", OwnLayout(), kNoSpacingNoMargin},
        {12, FORM_MEMBER(frame), "QFrame", "frame_Middle", Item("horizontalLayout_2", 1), kPlainFrame},
        {13, FORM_MEMBER(horizontalLayout_6), "QHBoxLayout", "frame", OwnLayout(), {{"spacing", 6}, {"margins", Margins(0, 0, 0, 0)}}},
        {14, FORM_MEMBER(label_Logo), "QLabel", "frame", Item("horizontalLayout_6", 1),
         With(Sized(QSize(26, 26)), {{"enabled", true}, {"text", ""}})},
        {15, FORM_MEMBER(frame_Title), "QFrame", "frame", Item("horizontalLayout_6", 2), kPlainFrame},
        {16, FORM_MEMBER(horizontalLayout_9), "QHBoxLayout", "frame_Title", OwnLayout(), {{"spacing", 0}, {"margins", Margins(6, 0, 0, 0)}}},
        {17, FORM_MEMBER(label_Title), "QLabel", "frame_Title", Item("horizontalLayout_9", 1),
         {{"text", "Camera"}, {"styleSheet", "font: 14px \"RudOviv-Orador\";\ncolor:rgb(210,210,210);"}}},
        {18, FORM_MEMBER(frame_Right), "QFrame", "titleFrame", Item("horizontalLayout_5", 3),
         With(kPlainFrame, {{"layoutDirection", Qt::LeftToRight}})},
        {19, FORM_MEMBER(horizontalLayout_3), "QHBoxLayout", "frame_Right", OwnLayout(), kNoSpacingNoMargin},
        {20, FORM_MEMBER(horizontalSpacer_2), "QSpacerItem", nullptr, Item("horizontalLayout_3", 1),
         {{"sizeHint", QSize(143, 19)}, {"policy", Policy(P::Expanding, P::Minimum)}}},
        {21, FORM_MEMBER(horizontalLayout_10), "QHBoxLayout", nullptr, Item("horizontalLayout_3", 2),
         {{"spacing", 0}, {"margins", Margins(0, -1, 6, -1)}}},
        {22, FORM_MEMBER(btn_Help), "QPushButton", "frame_Right", Item("horizontalLayout_10", 1),
         With(windowButton, {{"enabled", true}, {"toolTip", "Help"}, {"~styleSheet", "help/title_help_normal.png"}})},
        {23, FORM_MEMBER(frame_2), "QFrame", "frame_Right", Item("horizontalLayout_3", 3), kPlainFrame},
        {24, FORM_MEMBER(horizontalLayout_8), "QHBoxLayout", "frame_2", OwnLayout(), kNoSpacingNoMargin},
        {25, FORM_MEMBER(btn_Minimize), "QPushButton", "frame_2", Item("horizontalLayout_8", 1),
         With(windowButton, {{"toolTip", "Minimize"}, {"~styleSheet", "Minimize_R.png"}})},
        {26, FORM_MEMBER(btn_Restore), "QPushButton", "frame_2", Item("horizontalLayout_8", 2),
         With(windowButton, {{"toolTip", "Restore"}, {"~styleSheet", "Restore_D.png"}})},
        {27, FORM_MEMBER(btn_Maxmize), "QPushButton", "frame_2", Item("horizontalLayout_8", 3),
         With(windowButton, {{"toolTip", "Full Screen"}, {"~styleSheet", "Maxmize_N.png"}})},
        {28, FORM_MEMBER(btn_Close), "QPushButton", "frame_2", Item("horizontalLayout_8", 4),
         With(windowButton, {{"toolTip", "Close"}, {"~styleSheet", "Close_P.png"}})},
    };
}

// The form offers two editors in one stackedWidget: page 0 holds the multi-line txtEdBox and page
// 1 the single-line lnEdBox. Each page has its own Restore, Cancel and Done buttons, those on page
// 1 with a 2 at the end of the name, so a change to one set usually has a twin. The name label and
// the Previous and Next buttons sit above the stack and stay in view on both pages. Page positions
// count from 0, while Item positions count from 1.
std::vector<Row<ICTextInPutWidgetClass>> TextInputRows()
{
    using Form = ICTextInPutWidgetClass;
    // States a minimum of 100 by 32 and no maximum, so a caption that needs more than 100 can
    // still widen the button.
    const Props button{{"enabled", true}, {"minimumSize", QSize(100, 32)}, {"focusPolicy", Qt::NoFocus},
                       {"~styleSheet", "button letter/button1_normal.png"}};
    // For all the buttons but btnRestore, which takes the base set because its horizontal policy
    // is Minimum: it may grow beyond its size hint where the others keep to theirs. Its twin
    // btnRestore2 does have the fixed policy, so the two rows are not interchangeable.
    const Props fixedButton = With(button, {{"policy", Policy(P::Fixed, P::Fixed)}});
    // The spacers in places 1 and 3 of horizontalLayout_3 flank frame_5 and keep the editor
    // centred across the window. Vertically the space above is a fixed 96, while the spacer below
    // expands, so extra height goes under the editor. The editor column is at least 560 and at
    // most 600 wide; its top line of 33, a gap of 6 and the stack's minimum of 192 come to 231. In
    // frame_13 the width of 30 less a left margin of 15 leaves 15 for the 11 wide lbAttention.
    return {
        {0, FORM_MEMBER(verticalLayout_5), "QVBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(frame_12), "QFrame", "top", Item("verticalLayout_5", 1),
         With(kPlainFrame, {{"minimumSize", QSize(0, 50)}, {"~styleSheet", "text box/typing background.png"}})},
        {2, FORM_MEMBER(verticalLayout_4), "QVBoxLayout", "frame_12", OwnLayout(), kNoSpacingNoMargin},
        {3, FORM_MEMBER(verticalSpacer), "QSpacerItem", nullptr, Item("verticalLayout_4", 1),
         {{"sizeHint", QSize(17, 96)}, {"policy", Policy(P::Minimum, P::Fixed)}}},
        {4, FORM_MEMBER(horizontalLayout_3), "QHBoxLayout", nullptr, Item("verticalLayout_4", 2), {{"spacing", 0}}},
        {5, FORM_MEMBER(horizontalSpacer), "QSpacerItem", nullptr, Item("horizontalLayout_3", 1), kHorizontalSpacer},
        {6, FORM_MEMBER(frame_5), "QFrame", "frame_12", Item("horizontalLayout_3", 2), kPlainFrame},
        {7, FORM_MEMBER(horizontalLayout_2), "QHBoxLayout", "frame_5", OwnLayout(), kNoSpacingNoMargin},
        {8, FORM_MEMBER(frame_8), "QFrame", "frame_5", Item("horizontalLayout_2", 1), kPlainFrame},
        {9, FORM_MEMBER(verticalLayout_9), "QVBoxLayout", "frame_8", OwnLayout(), kNoSpacingNoMargin},
        {10, FORM_MEMBER(verticalSpacer_2), "QSpacerItem", nullptr, Item("verticalLayout_9", 1),
         {{"sizeHint", QSize(20, 38)}, {"policy", Policy(P::Minimum, P::Fixed)}}},
        {11, FORM_MEMBER(frame_13), "QFrame", "frame_8", Item("verticalLayout_9", 2),
         With(kPlainFrame, {{"minimumSize", QSize(30, 30)}, {"maximumSize", QSize(30, 30)}})},
        {12, FORM_MEMBER(verticalLayout_10), "QVBoxLayout", "frame_13", OwnLayout(), {{"margins", Margins(15, -1, 0, -1)}}},
        {13, FORM_MEMBER(lbAttention), "QLabel", "frame_13", Item("verticalLayout_10", 1),
         {{"enabled", true}, {"minimumSize", QSize(11, 11)}, {"maximumSize", QSize(11, 11)}, {"text", ""},
          {"~styleSheet", "QLabel:disabled"}}},
        {14, FORM_MEMBER(verticalSpacer_3), "QSpacerItem", nullptr, Item("verticalLayout_9", 3),
         {{"sizeHint", QSize(11, 189)}, {"policy", Policy(P::Minimum, P::Fixed)}}},
        {15, FORM_MEMBER(frame_4), "QFrame", "frame_5", Item("horizontalLayout_2", 2),
         With(kPlainFrame, {{"policy", Policy(P::MinimumExpanding, P::Fixed)}, {"minimumSize", QSize(560, 0)},
                            {"maximumSize", QSize(600, 600)}})},
        {16, FORM_MEMBER(verticalLayout), "QVBoxLayout", "frame_4", OwnLayout(), {{"spacing", 6}, {"margins", Margins(0, 0, 0, 0)}}},
        {17, FORM_MEMBER(frame), "QFrame", "frame_4", Item("verticalLayout", 1),
         With(kPlainFrame, {{"policy", Policy(P::MinimumExpanding, P::Fixed)}, {"minimumSize", QSize(560, 33)},
                            {"maximumSize", QSize(600, 33)}})},
        {18, FORM_MEMBER(horizontalLayout), "QHBoxLayout", "frame", OwnLayout(), {{"margins", Margins(0, 0, 0, 0)}}},
        {19, FORM_MEMBER(lbEdBoxName), "QLabel", "frame", Item("horizontalLayout", 1),
         {{"policy", Policy(P::Preferred, P::Preferred)}, {"minimumSize", QSize(200, 32)}, {"text", "xxxxxxx"}}},
        {20, FORM_MEMBER(horizontalSpacer_2), "QSpacerItem", nullptr, Item("horizontalLayout", 2), kHorizontalSpacer},
        {21, FORM_MEMBER(btnPreviousEditBox), "QPushButton", "frame", Item("horizontalLayout", 3),
         With(fixedButton, {{"text", "Previous"}})},
        {22, FORM_MEMBER(btnNextEditBox), "QPushButton", "frame", Item("horizontalLayout", 4), With(fixedButton, {{"text", "Next"}})},
        {23, FORM_MEMBER(stackedWidget), "QStackedWidget", "frame_4", Item("verticalLayout", 2),
         {{"minimumSize", QSize(0, 192)}, {"count", 2}, {"currentIndex", 0}}},
        {24, FORM_MEMBER(textEditPage), "QWidget", "stackedWidget", Page("stackedWidget", 0), {}},
        {25, FORM_MEMBER(verticalLayout_6), "QVBoxLayout", "textEditPage", OwnLayout(), {{"spacing", 6}, {"margins", Margins(0, 0, 0, 0)}}},
        {26, FORM_MEMBER(frame_6), "QFrame", "textEditPage", Item("verticalLayout_6", 1),
         With(kPlainFrame, {{"policy", Policy(P::Preferred, P::Preferred)}, {"minimumSize", QSize(0, 57)},
                            {"maximumSize", QSize(600, 57)}, {"styleSheet", ""}})},
        {27, FORM_MEMBER(horizontalLayout_5), "QHBoxLayout", "frame_6", OwnLayout(), kNoSpacingNoMargin},
        {28, FORM_MEMBER(txtEdBox), "QTextEdit", "frame_6", Item("horizontalLayout_5", 1),
         {{"frameShape", QFrame::NoFrame}, {"horizontalScrollBarPolicy", Qt::ScrollBarAlwaysOff},
          {"~styleSheet", "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"}}},
        {29, FORM_MEMBER(frame_10), "QFrame", "textEditPage", Item("verticalLayout_6", 2), With(kPlainFrame, {{"minimumSize", QSize(0, 32)}})},
        {30, FORM_MEMBER(horizontalLayout_6), "QHBoxLayout", "frame_10", OwnLayout(), {{"spacing", 6}, {"margins", Margins(0, 0, 0, 0)}}},
        {31, FORM_MEMBER(btnRestore), "QPushButton", "frame_10", Item("horizontalLayout_6", 1),
         With(button, {{"policy", Policy(P::Minimum, P::Fixed)}, {"text", "Restore"}})},
        {32, FORM_MEMBER(horizontalSpacer_3), "QSpacerItem", nullptr, Item("horizontalLayout_6", 2), kHorizontalSpacer},
        {33, FORM_MEMBER(btnCancel), "QPushButton", "frame_10", Item("horizontalLayout_6", 3), With(fixedButton, {{"text", "Cancel"}})},
        {34, FORM_MEMBER(btnDone), "QPushButton", "frame_10", Item("horizontalLayout_6", 4), With(fixedButton, {{"text", "Done"}})},
        {35, FORM_MEMBER(verticalSpacer_4), "QSpacerItem", nullptr, Item("verticalLayout_6", 3), kVerticalSpacer},
        {36, FORM_MEMBER(lineEditPage), "QWidget", "stackedWidget", Page("stackedWidget", 1), {}},
        {37, FORM_MEMBER(verticalLayout_7), "QVBoxLayout", "lineEditPage", OwnLayout(), kNoSpacingNoMargin},
        {38, FORM_MEMBER(frame_7), "QFrame", "lineEditPage", Item("verticalLayout_7", 1), kPlainFrame},
        {39, FORM_MEMBER(verticalLayout_8), "QVBoxLayout", "frame_7", OwnLayout(), {{"spacing", 6}, {"margins", Margins(0, 0, 0, 0)}}},
        {40, FORM_MEMBER(frame_2), "QFrame", "frame_7", Item("verticalLayout_8", 1),
         With(kPlainFrame, {{"minimumSize", QSize(0, 32)}, {"maximumSize", QSize(kNoLimit, 32)}, {"~styleSheet", "text box/text_box1.png"}})},
        {41, FORM_MEMBER(horizontalLayout_4), "QHBoxLayout", "frame_2", OwnLayout(), {{"spacing", 2}, {"margins", Margins(0, 0, 4, 0)}}},
        {42, FORM_MEMBER(lnEdBox), "QLineEdit", "frame_2", Item("horizontalLayout_4", 1),
         {{"minimumSize", QSize(0, 32)}, {"maximumSize", QSize(kNoLimit, 32)}, {"frame", false}}},
        {43, FORM_MEMBER(frame_11), "QFrame", "frame_7", Item("verticalLayout_8", 2), With(kPlainFrame, {{"minimumSize", QSize(0, 34)}})},
        {44, FORM_MEMBER(horizontalLayout_7), "QHBoxLayout", "frame_11", OwnLayout(), {{"spacing", 6}, {"margins", Margins(0, 0, 0, 0)}}},
        {45, FORM_MEMBER(btnRestore2), "QPushButton", "frame_11", Item("horizontalLayout_7", 1),
         With(fixedButton, {{"text", "Restore"}, {"~styleSheet", "QPushButton { padding: 0 10 0 10;"}})},
        {46, FORM_MEMBER(horizontalSpacer_4), "QSpacerItem", nullptr, Item("horizontalLayout_7", 2), kHorizontalSpacer},
        {47, FORM_MEMBER(btnCancel2), "QPushButton", "frame_11", Item("horizontalLayout_7", 3), With(fixedButton, {{"text", "Cancel"}})},
        {48, FORM_MEMBER(btnDone2), "QPushButton", "frame_11", Item("horizontalLayout_7", 4), With(fixedButton, {{"text", "Done"}})},
        {49, FORM_MEMBER(verticalSpacer_5), "QSpacerItem", nullptr, Item("verticalLayout_8", 3),
         {{"sizeHint", QSize(20, 155)}, {"policy", Policy(P::Minimum, P::Expanding)}}},
        {50, FORM_MEMBER(horizontalSpacer_5), "QSpacerItem", nullptr, Item("horizontalLayout_3", 3), kHorizontalSpacer},
        {51, FORM_MEMBER(verticalSpacer_6), "QSpacerItem", nullptr, Item("verticalLayout_4", 3),
         {{"sizeHint", QSize(20, 173)}, {"policy", Policy(P::Minimum, P::Expanding)}}},
    };
}

}  // namespace

TEST(FormTables, Toolbar)
{
    // The width is pinned at 95 by equal limits, while the height of 428 is only the starting size
    // and may change, since no height limit applies. The table has 40 rows, 0 to 39, and the count
    // passed is 42, the same difference of two as in the other form tables; a new member must
    // raise it along with the rows.
    stagedforms::CheckFormTable(&IUIFactory::createToolbar,
                                {{"objectName", "Toolbar"}, {"size", QSize(95, 428)},
                                 {"policy", Policy(P::Fixed, P::Preferred)}, {"minimumSize", QSize(95, 0)},
                                 {"maximumSize", QSize(95, kNoLimit)}, {"windowTitle", "Form"}},
                                ToolbarRows(), 42);
}

TEST(FormTables, TitlebarWidget)
{
    // The reverse of the toolbar: here the height is pinned, at 60, and the width of 708 is only
    // the starting value. The 29 rows go with a count of 31.
    stagedforms::CheckFormTable(&IUIFactory::createTitlebarWidget,
                                {{"objectName", "TitlebarWidget"}, {"size", QSize(708, 60)},
                                 {"policy", Policy(P::Preferred, P::Fixed)}, {"minimumSize", QSize(0, 60)},
                                 {"maximumSize", QSize(kNoLimit, 60)}, {"windowTitle", "TitleBar"}},
                                TitlebarRows(), 31);
}

TEST(FormTables, CTextInPutWidgetClass)
{
    // QDialog is given as the second type argument, and C++ then requires the first to be written
    // out as well; the other form tables leave both to deduction or defaults. Neither a policy nor
    // size limits are listed for the top widget, so 592 by 1024 is checked only as its size after
    // setup. The 52 rows go with a count of 54.
    stagedforms::CheckFormTable<ICTextInPutWidgetClass, QDialog>(
        &IUIFactory::createCTextInPutWidgetClass,
        {{"objectName", "CTextInPutWidgetClass"}, {"size", QSize(592, 1024)}, {"windowTitle", "CTextInPutWidget"}},
        TextInputRows(), 54);
}
