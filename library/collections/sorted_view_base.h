// The operations that every sorted view offers under the same name, over its list: focus, the
// walk over the selection, the need-update flag and the release pass. A view derives from it
// after QObject, naming its two enumerator interfaces in its own order, and adds what carries its
// own names and signals.
//
// Traits adds to those of SortedView:
//   static void* selectedObject(ViewItem*);   what getSelectedObject hands out for a view item
//   static constexpr bool resortWhenForced;   a forced request for the current key sorts again
//                                             (otherwise it is only announced)
#pragma once

#include "library/collections/sorted_view.h"
#include "library/collections/view_interfaces.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QVector>

#include <utility>

template <class Traits, class FirstInterface, class SecondInterface>
class SortedViewBase : public FirstInterface, public SecondInterface, public ISelectedObjectList2 {
public:
    int getFocusIndex() override { return m_view.focusIndex(); }
    void setFocusIndex(int index) override { m_view.setFocusIndex(index); }
    void resetSelectedEnum() override { m_view.resetSelectedEnum(); }
    QList<int> getAllSelectedIndex() override { return m_view.allSelectedIndexes(); }
    int getSelectedObjectCount() override { return m_view.selectedCount(); }
    void* getSelectedObject(int n) override { return Traits::selectedObject(m_view.selectedAt(n)); }

    void setNeedUpdate() { m_view.needUpdate().set(); }
    void clearNeedUpdate() { m_view.needUpdate().clear(); }
    // Whether the view changed since the last call.
    bool ifNeedUpdate() { return m_view.needUpdate().take(); }
    // One step of releasing the decoded pictures of items far from the access index.
    void saveMemory() { m_view.saveMemory(); }

    int getSortType() const { return m_view.sortType(); }
    Qt::SortOrder getSortOrder() const { return m_view.sortOrder(); }

    // Whether a view item points to the target.
    template <class Target>
    bool holdsTarget(const Target* target) const
    {
        return m_view.indexOfFirst([target](const auto& item) { return item.target() == target; }) >= 0;
    }

    // The items the view points to, in display order; the access index stays where it is.
    auto targets() const
    {
        QVector<typename Traits::ViewItem::Target*> targets;
        targets.reserve(m_view.count());
        for (int i = 0; i < m_view.count(); ++i) targets.append(m_view.peek(i)->target());
        return targets;
    }

protected:
    SortedViewBase() = default;
    ~SortedViewBase() = default;

    // A sort request: a request for the current key and direction is skipped unless forced.
    // Whether resetModel is to be announced.
    bool requestSort(int type, Qt::SortOrder order, bool force)
    {
        if (m_view.isCurrentSort(type, order)) {
            if (!force) return false;
            if (!Traits::resortWhenForced) return true;
        }
        // A forced request reads every key again: the page knows of changes that the view may not.
        if (force) m_view.keysChanged();
        m_view.sort(type, order);
        return true;
    }

    // A new view item for `target`, placed by the current key.
    template <class Target>
    void placeNew(Target* target)
    {
        auto item = std::make_unique<typename Traits::ViewItem>();
        item->setTarget(target);
        m_view.place(std::move(item));
        m_view.needUpdate().set();
    }

    // An update notice: the page is to look again, and the items' keys are read again when next
    // compared.
    void noteItemChanged()
    {
        m_view.needUpdate().set();
        m_view.keysChanged();
    }

    // The index of the first view item whose target has that record id, or -1.
    int indexOfRecord(int id) const
    {
        return m_view.indexOfFirst([id](const auto& item) { return item.target() && Traits::idOf(*item.target()) == id; });
    }

    // The indexes of the view items whose target has that record id, from the last to the first.
    QList<int> indexesOfRecord(int id) const
    {
        return m_view.indexesFromLast([id](const auto& item) { return item.target() && Traits::idOf(*item.target()) == id; });
    }

    // The target at the index changed in a way that may move it: its keys are read again and,
    // while the view is sorted, it goes to its new place; the page is to look again. Its index.
    int placeAgain(int index)
    {
        noteItemChanged();
        return Traits::sorts(m_view.sortType()) ? m_view.replace(index) : index;
    }

    // Views of containers (albums, playlists): what a container holds orders it (its number of
    // photos, its duration) and changes without an update notice, so the view follows each
    // container's own view of its contents (Traits::contentsOf). A change is noted at once; the
    // changed containers are placed again when the view's thread is next free, each once, and
    // `announce` tells the page of each with its new index.
    template <class Announce>
    void contentsChanged(QObject& self, const QObject* contents, Announce announce)
    {
        m_changedContents.insert(contents);
        if (m_changedContents.size() > 1) return;  // already due
        QMetaObject::invokeMethod(
            &self,
            [this, announce] {
                const QSet<const QObject*> changed = std::exchange(m_changedContents, {});
                QVector<decltype(m_view.peek(0)->target())> moved;
                for (int i = 0; i < m_view.count(); ++i) {
                    auto* target = m_view.peek(i)->target();
                    if (target && changed.contains(Traits::contentsOf(*target))) moved.append(target);
                }
                for (auto* target : moved) {
                    const int index = m_view.indexOfFirst([target](const auto& item) { return item.target() == target; });
                    announce(placeAgain(index), target);
                }
            },
            Qt::QueuedConnection);
    }

    // The containers' contents objects that changed since the view last placed them again.
    QSet<const QObject*> m_changedContents;
    SortedView<Traits> m_view;
};
