/*
 * Compares a built form with its expected description, one member or one list of properties at a
 * time, and reports differences as test failures. CheckMember tests a member's class and name,
 * then its parent, then its place in a layout or stack; CheckProperties hands each key to a helper
 * that picks the comparison from the key's spelling. Nothing is kept between calls. A failed
 * ASSERT leaves only the function it stands in, so the checks after that call still run and one
 * pass can report several differences.
 */
#include "tests/forms/form_check.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLayout>
#include <QMetaEnum>
#include <QPalette>
#include <QSpacerItem>
#include <QStackedWidget>

namespace formcheck {

namespace {

// The index counts from 0. A null layout with index -1 means that no layout holds the member.
struct Found {
    QLayout* layout = nullptr;
    int index = -1;
};

// The layout under `top` that holds the member, and the member's index in it.
Found FindHolder(QWidget* top, const Member& member)
{
    // The search is recursive, so it also covers nested layouts and those of inner widgets.
    for (QLayout* layout : top->findChildren<QLayout*>()) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            // A spacer is no QObject and is matched as the layout item itself; widgets and layouts
            // are matched through the item that wraps them. The test for a null object matters: an
            // item answers null for the kind it doesn't hold, so a null member would match almost
            // at once.
            if ((member.spacer && item == member.spacer) ||
                (member.object && (item->widget() == member.object || item->layout() == member.object)))
                return {layout, i};
        }
    }
    return {};
}

QString NameOf(const QObject* object, const QWidget* top)
{
    if (!object) return QStringLiteral("(none)");
    // The top widget may keep a name given by its owner, so it's recognised by address and called
    // "top" in the expected data.
    return object == top ? QStringLiteral("top") : object->objectName();
}

void CheckPlace(QWidget* top, const Member& member, const Place& place)
{
    const Found holder = FindHolder(top, member);
    switch (place.kind) {
    case Place::LayoutOfParent: {
        auto* layout = qobject_cast<QLayout*>(member.object);
        // A nested layout has a layout as its parent, so this cast gives null for it and the
        // assertion below fails.
        auto* owner = layout ? qobject_cast<QWidget*>(layout->parent()) : nullptr;
        ASSERT_TRUE(owner) << "not a layout set on a widget";
        // Being the widget's child isn't enough: a widget keeps its first layout, so a later one
        // could have it as parent without being in use.
        EXPECT_EQ(owner->layout(), layout);
        return;
    }
    case Place::BoxItem:
        ASSERT_TRUE(holder.layout) << "in no layout";
        EXPECT_EQ(holder.layout->objectName(), QString::fromUtf8(place.container));
        EXPECT_TRUE(qobject_cast<QBoxLayout*>(holder.layout)) << "not in a box layout";
        // Expected positions count from 1 and layout indexes from 0: the item at index 0 is number
        // 1.
        EXPECT_EQ(holder.index + 1, place.first) << "item number";
        // An alignment of 0 means none was set, so the item may fill the space its layout gives
        // it.
        EXPECT_EQ(int(holder.layout->itemAt(holder.index)->alignment()), 0);
        return;
    case Place::GridCell: {
        ASSERT_TRUE(holder.layout) << "in no layout";
        EXPECT_EQ(holder.layout->objectName(), QString::fromUtf8(place.container));
        auto* grid = qobject_cast<QGridLayout*>(holder.layout);
        ASSERT_TRUE(grid) << "not in a grid layout";
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The holder's index is the order of adding, not a cell, so the grid has to be asked for
        // row and column. These count from 0, unlike the box positions above.
        grid->getItemPosition(holder.index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, place.first);
        EXPECT_EQ(column, place.second);
        // Expected data has no field for spans, so an item that covers more than one cell is
        // reported here.
        EXPECT_EQ(rowSpan, 1);
        EXPECT_EQ(columnSpan, 1);
        return;
    }
    case Place::StackPage: {
        auto* stack = top->findChild<QStackedWidget*>(QString::fromUtf8(place.container));
        ASSERT_TRUE(stack);
        // Pages count from 0; a widget that isn't a page gives -1 and so fails against any real
        // page number.
        EXPECT_EQ(stack->indexOf(qobject_cast<QWidget*>(member.object)), place.first);
        return;
    }
    case Place::Loose:
        // The message reads holder.layout, but it's built only on failure, and that is just when
        // the pointer is set.
        EXPECT_FALSE(holder.layout) << "in layout " << holder.layout->objectName().toStdString();
        return;
    }
}

