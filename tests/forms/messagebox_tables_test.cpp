// The two message box forms against their member tables.
#include "tests/forms/form_check.h"
#include "tests/forms/staged_forms.h"

#include <QTest>

namespace {

using namespace formcheck;
using P = QSizePolicy;

const Props kFixedButton{{"policy", Policy(P::Fixed, P::Fixed)},
                         {"minimumSize", QSize(100, 32)},
                         {"maximumSize", QSize(100, 32)}};
const Props kCloseButton{{"policy", Policy(P::Fixed, P::Fixed)},
                         {"minimumSize", QSize(29, 29)},
                         {"maximumSize", QSize(29, 29)},
                         {"focusPolicy", Qt::NoFocus},
                         {"toolTip", "Close"},
                         {"text", ""}};

// Members 0 to 8 and 10 to 12 are laid out alike in both boxes.
template <class Form>
std::vector<Row<Form>> PanelRows(const char* closeClass, int bodyTopMargin, const char* title)
{
    // Each row gives the member's number, the three fields that FORM_MEMBER supplies, the class,
    // the parent, the place in a layout and the expected properties; the placeholder for 9 spells
    // those three fields out. Item positions start at 1. Layouts nested in other layouts and
    // spacers have nullptr as parent and are found through their Item alone. In verticalLayout_3
    // the body comes first, the spacer second and the button row third, and in that row
    // horizontalSpacer takes place 1, so a box's buttons start at 2.
    return {
        {0, FORM_MEMBER(verticalLayout), "QVBoxLayout", "top", OwnLayout(), kNoSpacingNoMargin},
        {1, FORM_MEMBER(verticalFrame), "QFrame", "top", Item("verticalLayout", 1),
         {{"policy", Policy(P::Preferred, P::Preferred)}, {"styleSheet", ""}}},
        {2, FORM_MEMBER(verticalLayout_2), "QVBoxLayout", "verticalFrame", OwnLayout(),
         {{"spacing", 0}, {"margins", Margins(0, 0, 0, 0)}}},
        {3, FORM_MEMBER(frmTitle), "QFrame", "verticalFrame", Item("verticalLayout_2", 1),
         {{"minimumSize", QSize(0, 38)}, {"maximumSize", QSize(kNoLimit, 38)}, {"~styleSheet", "QFrame#frmTitle"}}},
        {4, FORM_MEMBER(horizontalLayout_2), "QHBoxLayout", "frmTitle", OwnLayout(),
         {{"spacing", 0}, {"margins", Margins(0, 0, 0, 0)}}},
        {5, FORM_MEMBER(lbTitle), "QLabel", "frmTitle", Item("horizontalLayout_2", 1),
         {{"alignment", Align(Qt::AlignLeft | Qt::AlignVCenter)}, {"text", title},
          {"~styleSheet", "font: 14px \"DudArir-Izure\""}}},
        {6, FORM_MEMBER(btnClose), closeClass, "frmTitle", Item("horizontalLayout_2", 2), kCloseButton},
        {7, FORM_MEMBER(frmBody), "QFrame", "verticalFrame", Item("verticalLayout_2", 2), {{"~styleSheet", "QFrame#frmBody"}}},
        {8, FORM_MEMBER(verticalLayout_3), "QVBoxLayout", "frmBody", OwnLayout(),
         {{"spacing", 6}, {"margins", Margins(20, bodyTopMargin, 10, 10)}}},
        {9, nullptr, nullptr, 0, nullptr, nullptr, NoLayout(), {}},  // the body: filled in by each box
        {10, FORM_MEMBER(verticalSpacer), "QSpacerItem", nullptr, Item("verticalLayout_3", 2), kVerticalSpacer},
        {11, FORM_MEMBER(horizontalLayout_14), "QHBoxLayout", nullptr, Item("verticalLayout_3", 3), {{"spacing", 6}}},
        {12, FORM_MEMBER(horizontalSpacer), "QSpacerItem", nullptr, Item("horizontalLayout_14", 1), kHorizontalSpacer},
    };
}

std::vector<Row<IMessageBoxClass>> GeneralRows()
{
    using Form = IMessageBoxClass;
    auto rows = PanelRows<Form>("QPushButton", 10, "");
    // Indexing by 9 works because PanelRows keeps each row at the position of its member number; a
    // row added or dropped before it would make this overwrite the wrong one. The text is empty
    // while the HTML still names a font, so the two properties are checked apart.
    rows[9] = {9, FORM_MEMBER(txtText), "QTextEdit", "frmBody", Item("verticalLayout_3", 1),
               {{"enabled", true}, {"policy", Policy(P::Preferred, P::Preferred)},
                {"maximumSize", QSize(kNoLimit, kNoLimit)}, {"frameShape", QFrame::NoFrame}, {"readOnly", true},
                {"plainText", ""}, {"~html", "font-family:'RudOviv-Orador';"}}};
    const std::vector<Row<Form>> buttons = {
        {13, FORM_MEMBER(pushButton_OK), "QPushButton", "frmBody", Item("horizontalLayout_14", 2),
         With(kFixedButton, {{"focusPolicy", Qt::StrongFocus}, {"text", "OK"}})},
        {14, FORM_MEMBER(pushButton_Yes), "QPushButton", "frmBody", Item("horizontalLayout_14", 3),
         With(kFixedButton, {{"text", "Yes"}})},
        {15, FORM_MEMBER(pushButton_No), "QPushButton", "frmBody", Item("horizontalLayout_14", 4),
         With(kFixedButton, {{"text", "No"}})},
        {16, FORM_MEMBER(pushButton_Cancel), "QPushButton", "frmBody", Item("horizontalLayout_14", 5),
         With(kFixedButton, {{"text", "Cancel"}, {"~styleSheet", "padding: 0 10 0 10; color"}})},
    };
    // Appended after row 12, the buttons land at positions 13 to 16 and so keep number and
    // position equal.
    rows.insert(rows.end(), buttons.begin(), buttons.end());
    return rows;
}

std::vector<Row<IMessageBoxClass4DownloadWMP>> MediaPlayerRows()
{
    using Form = IMessageBoxClass4DownloadWMP;
    auto rows = PanelRows<Form>("TouchPushButton", 22, "Camera");
    // Differs from the general box in more than the body: the close button is a TouchPushButton,
    // the top margin of the body is 22 instead of 10, and the title is "Camera" instead of empty.
    rows[9] = {9, FORM_MEMBER(lbInfo), "QLabel", "frmBody", Item("verticalLayout_3", 1),
               {{"wordWrap", true}, {"text", "Please install Windows Media Player 9.0 or higher."}}};
    // The only button of this box, and it takes no focus, whereas the OK button of the general box
    // has Qt::StrongFocus.
    rows.push_back({13, FORM_MEMBER(pushButton_OK), "TouchPushButton", "frmBody", Item("horizontalLayout_14", 2),
                    With(kFixedButton, {{"focusPolicy", Qt::NoFocus}, {"text", "OK"}})});
    return rows;
}

}  // namespace

