// The list behind every sorted view: owned view items in display order, one sort key and
// direction, the focus, the walk over the selection, the need-update flag and the pass that
// releases decoded pictures far from the items the page looks at. It has no Qt object and emits
// nothing: each view wraps one and announces what it reports.
//
// Traits describes one view (the rules below give a family's constants):
//   using ViewItem;                                   the view item type
//   static constexpr int cacheCount, checkCount;      the release window and the items looked at per step
//   static constexpr FocusRule focusRule;             how the focus is found
//   static constexpr bool refocusSame;                setFocusIndex on the focus marks the item again
//   static NewItemPlace newItemPlace(int type);       where an added item goes under that sort type
//   static bool sorts(int type);                      whether that type orders anything
//   static SortKeySource key(const ViewItem&, int type);
//   static void release(ViewItem&);                   drops the item's decoded pictures
//   static auto sortScope(int type);                  optional: lives while a sort reads every key
#pragma once

#include "library/collections/chunked_sequence.h"
#include "library/collections/view_sort_key.h"

#include <QList>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

enum class FocusRule {
    // The focus is on a selected item: a mark on an unselected item is dropped and the focus
    // falls back to the first selected item, which gets the mark. No focus without a valid index.
    SelectedItem,
    // As SelectedItem, but found from any index, without dropping stale marks; the first
    // selected item is answered without being marked.
    FirstSelected,
    // The first item that carries the mark; selection plays no part.
    MarkOnly,
};

enum class NewItemPlace { End, Sorted, Front };

// The rules that the views of one family share, for their traits to derive from.
// Photo files: focus on a selected item; a forced request for the current key sorts again.
struct PhotoViewRules {
    static constexpr int cacheCount = 400;
    static constexpr int checkCount = 50;
    static constexpr FocusRule focusRule = FocusRule::SelectedItem;
    static constexpr bool refocusSame = false;
    static constexpr bool resortWhenForced = true;
};

// Albums, online albums and online photos: as photo files, with the focus on the mark alone.
struct MarkFocusViewRules : PhotoViewRules {
    static constexpr FocusRule focusRule = FocusRule::MarkOnly;
};

// Videos and playlists: the focus falls back to the first selected item and is marked again on
// request; a forced request for the current key is only announced.
struct VideoViewRules : PhotoViewRules {
    static constexpr FocusRule focusRule = FocusRule::FirstSelected;
    static constexpr bool refocusSame = true;
    static constexpr bool resortWhenForced = false;
};

// The item a view item of one kind points to; null for no view item.
template <class ViewItem>
auto TargetOf(const ViewItem* item)
{
    return item ? item->target() : nullptr;
}

// Whether the view changed since the page last asked; a page may poll it from any thread.
class NeedUpdateFlag {
public:
    void set() { assign(true); }
    void clear() { assign(false); }
    // The flag, cleared in the same step.
    bool take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_raised, false);
    }

private:
    void assign(bool raised)
    {
        std::lock_guard lock(m_mutex);
        m_raised = raised;
    }

    std::mutex m_mutex;
    bool m_raised = false;
};

template <class Traits>
class SortedView {
public:
    using ViewItem = typename Traits::ViewItem;

    SortedView() = default;
    SortedView(const SortedView&) = delete;
    SortedView& operator=(const SortedView&) = delete;

    int count() const
    {
        settle();
        return size();
    }

    // The view item at the index, or null outside 0..count-1; `at` makes a valid index the
    // access index (the centre of the release window), `peek` does not.
    ViewItem* peek(int index) const { return valid(index) ? m_entries[index].item.get() : nullptr; }
    ViewItem* at(int index)
    {
        if (!valid(index)) return nullptr;
        m_accessIndex = index;
        return m_entries[index].item.get();
    }

