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

// Puts an item into an album or playlist, whether the container keeps its members in a view of its
// own or in a member list.
template <class Container, class Item>
void AddMember(Container& container, Item* item)
{
    if constexpr (requires { container.getQVXPhotoFilesSort(); })
        container.getQVXPhotoFilesSort()->addPhotoFile(-1, item);
    else if constexpr (requires { container.photos(); })
        container.photos().append(item);
    else
        container.entries().append(item);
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