void CheckParent(QWidget* top, const Member& member, const char* parent)
{
    if (member.spacer) {
        // A spacer has no QObject parent to compare, so its expected parent has to be null.
        EXPECT_FALSE(parent);
        return;
    }
    if (auto* layout = qobject_cast<QLayout*>(member.object)) {
        // For a layout, a null parent in the expected data means that it's nested, so its parent
        // must itself be a layout. Otherwise the parent is compared by name.
        if (parent)
            EXPECT_EQ(NameOf(layout->parent(), top), QString::fromUtf8(parent));
        else
            EXPECT_TRUE(qobject_cast<QLayout*>(layout->parent())) << "not nested in a layout";
        return;
    }
    auto* widget = qobject_cast<QWidget*>(member.object);
    ASSERT_TRUE(widget);
    ASSERT_TRUE(parent);
    EXPECT_EQ(NameOf(widget->parentWidget(), top), QString::fromUtf8(parent));
}

void CheckProperty(QObject* object, QSpacerItem* spacer, const QString& key, const QVariant& expected)
{
    // Adds the key to each failure below, as many of the messages don't say which property was
    // compared.
    SCOPED_TRACE(key.toStdString());
    // Null for layouts and spacers; the branches that need a widget assert it before use.
    auto* widget = qobject_cast<QWidget*>(object);
    if (key == QLatin1String("sizeHint")) {
        ASSERT_TRUE(spacer);
        EXPECT_EQ(spacer->sizeHint(), expected.toSize());
    } else if (key == QLatin1String("policy")) {
        ASSERT_TRUE(spacer || widget);
        // A policy can come from either kind of member, and the spacer is asked first.
        const QSizePolicy actual = spacer ? spacer->sizePolicy() : widget->sizePolicy();
        const auto wanted = expected.value<QSizePolicy>();
        EXPECT_EQ(actual.horizontalPolicy(), wanted.horizontalPolicy());
        EXPECT_EQ(actual.verticalPolicy(), wanted.verticalPolicy());
        // Stretch in a size policy is always expected to be 0; the stretch that a box layout gives
        // its items has a key of its own below.
        EXPECT_EQ(actual.horizontalStretch(), 0);
        EXPECT_EQ(actual.verticalStretch(), 0);
    } else if (key == QLatin1String("margins")) {
        auto* layout = qobject_cast<QLayout*>(object);
        ASSERT_TRUE(layout);
        const QMargins margins = layout->contentsMargins();
        // The order left, top, right, bottom has to match the order in the expected list.
        const int actual[] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
        const QVariantList wanted = expected.toList();
        ASSERT_EQ(wanted.size(), 4);
        for (int side = 0; side < 4; ++side) {
            // A negative entry leaves that side unchecked: -1, 0, -1, 5 compares only the top with
            // 0 and the bottom with 5.
            if (wanted[side].toInt() >= 0) {
                EXPECT_EQ(actual[side], wanted[side].toInt()) << "margin " << side;
            }
        }
    } else if (key == QLatin1String("count") && qobject_cast<QLayout*>(object)) {
        // Only layouts come here. For other objects, such as a combo box, "count" goes on to the
        // last branch and is read as a Qt property.
        EXPECT_EQ(qobject_cast<QLayout*>(object)->count(), expected.toInt());
    } else if (key == QLatin1String("stretch")) {
        auto* box = qobject_cast<QBoxLayout*>(object);
        ASSERT_TRUE(box);
        QVariantList actual;
        // One entry for every item, spacers included, so the expected list must be as long as the
        // layout's item count.
        for (int i = 0; i < box->count(); ++i) actual << box->stretch(i);
        EXPECT_EQ(actual, expected.toList());
    } else if (key == QLatin1String("items")) {
        auto* combo = qobject_cast<QComboBox*>(object);
        ASSERT_TRUE(combo);
        QStringList actual;
        for (int i = 0; i < combo->count(); ++i) actual << combo->itemText(i);
        EXPECT_EQ(actual, expected.toStringList());
    } else if (key.startsWith(QLatin1String("font."))) {
        ASSERT_TRUE(widget);
        const QFont font = widget->font();
        if (key == QLatin1String("font.family")) {
            EXPECT_EQ(font.family(), expected.toString());
        } else if (key == QLatin1String("font.weight")) {
            EXPECT_EQ(font.weight(), expected.toInt());
        } else {
            // Stops on any other font key, so a misspelt one fails instead of being compared as a
            // size.
            ASSERT_EQ(key, QLatin1String("font.pointSize"));
            EXPECT_EQ(font.pointSize(), expected.toInt());
        }
    } else if (key.startsWith(QLatin1String("palette."))) {
        ASSERT_TRUE(widget);
        bool known = false;
        // Cuts the 8 characters of "palette.", so "palette.Window" looks up the role Window. An
        // unknown role sets known to false and ends the check.
        const int role = QMetaEnum::fromType<QPalette::ColorRole>().keyToValue(key.mid(8).toLatin1().constData(), &known);
        ASSERT_TRUE(known);
        // One expected colour has to hold in all three groups, so a role set only for the active
        // state fails.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(widget->palette().color(group, QPalette::ColorRole(role)), expected.value<QColor>())
                << "colour group " << int(group);
        }
    } else if (key == QLatin1String("cursorShape")) {
        ASSERT_TRUE(widget);
        EXPECT_EQ(int(widget->cursor().shape()), expected.toInt());
    } else {
        ASSERT_TRUE(object);
        // A leading ~ asks for a part of the text instead of equality: "~styleSheet" passes if the
        // style sheet contains the expected string.
        const bool contains = key.startsWith(QLatin1Char('~'));
        const QByteArray name = (contains ? key.mid(1) : key).toLatin1();
        const QVariant actual = object->property(name.constData());
        // Qt returns an invalid value for a name the object doesn't have, so a misspelt key fails
        // here.
        ASSERT_TRUE(actual.isValid()) << "no such property";
        if (contains) {
            EXPECT_TRUE(actual.toString().contains(expected.toString()))
                << actual.toString().toStdString() << " lacks " << expected.toString().toStdString();
        } else if (expected.userType() == QMetaType::Int) {
            // toInt() gives 0 for a value it can't convert, which would match an expected 0; the
            // flag tells the two apart.
            bool isNumber = false;
            EXPECT_EQ(actual.toInt(&isNumber), expected.toInt());
            EXPECT_TRUE(isNumber);
        } else {
            EXPECT_EQ(actual, expected) << actual.toString().toStdString();
        }
    }
}

}  // namespace

// Every key gets its own call, so an assertion that ends one check doesn't skip the remaining
// keys.
void CheckProperties(QObject* object, QSpacerItem* spacer, const Props& props)
{
    for (const auto& [key, expected] : props) CheckProperty(object, spacer, QString::fromLatin1(key), expected);
}

void CheckMember(QWidget* top, const Member& member, const char* name, const char* className, const char* parent,
                 const Place& place)
{
    // Has to come first: the code below uses member.object without a further test whenever there
    // is no spacer.
    ASSERT_TRUE(member.object || member.spacer) << "getter returned null";
    if (member.spacer) {
        // A spacer has neither a meta-object nor an object name, so only the expected class is
        // checked and the name is ignored.
        EXPECT_STREQ(className, "QSpacerItem");
    } else {
        // Compares the exact class name, so an object of a derived class fails.
        EXPECT_STREQ(member.object->metaObject()->className(), className);
        EXPECT_EQ(member.object->objectName(), QString::fromUtf8(name));
    }
    CheckParent(top, member, parent);
    CheckPlace(top, member, place);
}

}  // namespace formcheck