    int sortType() const { return m_sortType; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    bool isCurrentSort(int type, Qt::SortOrder order) const { return type == m_sortType && order == m_sortOrder; }

    // Stores the type and direction and orders the items by them with a stable sort (items whose
    // keys are equal keep their order); a type that orders nothing leaves the order as it is.
    void sort(int type, Qt::SortOrder order)
    {
        settle();
        std::lock_guard lock(m_orderMutex);
        // Keys depend on the type alone: a new direction reads none again.
        if (type != m_sortType) ++m_keyGeneration;
        m_sortType = type;
        m_sortOrder = order;
        if (!Traits::sorts(type)) return;
        // What the keys of every item need, read once for all of them (Traits::sortScope, optional).
        if constexpr (requires { Traits::sortScope(type); }) {
            const auto scope = Traits::sortScope(type);
            readAllKeys();
        } else {
            readAllKeys();
        }
        m_entries.stableSort([order](const Entry& a, const Entry& b) {
            return CachedSortKey::goesBefore(a.key, b.key, order);
        });
    }

    // Adds the view item where the current type puts it: at the end, in front of every item, or
    // at its sorted place. Items that arrive for their sorted places wait, their keys read, until
    // the view is next looked at: many of them then go in by one sort and one merge instead of a
    // search and an insertion each, to the same places.
    void place(std::unique_ptr<ViewItem> item)
    {
        Entry entry{std::move(item), {}};
        if (Traits::newItemPlace(m_sortType) == NewItemPlace::Sorted) {
            refresh(entry);
            m_arrivals.push_back(std::move(entry));
            return;
        }
        settle();
        std::lock_guard lock(m_orderMutex);
        m_entries.insert(Traits::newItemPlace(m_sortType) == NewItemPlace::Front ? 0 : size(), std::move(entry));
    }

    // Inserts the view item at the index, kept within 0..count; gives the index.
    int insertAt(int index, std::unique_ptr<ViewItem> item)
    {
        settle();
        std::lock_guard lock(m_orderMutex);
        index = std::clamp(index, 0, size());
        m_entries.insert(index, Entry{std::move(item), {}});
        return index;
    }

    // Takes the view item at the index out and places it again by its key read anew (after a
    // change that may move it); marks stay. Its new index, or -1 outside 0..count-1.
    int replace(int index)
    {
        std::unique_ptr<ViewItem> item = takeAt(index);
        if (!item) return -1;
        std::lock_guard lock(m_orderMutex);
        return insertSorted(Entry{std::move(item), {}});
    }

    // Takes the view item at the index out; when it holds the focus, the focus first moves to
    // the first item. Null outside 0..count-1.
    std::unique_ptr<ViewItem> removeAt(int index)
    {
        if (!valid(index)) return nullptr;
        if (index == focusIndex()) setFocusIndex(0);
        return takeAt(index);
    }

    // Takes the view item at the index out, marks and focus index untouched; null outside.
    std::unique_ptr<ViewItem> takeAt(int index)
    {
        if (!valid(index)) return nullptr;
        std::lock_guard lock(m_orderMutex);
        return m_entries.take(index).item;
    }

    // The items changed in ways that may move them under the sort type (an update notice, new
    // numbers, new targets): their keys are read again when next compared.
    void keysChanged() { ++m_keyGeneration; }

    // Destroys every view item.
    void clear()
    {
        std::lock_guard lock(m_orderMutex);
        m_entries.clear();
        m_arrivals.clear();
    }

    // Empties the view and returns it to its first state: unsorted, no focus, no walk, the release
    // window and cursor at 0, the flag down. The sort direction stays.
    void reset()
    {
        clear();
        m_sortType = 0;
        ++m_keyGeneration;
        m_needUpdate.clear();
        m_accessIndex = 0;
        m_releaseCursor = 0;
        m_focusIndex = -1;
        m_enumIndex = -1;
    }

    // The index of the first view item that matches, or -1.
    template <class Matches>
    int indexOfFirst(Matches matches) const
    {
        settle();
        for (int i = 0; i < size(); ++i)
            if (matches(*m_entries[i].item)) return i;
        return -1;
    }

    // The indexes of the view items that match, from the last to the first.
    template <class Matches>
    QList<int> indexesFromLast(Matches matches) const
    {
        QList<int> indexes;
        for (int i = count() - 1; i >= 0; --i)
            if (matches(*m_entries[i].item)) indexes.append(i);
        return indexes;
    }

    // The focused index, or -1 (see FocusRule).
    int focusIndex()
    {
        const bool inRange = valid(m_focusIndex);
        if (!inRange) {
            m_focusIndex = -1;
            if (Traits::focusRule != FocusRule::FirstSelected) return -1;
        }
        if (inRange) {
            ViewItem& focused = *m_entries[m_focusIndex].item;
            if (focused.isFocus() && (Traits::focusRule == FocusRule::MarkOnly || focused.isSelected()))
                return m_focusIndex;
            if (Traits::focusRule == FocusRule::SelectedItem) focused.setFocus(false);
        }
        if (Traits::focusRule == FocusRule::MarkOnly) {
            m_focusIndex = indexOfFirst([](const ViewItem& item) { return item.isFocus(); });
            return m_focusIndex;
        }
        m_focusIndex = indexOfFirst([](const ViewItem& item) { return item.isFocus() && item.isSelected(); });
        if (m_focusIndex < 0) {
            m_focusIndex = indexOfFirst([](const ViewItem& item) { return item.isSelected(); });
            if (m_focusIndex >= 0 && Traits::focusRule == FocusRule::SelectedItem)
                m_entries[m_focusIndex].item->setFocus(true);
        }
        return m_focusIndex;
    }

    // Moves the focus mark to the index; nothing outside 0..count-1.
    void setFocusIndex(int index)
    {
        const int current = focusIndex();
        if (!valid(index)) return;
        if (index == current) {
            if (Traits::refocusSame) m_entries[index].item->setFocus(true);
            return;
        }
        if (valid(current)) m_entries[current].item->setFocus(false);
        m_entries[index].item->setFocus(true);
        m_focusIndex = index;
    }

    // The selection. The scans read the items as the page does, so they leave the access index on
    // the last item they looked at.
    int selectedCount()
    {
        int selected = 0;
        for (int i = 0; i < count(); ++i) selected += at(i)->isSelected();
        return selected;
    }

    void resetSelectedEnum() { m_enumIndex = -1; }

    // The next selected view item of the walk; null at its end and after it, until the next reset.
    ViewItem* nextSelected()
    {
        while (m_enumIndex < count()) {
            ++m_enumIndex;
            ViewItem* item = at(m_enumIndex);
            if (item && item->isSelected()) return item;
        }
        return nullptr;
    }

    QList<int> allSelectedIndexes()
    {
        QList<int> indexes;
        for (int i = 0; i < count(); ++i)
            if (at(i)->isSelected()) indexes.append(i);
        return indexes;
    }

    // The selected view item of rank k (from 0, in view order), or null.
    ViewItem* selectedAt(int k)
    {
        for (int i = 0; i < count(); ++i) {
            ViewItem* item = at(i);
            if (item->isSelected() && k-- == 0) return item;
        }
        return nullptr;
    }

    // One step of the release pass: with more than cacheCount items, the items outside the
    // window of cacheCount items around the access index drop their pictures, at most
    // checkCount of them a step, from a cursor that sweeps to the window, jumps over it, sweeps
    // to the last index and starts again at 0. A step ends at the last index, which it leaves.
    void saveMemory()
    {
        const int n = count();
        constexpr int window = Traits::cacheCount;
        constexpr int step = Traits::checkCount;
        if (n <= window) return;
        const int lo = std::max(m_accessIndex - window / 2, 0);
        const int hi = std::min(m_accessIndex + window / 2, n - 1);
        const int from = m_releaseCursor;
        int end = from;
        if (from < lo)
            end = from >= lo - step ? lo : from + step;
        else if (from > hi)
            end = std::min(from + step, n - 1);
        for (int i = from; i < end && i < n; ++i) Traits::release(*m_entries[i].item);
        if (end == lo)
            m_releaseCursor = hi + 1;
        else if (end == n - 1)
            m_releaseCursor = 0;
        else
            m_releaseCursor = end;
    }

    int accessIndex() const { return m_accessIndex; }
    int releaseCursor() const { return m_releaseCursor; }
    void setReleaseCursor(int cursor) { m_releaseCursor = cursor; }

    NeedUpdateFlag& needUpdate() { return m_needUpdate; }

private:
    struct Entry {
        std::unique_ptr<ViewItem> item;
        CachedSortKey key;
        quint64 keyGeneration = 0;  // the key is current while it equals the view's
    };

    bool valid(int index) const { return index >= 0 && index < count(); }
    // The placed items, without the arrivals that wait.
    int size() const { return m_entries.size(); }

    bool less(const Entry& a, const Entry& b) const { return CachedSortKey::goesBefore(a.key, b.key, m_sortOrder); }

    // Puts the waiting arrivals in, in the order they came, each where a search of the items
    // before it would have put it (sortedPosition). A few go in one by one; many are sorted
    // among themselves and merged in one pass. Under the order lock.
    void settle() const { const_cast<SortedView*>(this)->settleArrivals(); }
    void settleArrivals()
    {
        if (m_arrivals.empty()) return;
        std::lock_guard lock(m_orderMutex);
        std::vector<Entry> arrivals = std::exchange(m_arrivals, {});
        // The merge gives the places the searches would only while the held items are in order
        // (their keys may have changed since they were sorted).
        if (arrivals.size() * kMergeFactor < size_t(size()) || !heldInOrder()) {
            for (Entry& entry : arrivals) insertSorted(std::move(entry));
            return;
        }
        for (Entry& entry : arrivals)
            if (entry.keyGeneration != m_keyGeneration) refresh(entry);
        // The arrivals in key order, equal keys in the order they came.
        std::stable_sort(arrivals.begin(), arrivals.end(),
                         [this](const Entry& a, const Entry& b) { return less(a, b); });
        m_entries = mergeArrivals(arrivals);
    }

    // Whether no held item goes before the one in front of it, their keys read anew as needed.
    bool heldInOrder()
    {
        for (int i = 1; i < size(); ++i)
            if (less(keyed(i), keyed(i - 1))) return false;
        return true;
    }

    // Where one arrival after another goes, for a sorted list and arrivals in key order: in front
    // of every item it goes before and after every item that goes before it. Of a run of equal
    // keys, the arrivals go in front of the last item already held with that key and, when none is
    // held, the first of them goes behind the others. Takes the held entries and the arrivals.
    ChunkedSequence<Entry> mergeArrivals(std::vector<Entry>& arrivals)
    {
        ChunkedSequence<Entry> out;
        const int held = size();
        const auto arrival = [&](size_t rank) -> Entry& { return arrivals[rank]; };
        int h = 0;
        size_t a = 0;
        while (a < arrivals.size()) {
            if (h < held && less(m_entries[h], arrival(a))) {
                out.append(std::move(m_entries[h++]));
                continue;
            }
            size_t runEnd = a + 1;  // the arrivals with the key of arrival(a)
            while (runEnd < arrivals.size() && !less(arrival(a), arrival(runEnd))) ++runEnd;
            int heldEnd = h;  // the held items with that key
            while (heldEnd < held && !less(arrival(a), m_entries[heldEnd])) ++heldEnd;
            if (heldEnd > h) {
                while (h + 1 < heldEnd) out.append(std::move(m_entries[h++]));
                for (; a < runEnd; ++a) out.append(std::move(arrival(a)));
                out.append(std::move(m_entries[h++]));
            } else {
                for (size_t next = a + 1; next < runEnd; ++next) out.append(std::move(arrival(next)));
                out.append(std::move(arrival(a)));
                a = runEnd;
            }
        }
        while (h < held) out.append(std::move(m_entries[h++]));
        return out;
    }

    // Inserts the entry at its sorted place (sortedPosition) and gives its index. Under the order
    // lock.
    int insertSorted(Entry entry)
    {
        const int index = sortedPosition(entry);
        m_entries.insert(index, std::move(entry));
        return index;
    }

    // Where the new entry goes among the sorted ones: after every entry that goes before it and
    // in front of every entry that it goes before; among entries with its key, in front of the
    // last of them. A bisection of about log2(n) + 2 comparisons, or one for an item that goes
    // after every other.
    int sortedPosition(Entry& entry)
    {
        const int n = size();
        if (n == 0) return 0;
        refresh(entry);
        // Items that arrive in order go to the end without a search; in a sorted list that is where
        // the search puts them.
        if (less(keyed(n - 1), entry)) return n;
        int lo = 0;
        int hi = n - 1;
        while (lo != hi) {
            const int mid = (lo + hi + 1) / 2;
            if (less(entry, keyed(mid)))
                hi = mid - 1;
            else
                lo = mid;
        }
        return less(keyed(lo), entry) ? lo + 1 : lo;
    }

    void readAllKeys()
    {
        for (int i = 0; i < size(); ++i) keyed(i);
    }

    // The entry at the index, its key read from its item unless nothing changed since it was.
    Entry& keyed(int index)
    {
        Entry& entry = m_entries[index];
        if (entry.keyGeneration != m_keyGeneration) refresh(entry);
        return entry;
    }

    void refresh(Entry& entry)
    {
        entry.key.refresh(Traits::key(*entry.item, m_sortType));
        entry.keyGeneration = m_keyGeneration;
    }

    // Arrivals waiting, per item already placed, before a merge is cheaper than searching for each.
    static constexpr size_t kMergeFactor = 256;

    ChunkedSequence<Entry> m_entries;
    std::vector<Entry> m_arrivals;  // in the order they came, their keys read
    quint64 m_keyGeneration = 1;
    int m_sortType = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::mutex m_orderMutex;  // sorting, insertion and removal
    NeedUpdateFlag m_needUpdate;
    int m_accessIndex = 0;
    int m_releaseCursor = 0;
    int m_focusIndex = -1;
    int m_enumIndex = -1;
};
