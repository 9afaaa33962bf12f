// One checker for every form: after setupUi, each getter's object is compared with a row of the form's
// table (object name, class, parent, place in its layout, key properties), and the getter's slot in the
// interface with the row's slot.
#pragma once

#include "forms/interfaces/form_interfaces.h"
#include "forms/widgets/qdragtitle.h"
#include "forms/widgets/qnopageslider.h"
#include "forms/widgets/resizepushbutton.h"
#include "forms/widgets/touchpushbutton.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QSize>
#include <QSizePolicy>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>
#include <vector>


// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << value.typeName() << ' ' << value.toString().toStdString();
}

namespace formcheck {

// What a getter returned: a widget or layout, or a spacer item.
struct Member {
    QObject* object = nullptr;
    QSpacerItem* spacer = nullptr;
};
inline Member AsMember(QObject* object) { return {object, nullptr}; }
inline Member AsMember(QSpacerItem* spacer) { return {nullptr, spacer}; }

// Where a member sits.
struct Place {
    enum Kind { LayoutOfParent, BoxItem, GridCell, StackPage, Loose } kind = Loose;
    const char* container = nullptr;  // the box or grid layout, or the stacked widget
    int first = 0;                    // box: item number from 1; grid: row; stack: page index
    int second = 0;                   // grid: column
};
inline Place OwnLayout() { return {Place::LayoutOfParent}; }
inline Place Item(const char* box, int number) { return {Place::BoxItem, box, number}; }
inline Place Cell(const char* grid, int row, int column) { return {Place::GridCell, grid, row, column}; }
inline Place Page(const char* stack, int index) { return {Place::StackPage, stack, index}; }
inline Place NoLayout() { return {Place::Loose}; }

// Expected properties, by Qt property name or one of these:
//   "policy" (a QSizePolicy: its two policies), "margins" (left, top, right, bottom; -1 skips that side),
//   "count" (a layout's items), "stretch" (QVariantList: a box layout's item stretches), "items" (QStringList: a combo box's),
//   "font.family", "font.weight", "font.pointSize", "cursorShape",
//   "palette.<role>" (a QColor: the role's colour in the active, inactive and disabled groups),
//   "sizeHint" (a spacer's), "~<property>" (the property's text contains the value).
using Props = std::vector<std::pair<const char*, QVariant>>;

// `props` followed by `more`.
inline Props With(Props props, const Props& more)
{
    props.insert(props.end(), more.begin(), more.end());
    return props;
}

inline QVariant Policy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return QVariant::fromValue(QSizePolicy(horizontal, vertical));
}
inline QVariant Margins(int left, int top, int right, int bottom) { return QVariantList{left, top, right, bottom}; }
inline QVariant Align(Qt::Alignment alignment) { return int(alignment); }
inline constexpr int kNoLimit = QWIDGETSIZE_MAX;

// Expectations that many rows share.
inline constexpr char kFamily[] = "RudOviv-Orador";
inline const Props kFormFont{{"font.family", kFamily}, {"font.weight", 50}};
inline const Props kNoSpacingNoMargin{{"spacing", 0}, {"margins", Margins(0, 0, 0, 0)}};
inline const Props kHorizontalSpacer{{"sizeHint", QSize(40, 20)},
                                     {"policy", Policy(QSizePolicy::Expanding, QSizePolicy::Minimum)}};
inline const Props kVerticalSpacer{{"sizeHint", QSize(20, 40)},
                                   {"policy", Policy(QSizePolicy::Minimum, QSizePolicy::Expanding)}};
inline const Props kPlainFrame{{"frameShape", QFrame::NoFrame}, {"frameShadow", QFrame::Raised}};

template <class Form>
struct Row {
    int slot;
    const char* name;  // the object name; for a spacer, the getter's name
    Member (*get)(Form*);
    std::size_t getterSlot;
    const char* className;
    const char* parent;  // "top", a member's object name, or null (a nested layout or a spacer)
    Place place;
    Props props;
};

// The slot of a virtual function in its class's table (Itanium C++ ABI: a pointer to a virtual member
// function holds 1 + the function's byte offset in the table).
template <class MemberFunction>
std::size_t VirtualSlot(MemberFunction function)
{
    static_assert(sizeof(function) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t words[2];
    std::memcpy(words, &function, sizeof words);
    return (words[0] - 1) / sizeof(void*);
}

// Name, getter and getter slot of a row, for a table whose interface is named Form.
#define FORM_MEMBER(name)                                                                                        \
    #name, [](Form* form) { return formcheck::AsMember(form->name()); }, formcheck::VirtualSlot(&Form::name)

void CheckProperties(QObject* object, QSpacerItem* spacer, const Props& props);
void CheckMember(QWidget* top, const Member& member, const char* name, const char* className, const char* parent,
                 const Place& place);

// Builds nothing: checks a form built on `top` against its table and its interface's slot count.
template <class Form>
void CheckForm(Form* form, QWidget* top, const Props& topProps, const std::vector<Row<Form>>& rows, int slotCount)
{
    ASSERT_EQ(int(rows.size()), slotCount - 2);
    EXPECT_EQ(VirtualSlot(&Form::setupUi), std::size_t(slotCount - 2));
    EXPECT_EQ(VirtualSlot(&Form::Release), std::size_t(slotCount - 1));
    {
        SCOPED_TRACE("top-level widget");
        CheckProperties(top, nullptr, topProps);
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row<Form>& row = rows[k];
        SCOPED_TRACE(testing::Message() << "slot " << row.slot << " " << row.name);
        EXPECT_EQ(row.slot, int(k));
        EXPECT_EQ(row.getterSlot, k);
        const Member member = row.get(form);
        CheckMember(top, member, row.name, row.className, row.parent, row.place);
        CheckProperties(member.object, member.spacer, row.props);
    }
}

// Every getter of a form that setupUi has not built yet returns null.
template <class Form>
void ExpectUnbuilt(Form* form, const std::vector<Row<Form>>& rows)
{
    for (const Row<Form>& row : rows) {
        const Member member = row.get(form);
        EXPECT_FALSE(member.object || member.spacer) << row.name;
    }
}

}  // namespace formcheck
