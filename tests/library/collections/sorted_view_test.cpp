// The list behind every sorted view, over a stand-in view item whose key is a number: the insertion
// search, stable sorting in both directions, focus rules, the selection walk and the release pass.
#include "library/collections/sorted_view.h"
#include "library/collections/view_items.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Probe : ViewItemMarks {
    int key = 0;
    std::string name;
    int released = 0;
};

template <int Window, int Step, FocusRule Focus, bool Refocus>
struct ProbeTraits {
    using ViewItem = Probe;
    static constexpr int cacheCount = Window;
    static constexpr int checkCount = Step;
    static constexpr FocusRule focusRule = Focus;
    static constexpr bool refocusSame = Refocus;
    static NewItemPlace newItemPlace(int type) { return type == 0 ? NewItemPlace::End : NewItemPlace::Sorted; }
    static bool sorts(int type) { return type == 1; }
    static SortKeySource key(const Probe& p, int type) { return type == 1 ? SortKeySource::Number(p.key) : SortKeySource{}; }
    static void release(Probe& p) { ++p.released; }
};

using Traits = ProbeTraits<400, 50, FocusRule::SelectedItem, false>;
using View = SortedView<Traits>;

std::unique_ptr<Probe> MakeProbe(int key, std::string name = {})
{
    auto p = std::make_unique<Probe>();
    p->key = key;
    p->name = name.empty() ? std::to_string(key) : name;
    return p;
}

template <class V>
std::string Names(V& view)
{
    std::string names;
    for (int i = 0; i < view.count(); ++i) names += (i ? " " : "") + view.peek(i)->name;
    return names;
}

std::string Join(const std::vector<std::string>& names)
{
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) joined += (i ? " " : "") + names[i];
    return joined;
}

template <class V>
void Fill(V& view, const std::vector<int>& keys)
{
    for (int k : keys) view.place(MakeProbe(k));
}

// The places that the insertion search gives arrivals one after another, on a plain list: the
// independent reference for a view that takes many arrivals at once.
std::vector<std::string> PlacedOneByOne(std::vector<std::pair<int, std::string>> held,
                                        const std::vector<std::pair<int, std::string>>& arrivals, Qt::SortOrder order)
{
    const auto less = [order](int a, int b) { return order == Qt::AscendingOrder ? a < b : a > b; };
    for (const auto& arrival : arrivals) {
        size_t at = 0;
        if (!held.empty()) {
            size_t lo = 0;
            size_t hi = held.size() - 1;
            while (lo != hi) {
                const size_t mid = (lo + hi + 1) / 2;
                if (less(arrival.first, held[mid].first)) hi = mid - 1;
                else lo = mid;
            }
            at = less(held[lo].first, arrival.first) ? lo + 1 : lo;
        }
        held.insert(held.begin() + at, arrival);
    }
    std::vector<std::string> names;
    for (const auto& item : held) names.push_back(item.second);
    return names;
}

// Many arrivals, with many equal keys, go to the places the search gives them one by one: into an
// empty view, into a view holding items of the same keys, in both directions, and in bursts
// between which the page looks at the view.
TEST(SortedViewTest, ManyArrivalsTakeThePlacesTheSearchGivesThemOneByOne)
{
    std::mt19937 random(7);
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        for (int heldCount : {0, 40, 3000}) {
            for (int burst : {1, 7, 5000}) {
                SCOPED_TRACE(std::to_string(order) + " held " + std::to_string(heldCount) + " burst " +
                             std::to_string(burst));
                View view;
                view.sort(1, order);
                std::vector<std::pair<int, std::string>> held;
                for (int i = 0; i < heldCount; ++i) {
                    const int key = int(random() % 50);
                    held.push_back({key, "h" + std::to_string(i)});
                    view.place(MakeProbe(key, held.back().second));
                }
                std::vector<std::string> expected = PlacedOneByOne({}, held, order);
                ASSERT_EQ(Names(view), Join(expected));
                std::vector<std::pair<int, std::string>> arrivals;
                for (int i = 0; i < 5000; ++i) {
                    const int key = int(random() % 60);
                    arrivals.push_back({key, "a" + std::to_string(i)});
                    view.place(MakeProbe(key, arrivals.back().second));
                    if ((i + 1) % burst == 0) view.count();  // the page looks
                }
                std::vector<std::pair<int, std::string>> all = held;
                all.insert(all.end(), arrivals.begin(), arrivals.end());
                EXPECT_EQ(Names(view), Join(PlacedOneByOne({}, all, order)));
            }
        }
    }
}

