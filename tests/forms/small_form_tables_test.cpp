// The pop-up, badge, full-screen, home, capture panel, capture button, camera page and zoom forms against
// their member tables.
#include "tests/forms/staged_forms.h"

namespace {

using namespace formcheck;
using P = QSizePolicy;

// Base for the right-aligned labels that FrameDetailRows and RecordDetailRows expect to be empty
// after building. The explicit left-to-right direction belongs with the alignment, because Qt
// mirrors AlignRight in a right-to-left widget and the text would move to the other side.
// labelTime of FrameDetailRows is centred and does not start from this base.
const Props kLineLabel = With(kFormFont, {{"layoutDirection", Qt::LeftToRight},
                                          {"alignment", Align(Qt::AlignRight | Qt::AlignVCenter)},
                                          {"text", ""}});

// Each row holds a running number from 0, the member, its class, its parent widget, its place in a
// layout and its properties. Spacers and nested layouts have nullptr as the parent, since a spacer
// is no QObject and a nested layout belongs to its outer layout instead of a widget. Rows run
// depth first, so the number and the place differ: verticalSpacer_2 is row 13 but item 4 of
// verticalLayout_2.
std::vector<Row<IFirstPopup>> FirstPopupRows()
{
    using Form = IFirstPopup;
    // Common to both GPS buttons. autoExclusive works among checkable siblings of one parent, here
    // horizontalFrame, so checking one clears the other, and the rows start with btnGPSOn checked.
    // Two minimum widths of 75 make up the frame's minimum of 150, and equal height limits hold
    // each button at 32.
    const Props toggle = With(kFormFont, {{"minimumSize", QSize(75, 32)}, {"maximumSize", QSize(kNoLimit, 32)},
                                          {"focusPolicy", Qt::StrongFocus}, {"checkable", true},
                                          {"autoExclusive", true}, {"flat", true}});
    // Places count from 1 within each layout. horizontalSpacer and horizontalSpacer_2 take places
    // 1 and 4 around label_3 and horizontalFrame, while btnClose has a spacer only before it, so a
    // changed place moves the controls even though the members themselves stay the same.
    return {
        {0, FORM_MEMBER(verticalLayout), "QVBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(firstFrame), "QFrame", "top", Item("verticalLayout", 1), {{"~styleSheet", "QFrame#firstFrame"}}},
        {2, FORM_MEMBER(verticalLayout_2), "QVBoxLayout", "firstFrame", OwnLayout(), {{"margins", Margins(9, 9, 9, 9)}}},
        {3, FORM_MEMBER(label), "QLabel", "firstFrame", Item("verticalLayout_2", 1),
         With(kFormFont, {{"lineWidth", 0}, {"alignment", Align(Qt::AlignHCenter | Qt::AlignVCenter)},
                          {"text", "Welcome to DU Zuzere. \nThe embedded GPS module can tag your photos and videos "
                                   "with location information.\nWould you like to turn it on?"}})},
        {4, FORM_MEMBER(verticalSpacer), "QSpacerItem", nullptr, Item("verticalLayout_2", 2), kVerticalSpacer},
        {5, FORM_MEMBER(horizontalLayout), "QHBoxLayout", nullptr, Item("verticalLayout_2", 3), {}},
        {6, FORM_MEMBER(horizontalSpacer), "QSpacerItem", nullptr, Item("horizontalLayout", 1), kHorizontalSpacer},
        {7, FORM_MEMBER(label_3), "QLabel", "firstFrame", Item("horizontalLayout", 2),
         With(kFormFont, {{"alignment", Align(Qt::AlignRight | Qt::AlignVCenter)}, {"text", "GPS (Geo-tagging):"}})},
        {8, FORM_MEMBER(horizontalFrame), "QFrame", "firstFrame", Item("horizontalLayout", 3),
         {{"policy", Policy(P::Preferred, P::Fixed)}, {"minimumSize", QSize(150, 34)}}},
        {9, FORM_MEMBER(horizontalLayout_3), "QHBoxLayout", "horizontalFrame", OwnLayout(), kNoSpacingNoMargin},
        {10, FORM_MEMBER(btnGPSOff), "QPushButton", "horizontalFrame", Item("horizontalLayout_3", 1),
         With(toggle, {{"checked", false}, {"text", "Off"}, {"~styleSheet", "on off/1off_normal.png"}})},
        {11, FORM_MEMBER(btnGPSOn), "QPushButton", "horizontalFrame", Item("horizontalLayout_3", 2),
         With(toggle, {{"checked", true}, {"text", "On"}, {"~styleSheet", "on off/1on_normal.png"}})},
        {12, FORM_MEMBER(horizontalSpacer_2), "QSpacerItem", nullptr, Item("horizontalLayout", 4), kHorizontalSpacer},
        {13, FORM_MEMBER(verticalSpacer_2), "QSpacerItem", nullptr, Item("verticalLayout_2", 4), kVerticalSpacer},
        {14, FORM_MEMBER(horizontalLayout_2), "QHBoxLayout", nullptr, Item("verticalLayout_2", 5), {}},
        {15, FORM_MEMBER(horizontalSpacer_3), "QSpacerItem", nullptr, Item("horizontalLayout_2", 1), kHorizontalSpacer},
        {16, FORM_MEMBER(btnClose), "QPushButton", "firstFrame", Item("horizontalLayout_2", 2),
         With(kFormFont, {{"policy", Policy(P::Preferred, P::Fixed)}, {"minimumSize", QSize(127, 32)},
                          {"maximumSize", QSize(kNoLimit, kNoLimit)}, {"focusPolicy", Qt::NoFocus},
                          {"checkable", false}, {"autoExclusive", false}, {"autoDefault", true}, {"flat", true},
                          {"text", "OK"}})},
    };
}

// Equal minimum and maximum sizes hold the frame at exactly 50 by 35, although the top widget of
// the same form may grow to a width of 80.
std::vector<Row<IGreenTipsWidgetClass>> GreenTipsRows()
{
    using Form = IGreenTipsWidgetClass;
    // The label's minimum and maximum widths agree at 50, while its height may lie between 0 and
    // 35. With AlignTop the text hangs from the upper end of the label, which the layout's top
    // margin of 6 pushes down inside the frame.
    return {
        {0, FORM_MEMBER(verticalLayout_2), "QVBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(frame), "QFrame", "top", Item("verticalLayout_2", 1),
         {{"minimumSize", QSize(50, 35)}, {"maximumSize", QSize(50, 35)}, {"frameShadow", QFrame::Raised},
          {"~styleSheet", "Icon Button/import_export_status.png"}}},
        {2, FORM_MEMBER(verticalLayout), "QVBoxLayout", "frame", OwnLayout(), {{"spacing", 0}, {"margins", Margins(0, 6, 0, 0)}}},
        {3, FORM_MEMBER(label), "QLabel", "frame", Item("verticalLayout", 1),
         {{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(50, 0)}, {"maximumSize", QSize(50, 35)},
          {"font.family", kFamily}, {"font.pointSize", 9}, {"alignment", Align(Qt::AlignHCenter | Qt::AlignTop)},
          {"text", "100"}}},
    };
}

// The full-screen window and the camera page share their members.
template <class Form>
std::vector<Row<Form>> VideoAreaRows()
{
    // The rows are typed by their interface, so one list is instantiated once for each of the two,
    // and an edit here changes what both tests expect. The sheet on homeFrame reaches its child
    // frame_bottom through the #frame_bottom selector, while videoframe carries a sheet of its
    // own. A count of 0 requires the innermost layout to be empty after building, and
    // SetNoConstraint keeps that layout from imposing size limits on videoframe, whose minimum
    // width of 150 is set directly.
    return {
        {0, FORM_MEMBER(verticalLayout_2), "QVBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(homeFrame), "QFrame", "top", Item("verticalLayout_2", 1),
         {{"~styleSheet", "QFrame#frame_bottom { background-color: rgb(0, 0, 0); }"}}},
        {2, FORM_MEMBER(verticalLayout_3), "QVBoxLayout", "homeFrame", OwnLayout(), kNoSpacingNoMargin},
        {3, FORM_MEMBER(frame_bottom), "QFrame", "homeFrame", Item("verticalLayout_3", 1),
         {{"frameShape", QFrame::NoFrame}, {"frameShadow", QFrame::Plain}}},
        {4, FORM_MEMBER(horizontalLayout_12), "QHBoxLayout", "frame_bottom", OwnLayout(), kNoSpacingNoMargin},
        {5, FORM_MEMBER(videoframe), "QFrame", "frame_bottom", Item("horizontalLayout_12", 1),
         {{"minimumSize", QSize(150, 0)}, {"styleSheet", "background-color: rgb(0, 0, 0);"}}},
        {6, FORM_MEMBER(verticalLayout_5), "QVBoxLayout", "videoframe", OwnLayout(),
         With(kNoSpacingNoMargin, {{"sizeConstraint", QLayout::SetNoConstraint}, {"count", 0}})},
    };
}

// layoutWidget sits in no layout, so only its own geometry places it, which is why this table
// lists a geometry. It covers 251 of the form's 252 pixels in width and the full height of 26, and
// it does not follow when the form is resized.
std::vector<Row<IExitFullButton>> ExitFullButtonRows()
{
    using Form = IExitFullButton;
    // The two policies decide who gets spare width: labelDetail1 is Expanding and takes it,
    // labelDetail2 is Minimum. As the first text is right-aligned, it ends next to the second one
    // however wide the row is, and the two read as one line in two colours.
    return {
        {0, FORM_MEMBER(layoutWidget), "QWidget", "top", NoLayout(), {{"geometry", QRect(0, 0, 251, 26)}}},
        {1, FORM_MEMBER(horizontalLayout_2), "QHBoxLayout", "layoutWidget", OwnLayout(), {{"margins", Margins(0, 0, 0, 0)}}},
        {2, FORM_MEMBER(labelDetail1), "QLabel", "layoutWidget", Item("horizontalLayout_2", 1),
         With(kFormFont, {{"policy", Policy(P::Expanding, P::Preferred)},
                          {"alignment", Align(Qt::AlignRight | Qt::AlignVCenter)}, {"text", ""},
                          {"~styleSheet", "color: rgb(0, 138, 255)"}})},
        {3, FORM_MEMBER(labelDetail2), "QLabel", "layoutWidget", Item("horizontalLayout_2", 2),
         With(kFormFont, {{"policy", Policy(P::Minimum, P::Preferred)}, {"text", ""},
                          {"~styleSheet", "color: rgb(190, 190, 190)"}})},
    };
}

// The form's height comes from its parts: a button fixed at 30 plus the bottom margin of 13 gives
// the 43 that the test expects as both height and maximum height.
std::vector<Row<IGotoHome>> GotoHomeRows()
{
    using Form = IGotoHome;
    // The button shows no text, so the tool tip is the only wording the row can check. Its width
    // is fixed at 57, which leaves 35 of the form's starting width of 92 to the spacer.
    return {
        {0, FORM_MEMBER(horizontalLayout), "QHBoxLayout", "top", OwnLayout(), {{"spacing", 0}, {"margins", Margins(0, 0, 0, 13)}}},
        {1, FORM_MEMBER(btn_Home), "QPushButton", "top", Item("horizontalLayout", 1),
         {{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(57, 30)}, {"maximumSize", QSize(57, 30)},
          {"cursorShape", int(Qt::ArrowCursor)}, {"focusPolicy", Qt::NoFocus}, {"text", ""}, {"toolTip", "Home"}}},
        {2, FORM_MEMBER(horizontalSpacer), "QSpacerItem", nullptr, Item("horizontalLayout", 2), kHorizontalSpacer},
    };
}

// Three labels stacked in one frame, whose margins of 15 leave 151 of the form's 181 pixels for
// them.
std::vector<Row<IFrameDetail>> FrameDetailRows()
{
    using Form = IFrameDetail;
    // labelTime lists its family, size and weight itself instead of extending the shared font
    // properties, because its 50 points differ from the other labels. The first two labels add
    // only what goes beyond kLineLabel.
    return {
        {0, FORM_MEMBER(verticalLayout), "QVBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(Frame), "QFrame", "top", Item("verticalLayout", 1), {{"policy", Policy(P::Preferred, P::Fixed)}}},
        {2, FORM_MEMBER(verticalLayout_3), "QVBoxLayout", "Frame", OwnLayout(), {{"margins", Margins(15, 15, 15, 15)}}},
        {3, FORM_MEMBER(labelTitle), "QLabel", "Frame", Item("verticalLayout_3", 1),
         With(kLineLabel, {{"policy", Policy(P::Preferred, P::Preferred)}, {"lineWidth", 0}, {"scaledContents", false}})},
        {4, FORM_MEMBER(labelDetail), "QLabel", "Frame", Item("verticalLayout_3", 2), With(kLineLabel, {{"lineWidth", 0}})},
        {5, FORM_MEMBER(labelTime), "QLabel", "Frame", Item("verticalLayout_3", 3),
         {{"policy", Policy(P::Preferred, P::Preferred)}, {"font.family", kFamily}, {"font.pointSize", 50},
          {"font.weight", 50}, {"alignment", Align(Qt::AlignHCenter | Qt::AlignVCenter)}, {"text", ""}}},
    };
}

// The spacer at place 2 separates labelTitle from the lines below it, so height added to the frame
// can open up between the title and the details and need not stretch the labels.
std::vector<Row<IRecordDetail>> RecordDetailRows()
{
    using Form = IRecordDetail;
    // labelDetail2_1 gets its blue through the palette, in three roles with the same value; a
    // QLabel draws its text with WindowText by default. ExitFullButtonRows expects the same
    // colour, 0, 138, 255, from a style sheet instead. The Expanding and Minimum policies split
    // the row's width as they do there.
    return {
        {0, FORM_MEMBER(verticalLayout), "QVBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(RecordFrame), "QFrame", "top", Item("verticalLayout", 1), {}},
        {2, FORM_MEMBER(verticalLayout_3), "QVBoxLayout", "RecordFrame", OwnLayout(), {{"margins", Margins(15, 15, 15, 15)}}},
        {3, FORM_MEMBER(labelTitle), "QLabel", "RecordFrame", Item("verticalLayout_3", 1), kLineLabel},
        {4, FORM_MEMBER(verticalSpacer), "QSpacerItem", nullptr, Item("verticalLayout_3", 2), kVerticalSpacer},
        {5, FORM_MEMBER(labelDetail1), "QLabel", "RecordFrame", Item("verticalLayout_3", 3), kLineLabel},
        {6, FORM_MEMBER(horizontalLayout_2), "QHBoxLayout", nullptr, Item("verticalLayout_3", 4), {{"spacing", 0}}},
        {7, FORM_MEMBER(labelDetail2_1), "QLabel", "RecordFrame", Item("horizontalLayout_2", 1),
         With(kLineLabel, {{"policy", Policy(P::Expanding, P::Preferred)},
                           {"palette.WindowText", QColor(0, 138, 255)}, {"palette.Text", QColor(0, 138, 255)},
                           {"palette.ButtonText", QColor(0, 138, 255)}})},
        {8, FORM_MEMBER(labelDetail2_2), "QLabel", "RecordFrame", Item("horizontalLayout_2", 2),
         With(kLineLabel, {{"policy", Policy(P::Minimum, P::Preferred)}})},
    };
}

// Two groups stand one above the other: the capture buttons in verticalLayout_3 and the mode
// buttons in frame111. The buttons of the first group are children of rightFrame, because the
// layouts around them are nested ones and own no widgets.
std::vector<Row<IRecSnapForm>> RecSnapFormRows()
{
    using Form = IRecSnapForm;
    // Shared by btnTakeAPhoto and btnRecord, which differ in checkable: a photo is a single press,
    // while the record button can stay down.
    const Props capture{{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(84, 84)}, {"maximumSize", QSize(84, 84)},
                        {"text", ""}};
    // Shared by btnPhoto and btnVideo. Both have frame111 as their parent, so autoExclusive makes
    // them a pair in which checking one clears the other; the rows start with btnVideo checked.
    // Their width of 52 equals the fixed width of that frame.
    const Props toggle = With(kFormFont, {{"minimumSize", QSize(52, 43)}, {"maximumSize", QSize(52, 43)},
                                          {"focusPolicy", Qt::NoFocus}, {"contextMenuPolicy", Qt::NoContextMenu},
                                          {"checkable", true}, {"autoExclusive", true}, {"flat", true}, {"text", ""}});
    // The fixed heights nearly fill the form: 84 + 84 for the capture buttons, 30 below them, 43 +
    // 43 for the mode buttons and 13 at the bottom make 297 of 302, so only 5 remain for the
    // spacer. A larger button or margin needs a taller form. A margin of -1 is a side that was not
    // set, which in a nested Qt layout counts as 0.
    return {
        {0, FORM_MEMBER(verticalLayout), "QVBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(rightFrame), "QFrame", "top", Item("verticalLayout", 1), {}},
        {2, FORM_MEMBER(verticalLayout_6), "QVBoxLayout", "rightFrame", OwnLayout(), {{"spacing", 0}, {"margins", Margins(0, 0, 0, 13)}}},
        {3, FORM_MEMBER(horizontalLayout), "QHBoxLayout", nullptr, Item("verticalLayout_6", 1), {{"spacing", 0}}},
        {4, FORM_MEMBER(verticalLayout_3), "QVBoxLayout", nullptr, Item("horizontalLayout", 1),
         {{"spacing", 0}, {"margins", Margins(-1, -1, -1, 30)}}},
        {5, FORM_MEMBER(verticalSpacer), "QSpacerItem", nullptr, Item("verticalLayout_3", 1), kVerticalSpacer},
        {6, FORM_MEMBER(btnTakeAPhoto), "QPushButton", "rightFrame", Item("verticalLayout_3", 2),
         With(capture, {{"checkable", false}, {"checked", false}, {"toolTip", "Take photo"}, {"font.family", kFamily},
                        {"palette.ButtonText", QColor(Qt::white)}, {"palette.Button", QColor(255, 255, 255, 0)},
                        {"palette.Window", QColor(255, 255, 255, 0)}})},
        {7, FORM_MEMBER(btnRecord), "QPushButton", "rightFrame", Item("verticalLayout_3", 3),
         With(capture, {{"checkable", true}, {"checked", false}, {"toolTip", "Record video"}})},
        {8, FORM_MEMBER(horizontalLayout_2), "QHBoxLayout", nullptr, Item("verticalLayout_6", 2), {{"spacing", 0}}},
        {9, FORM_MEMBER(frame111), "QFrame", "rightFrame", Item("horizontalLayout_2", 1),
         {{"minimumSize", QSize(52, 0)}, {"maximumSize", QSize(52, kNoLimit)}}},
        {10, FORM_MEMBER(verticalLayout_2), "QVBoxLayout", "frame111", OwnLayout(),
         With(kNoSpacingNoMargin, {{"sizeConstraint", QLayout::SetNoConstraint}})},
        {11, FORM_MEMBER(btnPhoto), "QPushButton", "frame111", Item("verticalLayout_2", 1),
         With(toggle, {{"checked", false}, {"autoDefault", false}, {"default", false}, {"toolTip", "Photo"}})},
        {12, FORM_MEMBER(btnVideo), "QPushButton", "frame111", Item("verticalLayout_2", 2),
         With(toggle, {{"checked", true}, {"toolTip", "Video"}})},
    };
}

// The frame is fixed at 50 by 173. The margins of 5 and 6 around the slider leave 162 of that
// height, well above the slider's minimum of 120.
std::vector<Row<IPhotoVerticalScalerClass>> ZoomRows()
{
    using Form = IPhotoVerticalScalerClass;
    // The class must be QNoPageSlider although the getter hands out a plain QSlider pointer, so a
    // form built with the standard slider fails here. The range 0 to 9 and the page step of 5 are
    // also what the click test in widgets_test.cpp counts on: change them together.
    return {
        {0, FORM_MEMBER(horizontalLayout_3), "QHBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(frame), "QFrame", "top", Item("horizontalLayout_3", 1),
         {{"policy", Policy(P::Fixed, P::Fixed)}, {"minimumSize", QSize(50, 173)}, {"maximumSize", QSize(50, 173)},
          {"frameShape", QFrame::NoFrame}, {"frameShadow", QFrame::Plain}}},
        {2, FORM_MEMBER(verticalLayout), "QVBoxLayout", "frame", OwnLayout(), kNoSpacingNoMargin},
        {3, FORM_MEMBER(verticalLayout_4), "QVBoxLayout", nullptr, Item("verticalLayout", 1), {{"margins", Margins(-1, 5, -1, 6)}}},
        {4, FORM_MEMBER(verticalSlider), "QNoPageSlider", "frame", Item("verticalLayout_4", 1),
         {{"policy", Policy(P::Minimum, P::Minimum)}, {"minimumSize", QSize(0, 120)}, {"focusPolicy", Qt::StrongFocus},
          {"minimum", 0}, {"maximum", 9}, {"singleStep", 1}, {"pageStep", 5}, {"value", 0},
          {"orientation", Qt::Vertical}, {"~styleSheet", "QSlider::add-page:vertical"}}},
    };
}

}  // namespace

// The rows are made before the form exists and serve twice: first to see that the members are
// unset, then to check them once setupUi has run. The top widget is a plain QWidget even though
// the title says Dialog.
TEST(FormTables, FirstPopup)
{
    // The last argument is two more than the number of rows, here 19 for 17, and the other tests
    // in this file keep the same relation. When a row is added or removed, look at this number
    // too.
    stagedforms::CheckFormTable(&IUIFactory::createFirstPopup,
                                {{"objectName", "FirstPopup"}, {"size", QSize(637, 260)}, {"windowTitle", "Dialog"}},
                                FirstPopupRows(), 19);
}

TEST(FormTables, GreenTipsWidgetClass)
{
    // The height is pinned to 35 by equal limits, and only the width may vary, from 50 to 80.
    stagedforms::CheckFormTable(&IUIFactory::createGreenTipsWidgetClass,
                                {{"objectName", "GreenTipsWidgetClass"}, {"enabled", true}, {"size", QSize(50, 35)},
                                 {"minimumSize", QSize(50, 35)}, {"maximumSize", QSize(80, 35)}, {"windowTitle", "Form"}},
                                GreenTipsRows(), 6);
}

TEST(FormTables, FullScreenWnd)
{
    // Only the properties of the top widget are particular to this form; the rows are the ones the
    // WebCamWidgetClass test uses, instantiated for another interface.
    stagedforms::CheckFormTable(&IUIFactory::createFullScreenWnd,
                                {{"objectName", "FullScreenWnd"}, {"size", QSize(153, 87)}, {"windowTitle", "Form"}},
                                VideoAreaRows<IFullScreenWnd>(), 9);
}

TEST(FormTables, ExitFullButton)
{
    // A sheet under ~styleSheet is given by a telling piece, here the font size, whereas
    // videoframe lists a whole declaration under styleSheet.
    stagedforms::CheckFormTable(&IUIFactory::createExitFullButton,
                                {{"objectName", "ExitFullButton"}, {"size", QSize(252, 26)},
                                 {"layoutDirection", Qt::LeftToRight}, {"autoFillBackground", false},
                                 {"~styleSheet", "font: 20px"}, {"windowTitle", "Form"}},
                                ExitFullButtonRows(), 6);
}

TEST(FormTables, GotoHome)
{
    // Only the height is limited, to the 43 that the button and the margin add up to; the width is
    // free to grow and the spacer takes it up.
    stagedforms::CheckFormTable(&IUIFactory::createGotoHome,
                                {{"objectName", "GotoHome"}, {"size", QSize(92, 43)},
                                 {"policy", Policy(P::Preferred, P::Fixed)}, {"maximumSize", QSize(kNoLimit, 43)},
                                 {"windowTitle", "ToolBar"}},
                                GotoHomeRows(), 5);
}

TEST(FormTables, FrameDetail)
{
    // Verdana is the font of the top widget. In Qt a child inherits its parent's font only where
    // it sets none itself, so labelTime keeps the family and size of its own row. The sheet piece
    // covers the picture's name together with the four numbers behind it, so a change to either
    // shows up.
    stagedforms::CheckFormTable(&IUIFactory::createFrameDetail,
                                {{"objectName", "FrameDetail"}, {"size", QSize(181, 176)},
                                 {"policy", Policy(P::Preferred, P::Fixed)}, {"font.family", "Verdana"},
                                 {"~styleSheet", "info_background_for_photo.png) 3 10 3 10"}, {"windowTitle", "Form"}},
                                FrameDetailRows(), 8);
}

TEST(FormTables, RecordDetail)
{
    // The sheet piece is a selector by object name, so it takes effect only while the frame in row
    // 1 is called RecordFrame.
    stagedforms::CheckFormTable(&IUIFactory::createRecordDetail,
                                {{"objectName", "RecordDetail"}, {"size", QSize(180, 112)}, {"font.family", "Verdana"},
                                 {"~styleSheet", "QFrame#RecordFrame"}, {"windowTitle", "Form"}},
                                RecordDetailRows(), 11);
}

TEST(FormTables, RecSnapForm)
{
    stagedforms::CheckFormTable(&IUIFactory::createRecSnapForm,
                                {{"objectName", "RecSnapForm"}, {"size", QSize(92, 302)}, {"autoFillBackground", false},
                                 {"~styleSheet", "QPushButton#btnBoostShoot:disabled"}, {"windowTitle", ""}},
                                RecSnapFormRows(), 15);
}

TEST(FormTables, WebCamWidgetClass)
{
    // The starting size of 896 by 504 lies above the minimum of 686 by 400; a start below the
    // minimum would be raised to it by Qt and the size check would fail.
    stagedforms::CheckFormTable(&IUIFactory::createWebCamWidgetClass,
                                {{"objectName", "WebCamWidgetClass"}, {"size", QSize(896, 504)},
                                 {"policy", Policy(P::Preferred, P::Preferred)}, {"minimumSize", QSize(686, 400)},
                                 {"~styleSheet", "font: 10px \"RudOviv-Orador\""}, {"windowTitle", "WebCamWidget"}},
                                VideoAreaRows<IWebCamWidgetClass>(), 9);
}

TEST(FormTables, PhotoVerticalScalerClass)
{
    // The width is held at 50 by both limits while the height is open, so a taller top widget
    // leaves the inner frame at its fixed 173.
    stagedforms::CheckFormTable(&IUIFactory::createPhotoVerticalScalerClass,
                                {{"objectName", "PhotoVerticalScalerClass"}, {"size", QSize(50, 173)},
                                 {"policy", Policy(P::Fixed, P::Preferred)}, {"minimumSize", QSize(50, 0)},
                                 {"maximumSize", QSize(50, kNoLimit)}, {"focusPolicy", Qt::StrongFocus},
                                 {"windowTitle", "Form"}},
                                ZoomRows(), 7);
}
