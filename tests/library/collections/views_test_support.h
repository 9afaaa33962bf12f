// Helpers of the sorted view tests: items that stay alive for a test, and a view's contents as the
// names of its items in display order.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <string>

namespace viewstest {

// Items owned by the test, as a collection would own them; pointers stay valid.
template <class Item>
class Held {
public:
    Item* add()
    {
        m_items.emplace_back();
        return &m_items.back();
    }

private:
    std::deque<Item> m_items;
};

// Puts an item at the end of an album's or playlist's own view.
template <class Container, class Item>
void AddMember(Container& container, Item* item)
{
    container.getQVXPhotoFilesSort()->addPhotoFile(-1, item);
}

// The names of `count` items read through `nameAt`, joined by spaces ("-" for a null item).
template <class NameAt>
std::string NamesOf(int count, NameAt nameAt)
{
    QStringList names;
    for (int i = 0; i < count; ++i) names << nameAt(i);
    return names.join(QLatin1Char(' ')).toStdString();
}

}  // namespace viewstest