TEST(SortedViewTest, InsertionSearchPlacesANewItemInFrontOfTheLastEqualOne)
{
    struct Case {
        std::vector<int> held;
        Qt::SortOrder order;
        int added;
        std::string expected;
    };
    const Case cases[] = {
        {{}, Qt::AscendingOrder, 5, "new"},
        {{1, 2, 2, 3}, Qt::AscendingOrder, 2, "1 2 new 2 3"},
        {{1, 2, 3}, Qt::AscendingOrder, 0, "new 1 2 3"},
        {{1, 2, 3}, Qt::AscendingOrder, 9, "1 2 3 new"},
        {{7, 7, 7}, Qt::AscendingOrder, 7, "7 7 new 7"},
        {{3, 2, 2, 1}, Qt::DescendingOrder, 2, "3 2 new 2 1"},
        {{3, 2, 1}, Qt::DescendingOrder, 4, "new 3 2 1"},
        {{3, 2, 1}, Qt::DescendingOrder, 0, "3 2 1 new"},
    };
    for (const Case& c : cases) {
        View view;
        view.sort(1, c.order);
        Fill(view, c.held);
        view.place(MakeProbe(c.added, "new"));
        EXPECT_EQ(Names(view), c.expected) << "adding " << c.added << " to " << Names(view);
    }
}