TEST(FormTables, MessageBoxClass)
{
    // The property list describes the top widget itself, which has no row of its own. The final
    // count is two more than the number of rows: 17 rows and 19 here, 14 rows and 16 for the other
    // box. A member added to a table must raise both.
    stagedforms::CheckFormTable(&IUIFactory::createMessageBoxClass,
                                {{"objectName", "MessageBoxClass"}, {"size", QSize(466, 180)}, {"windowTitle", ""}},
                                GeneralRows(), 19);
}

TEST(FormTables, MessageBoxClass4DownloadWMP)
{
    stagedforms::CheckFormTable(
        &IUIFactory::createMessageBoxClass4DownloadWMP,
        {{"objectName", "MessageBoxClass4DownloadWMP"}, {"size", QSize(450, 190)}, {"windowTitle", ""}},
        MediaPlayerRows(), 16);
}

TEST(FormBehaviour, MessageTextIsReadOnlyAndTheOwnersTextReplacesTheEmptyDocument)
{
    IMessageBoxClass* form = stagedforms::Factory()->createMessageBoxClass();
    QWidget top;
    form->setupUi(&top);
    QTextEdit* text = form->txtText();
    text->setFocus();
    // Key events go straight to the text edit, so the window need not be shown.
    QTest::keyClicks(text, "typed");
    // Must come before setText, which replaces the whole document and would hide any typed
    // characters that had got through.
    EXPECT_EQ(text->toPlainText(), QString());
    // Read-only blocks the user's editing but not calls from code, so the owner can still set the
    // message.
    text->setText(QStringLiteral("No camera was found."));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("No camera was found."));
    // The form is released while top, a local, still exists; top and the widgets it owns go when
    // the test returns.
    form->Release();
}