TEST(SortedViewTest, SortingIsStableInBothDirectionsAndUnorderedTypesKeepTheOrder)
{
    View view;
    for (auto [key, name] : {std::pair{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {3, "e"}}) view.place(MakeProbe(key, name));
    view.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(Names(view), "b d a c e");
    view.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(Names(view), "e a c b d");
    view.sort(7, Qt::AscendingOrder);  // orders nothing, but is stored
    EXPECT_EQ(Names(view), "e a c b d");
    EXPECT_EQ(view.sortType(), 7);
    view.place(MakeProbe(0, "new"));  // all alike under type 7: in front of the last
    EXPECT_EQ(Names(view), "e a c b new d");
}

TEST(SortedViewTest, FocusRulesAfterMarksChangeAndAfterRemovals)
{
    // The focus stays on a selected item: a mark on an unselected item goes at the next look.
    View view;
    Fill(view, {0, 1, 2, 3, 4});
    EXPECT_EQ(view.focusIndex(), -1);
    view.peek(1)->setSelected(true);
    view.peek(4)->setSelected(true);
    EXPECT_EQ(view.focusIndex(), -1) << "no focus index yet: no search";
    view.setFocusIndex(3);
    EXPECT_TRUE(view.peek(3)->isFocus());
    EXPECT_EQ(view.focusIndex(), 1);
    EXPECT_FALSE(view.peek(3)->isFocus());
    EXPECT_TRUE(view.peek(1)->isFocus());

    // Removing the focused item moves the mark to item 0 first; the focus then falls back to the
    // first selected item that remains.
    view.setFocusIndex(4);
    view.removeAt(4);
    EXPECT_TRUE(view.peek(0)->isFocus());
    EXPECT_EQ(view.focusIndex(), 1);
    view.setFocusIndex(0);
    EXPECT_EQ(view.focusIndex(), 1) << "item 0 is not selected";
    view.peek(0)->setSelected(true);
    view.setFocusIndex(0);
    EXPECT_EQ(view.focusIndex(), 0);
    view.removeAt(0);
    EXPECT_EQ(Names(view), "1 2 3");
    EXPECT_EQ(view.focusIndex(), 0) << "falls back to the first selected item";
    EXPECT_TRUE(view.peek(0)->isFocus());
    view.removeAt(0);
    EXPECT_EQ(view.focusIndex(), -1) << "nothing selected is left";
    EXPECT_EQ(view.count(), 2);
    EXPECT_FALSE(view.peek(0)->isFocus() || view.peek(1)->isFocus());

    // The first-selected rule searches from no focus and marks nothing until asked to.
    SortedView<ProbeTraits<400, 50, FocusRule::FirstSelected, true>> videos;
    Fill(videos, {0, 1, 2});
    videos.peek(2)->setSelected(true);
    EXPECT_EQ(videos.focusIndex(), 2);
    EXPECT_FALSE(videos.peek(2)->isFocus());
    videos.setFocusIndex(2);
    EXPECT_TRUE(videos.peek(2)->isFocus());

    // The mark alone: a new view answers -1 even when an item carries the mark.
    SortedView<ProbeTraits<400, 50, FocusRule::MarkOnly, false>> albums;
    Fill(albums, {0, 1, 2});
    albums.peek(1)->setFocus(true);
    EXPECT_EQ(albums.focusIndex(), -1);
    albums.setFocusIndex(2);
    EXPECT_EQ(albums.focusIndex(), 2);
    albums.peek(2)->setFocus(false);
    albums.peek(0)->setFocus(true);
    EXPECT_EQ(albums.focusIndex(), 0);
}

TEST(SortedViewTest, SelectionWalkAndRanks)
{
    View view;
    EXPECT_EQ(view.nextSelected(), nullptr);
    EXPECT_TRUE(view.allSelectedIndexes().isEmpty());
    EXPECT_EQ(view.selectedAt(0), nullptr);
    Fill(view, {0, 1, 2, 3, 4, 5});
    for (int i : {2, 3, 5}) view.peek(i)->setSelected(true);
    EXPECT_EQ(view.selectedCount(), 3);
    EXPECT_EQ(view.accessIndex(), 5) << "the scan reads every item";
    EXPECT_EQ(view.allSelectedIndexes(), (QList<int>{2, 3, 5}));
    EXPECT_EQ(view.selectedAt(2)->name, "5");
    EXPECT_EQ(view.selectedAt(3), nullptr);
    view.resetSelectedEnum();
    std::string walked;
    while (Probe* p = view.nextSelected()) walked += p->name;
    EXPECT_EQ(walked, "235");
    EXPECT_EQ(view.nextSelected(), nullptr) << "stays at its end until reset";
    view.resetSelectedEnum();
    EXPECT_EQ(view.nextSelected()->name, "2");
}

// Runs release steps until the cursor is back at 0; gives each step's released range.
template <class V>
std::vector<std::pair<int, int>> Sweep(V& view)
{
    std::vector<std::pair<int, int>> steps;
    do {
        std::vector<int> before(view.count());
        for (int i = 0; i < view.count(); ++i) before[i] = view.peek(i)->released;
        view.saveMemory();
        int first = -1, last = -1;
        for (int i = 0; i < view.count(); ++i)
            if (view.peek(i)->released != before[i]) {
                if (first < 0) first = i;
                last = i;
            }
        steps.emplace_back(first, last);
    } while (view.releaseCursor() != 0 && steps.size() < 100);
    return steps;
}

TEST(SortedViewTest, ReleasePassSweepsAroundTheWindowOfTheAccessIndex)
{
    View view;
    for (int i = 0; i < 1000; ++i) view.insertAt(i, MakeProbe(i));
    view.at(500);
    const std::vector<std::pair<int, int>> expected = {
        {0, 49},    {50, 99},   {100, 149}, {150, 199}, {200, 249}, {250, 299},  // then over the window
        {701, 750}, {751, 800}, {801, 850}, {851, 900}, {901, 950}, {951, 998}};
    EXPECT_EQ(Sweep(view), expected);
    for (int i = 300; i <= 700; ++i) ASSERT_EQ(view.peek(i)->released, 0) << i;
    EXPECT_EQ(view.peek(999)->released, 0);

    // Within the window the cursor waits for the window to move.
    view.setReleaseCursor(450);
    view.saveMemory();
    EXPECT_EQ(view.releaseCursor(), 450);

    View small;
    for (int i = 0; i < 400; ++i) small.insertAt(i, MakeProbe(i));
    small.saveMemory();
    EXPECT_EQ(small.releaseCursor(), 0);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(small.peek(i)->released, 0);
}

TEST(SortedViewTest, ReleasePassOfASmallWindowWithLongSteps)
{
    // 60 items, a window of 50 around index 30, up to 400 looked at a step.
    SortedView<ProbeTraits<50, 400, FocusRule::MarkOnly, false>> view;
    for (int i = 0; i < 60; ++i) view.insertAt(i, MakeProbe(i));
    view.at(30);
    view.saveMemory();  // 0..4 in front of the window
    view.saveMemory();  // past the window: 56..58
    for (int i = 0; i < 60; ++i) EXPECT_EQ(view.peek(i)->released, (i < 5 || (i > 55 && i < 59)) ? 1 : 0) << i;
    EXPECT_EQ(view.releaseCursor(), 0);
}

TEST(SortedViewTest, NeedUpdateFlagIsTakenOnce)
{
    View view;
    EXPECT_FALSE(view.needUpdate().take());
    view.needUpdate().set();
    EXPECT_TRUE(view.needUpdate().take());
    EXPECT_FALSE(view.needUpdate().take());
    view.needUpdate().set();
    view.needUpdate().clear();
    EXPECT_FALSE(view.needUpdate().take());
}

}  // namespace
