// The video file view (a playlist's clips) and the playlist view: the accept mask, custom IDs
// through additions, removals and moves, every key in both directions, and the playlist keys.
#include "library/collections/video_files_sort.h"
#include "library/collections/video_playlists_sort.h"
#include "library/collections/video_view_keys.h"
#include "tests/library/collections/views_test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>

using viewstest::Held;

namespace {

// Fills views with clips and playlists that the fixtures own, then compares the displayed order,
// written as one string of names, and the counted signals with what is expected. The views get raw
// pointers to items built by the fixture helpers, so an edit to an item's info is seen at once by
// each view that holds it. Clip tests read names together with custom IDs, because display order
// and numbering can differ once a view is sorted. Playlist tests choose the sort type before
// adding, or use the unordered type to see where arrivals are put.
constexpr int kEveryVideo = 15;
// 11 is 1 + 2 + 8. As the accept cases bear out, 1 and 2 admit captured and uncaptured clips, 4
// and 8 deleted and undeleted ones, so this mask lets in both capture states but no deleted clip.
constexpr int kNotDeleted = 11;

class VideoViewTest : public ::testing::Test {
protected:
    // The id stays 0 unless given. Tests that look a clip up by its row need distinct ids, since a
    // copy with the same id counts as the same clip.
    QVXVideoFile* video(const char* name, int id = 0)
    {
        QVXVideoFile* file = files.add();
        file->videoInfo.name = QString::fromLatin1(name);
        file->videoInfo.id = id;
        return file;
    }

    // Names, each with its custom ID: "a1 b2".
    static std::string Clips(QVXVideoFilesSort& view)
    {
        return viewstest::NamesOf(view.photoFilesCount(), [&](int i) {
            QVXViewVideoFile* item = view.getQVXViewPhotoFile(i);
            // The number follows the name without a separator: clip "b2" numbered 6 reads "b26",
            // and an unnumbered clip, whose custom ID is -1, reads "none-1".
            return item->getQVXPhotoFile()->videoInfo.name + QString::number(item->GetCustomID());
        });
    }

    static std::string Names(QVXVideoFilesSort& view)
    {
        return viewstest::NamesOf(view.photoFilesCount(), [&](int i) { return view.getQVXPhotoFile(i)->videoInfo.name; });
    }

    // A view of clips a, b, c, d, e numbered 1 to 5 (ids 1 to 5).
    void fillAbcde(QVXVideoFilesSort& view)
    {
        int id = 0;
        for (const char* name : {"a", "b", "c", "d", "e"}) view.addPhotoFile(-1, video(name, ++id));
    }

    // Views are locals of the test bodies, so they are destroyed before this member and their item
    // pointers stay valid to the end.
    Held<QVXVideoFile> files;
};

TEST_F(VideoViewTest, AcceptMaskTakesOneOfEachPair)
{
    struct Case {
        int mask;
        bool captured;
        bool deleted;
        bool taken;
    };
    // A clip needs a matching bit from both pairs. Mask 9 (1 + 8) takes a captured, undeleted clip
    // but refuses an uncaptured one. Mask 3 has no deletion bit and mask 12 no capture bit, so
    // each refuses a clip whatever its other flag says.
    const Case cases[] = {
        {kNotDeleted, true, false, true}, {kNotDeleted, false, false, true}, {kNotDeleted, true, true, false},
        {9, false, false, false},         {9, true, false, true},           {6, false, true, true},
        {6, true, true, false},           {3, true, false, false},          {12, true, false, false},
    };
    for (const Case& c : cases) {
        QVXVideoFilesSort view(nullptr, c.mask);
        QVXVideoFile* file = video("v");
        file->videoInfo.fIsCaptured = c.captured;
        file->videoInfo.fIsDeleted = c.deleted;
        QSignalSpy added(&view, &QVXVideoFilesSort::photoFileAdded);
        view.addPhotoFile(-1, file);
        view.addPhotoFile(-1, nullptr);
        EXPECT_EQ(view.photoFilesCount(), c.taken ? 1 : 0) << "mask " << c.mask << " " << c.captured << c.deleted;
        // Comparing with the count covers refusals too: neither a clip the mask rejects nor the
        // null pointer may be announced.
        EXPECT_EQ(added.count(), view.photoFilesCount());
    }
}

TEST_F(VideoViewTest, CustomIdsNumberTheOwnersOrderThroughAdditionsAndRemovals)
{
    QVXVideoFilesSort view(nullptr, kEveryVideo);
    view.addPhotoFile(-1, video("a"));
    view.addPhotoFile(-1, video("b"));
    view.addPhotoFile(-1, video("c"));
    // Inserting in the middle takes number 2 and shifts the later clips up, so b goes from 2 to 3
    // and c from 3 to 4.
    view.addPhotoFile(1, video("x"));
    EXPECT_EQ(Clips(view), "a1 x2 b3 c4");
    view.addPhotoFile(99, video("y"));  // past the end: appended
    EXPECT_EQ(Clips(view), "a1 x2 b3 c4 y5");

    view.deletePhotoFileByIndex(1);
    EXPECT_EQ(Clips(view), "a1 b2 c3 y4");

    // Given numbers are kept; 0 leaves the clip unnumbered and renumbers nothing.
    view.addPhotoFilePlusID(0, video("kept"), 70, 9);
    // Both clips go in at index 0, so the later one stands first. The clips behind them keep 1 to
    // 4, unlike after a plain insertion.
    view.addPhotoFilePlusID(0, video("none"), 71, 0);
    EXPECT_EQ(Clips(view), "none-1 kept9 a1 b2 c3 y4");
    EXPECT_EQ(view.getQVXViewPhotoFile(1)->GetID(), 70);
    // Removing an unnumbered clip leaves no gap to close.
    view.deletePhotoFileByIndex(0);
    EXPECT_EQ(Clips(view), "kept9 a1 b2 c3 y4");

    // A sorted view numbers a new clip after the count.
    view.sortBy(videoviews::Name, Qt::AscendingOrder, false);
    // With this clip the view holds six, so it gets 6, although "kept" already has 9: the number
    // comes from the count, not from the highest number in use. The name alone decides its place,
    // between b and c.
    view.addPhotoFile(-1, video("b2"));
    EXPECT_EQ(Clips(view), "a1 b2 b26 c3 kept9 y4");
}

TEST_F(VideoViewTest, AClipHeldSeveralTimesGoesOutEveryTime)
{
    QVXVideoFilesSort view(nullptr, kNotDeleted);
    QVXVideoFile* clip = video("clip", 5);
    QVXVideoFile* other = video("other", 6);
    // The same pointer goes in three times, giving clip, other, clip, clip; a view does not drop
    // duplicates.
    for (QVXVideoFile* v : {clip, other, clip, clip}) view.addPhotoFile(-1, v);
    QSignalSpy updated(&view, &QVXVideoFilesSort::photoFileUpdated);
    QSignalSpy deleted(&view, &QVXVideoFilesSort::photoFileDeleted);
    QVXVideoFile stranger;
    stranger.videoInfo.id = 7;
    view.updatePhotoFile(0, &stranger);
    EXPECT_EQ(updated.count(), 0) << "only videos the view holds";
    // A copy at another address but with the same id 5 must be recognised, so matching goes by row
    // id and not by pointer. An update is announced once, not once per entry, and the lookup gives
    // the first entry, index 0.
    QVXVideoFile sameRow = *clip;
    view.updatePhotoFile(0, &sameRow);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(view.PhotoFileToIndex(&sameRow), 0);
    EXPECT_EQ(view.PhotoFileToIndex(&stranger), -1);
    // One call removes all three entries with a signal for each, and the remaining clip is
    // renumbered from 2 to 1.
    view.deletePhotoFile(&sameRow);
    EXPECT_EQ(deleted.count(), 3);
    EXPECT_EQ(Clips(view), "other1");
}

TEST_F(VideoViewTest, MovingTheSelectedClipsKeepsTheirOrderAndRenumbers)
{
    struct Case {
        int target;
        const char* expected;
    };
    // The target is an index in the order before the move, and the selected clips b and d land in
    // front of the clip standing there. For target 4 that clip is e: without b and d the rest is
    // a, c, e, so the result is a, c, b, d, e. Targets -1, 5 and 40 all mean the end.
    for (const Case& c : {Case{0, "b1 d2 a3 c4 e5"}, Case{5, "a1 c2 e3 b4 d5"}, Case{-1, "a1 c2 e3 b4 d5"},
                          Case{2, "a1 b2 d3 c4 e5"}, Case{4, "a1 c2 b3 d4 e5"}, Case{40, "a1 c2 e3 b4 d5"}}) {
        QVXVideoFilesSort view(nullptr, kNotDeleted);
        fillAbcde(view);
        view.getQVXViewPhotoFile(1)->setSelected(true);
        view.getQVXViewPhotoFile(3)->setSelected(true);
        // Filling the view may have set the flag; clearing it here makes the later check speak for
        // the move alone.
        view.clearNeedUpdate();
        view.moveSelectedPhotoFilesToIndex(c.target);
        EXPECT_EQ(Clips(view), c.expected) << "to " << c.target;
        EXPECT_EQ(view.getSelectedPhotoFilesCount(), 2) << "marks move with the clips";
        EXPECT_FALSE(view.ifNeedUpdate());
    }
    // Nothing selected: only the numbering.
    QVXVideoFilesSort view(nullptr, kNotDeleted);
    // The numbers 7 and 3 are deliberately out of step with the positions, so the result 1 and 2
    // shows that a move without a selection still renumbers.
    view.addPhotoFilePlusID(-1, video("p"), 1, 7);
    view.addPhotoFilePlusID(-1, video("q"), 2, 3);
    view.moveSelectedPhotoFilesToIndex(0);
    EXPECT_EQ(Clips(view), "p1 q2");
    // Sorting by custom ID then follows the new numbers.
    view.getQVXViewPhotoFile(1)->setSelected(true);
    view.moveSelectedPhotoFilesToIndex(0);
    // After the move q has 1 and p has 2. Raising q to 5 makes the custom ID order differ from the
    // display order, so the sort has something to do.
    view.getQVXViewPhotoFile(0)->SetCustomID(5);
    view.sortBy(videoviews::CustomId, Qt::AscendingOrder, false);
    EXPECT_EQ(Clips(view), "p2 q5");
}

TEST_F(VideoViewTest, EveryKeyInBothDirectionsWithoutOverflow)
{
    struct Row {
        const char* name;
        const char* artist;
        const char* genre;
        const char* format;
        int day;
        int value;  // duration, rating, year and most played
    };
    // The values INT_MAX, -1 and INT_MIN catch a comparison by subtraction: INT_MAX - (-1) already
    // overflows an int. The right ascending order is charlie, alpha, bravo.
    const Row rows[] = {
        {"bravo", "cole", "jazz", "mp4", 2, INT_MAX},
        {"alpha", "dean", "rock", "avi", 3, -1},
        {"charlie", "abel", "blues", "wmv", 1, INT_MIN},
    };
    std::vector<QVXVideoFile*> videos;
    for (const Row& r : rows) {
        QVXVideoFile* v = video(r.name);
        DBVideoInfo& info = v->videoInfo;
        info.artist = QString::fromLatin1(r.artist);
        info.genre = QString::fromLatin1(r.genre);
        info.format = QString::fromLatin1(r.format);
        info.modifyDate = QDateTime(QDate(2023, 5, r.day), QTime(12, 0));
        // Days run opposite to the modify dates: day 3 becomes 1 and day 1 becomes 3. A sort that
        // mixed up the two date keys would give the reverse order.
        info.lastPlayed = QDateTime(QDate(2024, 5, 4 - r.day), QTime(12, 0));
        info.duration = info.rating = info.year = info.mostPlayed = r.value;
        videos.push_back(v);
    }
    struct Case {
        int type;
        const char* ascending;
    };
    const Case cases[] = {
        {videoviews::Name, "alpha bravo charlie"},       {videoviews::ModifyDate, "charlie bravo alpha"},
        {videoviews::Artist, "charlie bravo alpha"},     {videoviews::Genre, "charlie bravo alpha"},
        {videoviews::Duration, "charlie alpha bravo"},   {videoviews::Rating, "charlie alpha bravo"},
        {videoviews::Year, "charlie alpha bravo"},       {videoviews::LastPlayed, "alpha bravo charlie"},
        {videoviews::MostPlayed, "charlie alpha bravo"}, {videoviews::Format, "alpha bravo charlie"},
        {videoviews::Unordered, "bravo alpha charlie"},  {42, "bravo alpha charlie"},
    };
    for (const Case& c : cases) {
        QStringList descending = QString::fromLatin1(c.ascending).split(QLatin1Char(' '));
        // Unordered and the unknown type 42 keep the order of arrival in both directions, so their
        // expectation is not reversed.
        if (c.type != videoviews::Unordered && c.type != 42) std::reverse(descending.begin(), descending.end());
        QVXVideoFilesSort sorted(nullptr, kEveryVideo);
        for (QVXVideoFile* v : videos) sorted.addPhotoFile(-1, v);
        sorted.sortBy(c.type, Qt::AscendingOrder, false);
        EXPECT_EQ(Names(sorted), c.ascending) << "type " << c.type;
        sorted.sortBy(c.type, Qt::DescendingOrder, false);
        EXPECT_EQ(Names(sorted), descending.join(QLatin1Char(' ')).toStdString()) << "type " << c.type;
    }
}

TEST_F(VideoViewTest, SortRequestsAndViewsWithKeysOfTheirOwn)
{
    QVXVideoFilesSort byName(nullptr, kEveryVideo);
    QVXVideoFilesSort byDuration(nullptr, kEveryVideo);
    byName.sortBy(videoviews::Name, Qt::AscendingOrder, false);
    byDuration.sortBy(videoviews::Duration, Qt::DescendingOrder, false);
    int duration = 0;
    for (const char* name : {"b", "c", "a"}) {
        QVXVideoFile* v = video(name);
        // Durations are b 10, c 20 and a 30, so descending duration gives a, c, b while the names
        // give a, b, c. Both views hold the same clips, which shows that each keeps its own key.
        v->videoInfo.duration = duration += 10;
        byName.addPhotoFile(-1, v);
        byDuration.addPhotoFile(-1, v);
    }
    EXPECT_EQ(Names(byName), "a b c");
    EXPECT_EQ(Names(byDuration), "a c b");

    QSignalSpy resets(&byName, &QVXVideoFilesSort::resetModel);
    // The edit makes the first clip's name the last in order without telling the view, so a real
    // sort would move it and can be told from a mere announcement.
    byName.getQVXPhotoFile(0)->videoInfo.name = QStringLiteral("z");
    byName.sortBy(videoviews::Name, Qt::AscendingOrder, true);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(Names(byName), "z b c") << "a forced request for the current key only announces";
    byName.sortBy(videoviews::Name, Qt::AscendingOrder, false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(byName.getSortType(), int(videoviews::Name));
}

TEST_F(VideoViewTest, AssignmentKeepsIdsAndNumbersButNotMarks)
{
    QVXVideoFilesSort source(nullptr, kEveryVideo);
    source.addPhotoFilePlusID(-1, video("a"), 100, 2);
    source.addPhotoFilePlusID(-1, video("b"), 101, 1);
    source.getQVXViewPhotoFile(0)->setSelected(true);
    QVXVideoFilesSort target(nullptr, kEveryVideo);
    target.addPhotoFile(-1, video("old"));
    QSignalSpy deleted(&target, &QVXVideoFilesSort::photoFileDeleted);
    // The previous clip is dropped, and row ids and custom IDs come over with the entries, while
    // the selection of the source's first clip does not.
    target = source;
    EXPECT_EQ(deleted.count(), 0) << "cleared without announcing";
    EXPECT_EQ(Clips(target), "a2 b1");
    EXPECT_EQ(target.getQVXViewPhotoFile(1)->GetID(), 101);
    EXPECT_EQ(target.getSelectedObjectCount(), 0);
    source.getQVXViewPhotoFile(1)->setSelected(true);
    EXPECT_EQ(source.getSelectedObject(1), source.getQVXViewPhotoFile(1)) << "hands out the view item";
}

class PlaylistViewTest : public ::testing::Test {
protected:
    // Each duration becomes a clip of its own in the playlist, so the list sets both the total
    // duration and the clip count; an empty list gives 0 for both.
    QVXVideoPlaylist* playlist(const char* name, int id, int day, std::initializer_list<int> durations)
    {
        playlists.push_back(std::make_unique<QVXVideoPlaylist>(nullptr));
        QVXVideoPlaylist* p = playlists.back().get();
        p->dbVideoPlayListInfo.name = QString::fromLatin1(name);
        p->dbVideoPlayListInfo.id = id;
        p->dbVideoPlayListInfo.createTime = QDateTime(QDate(2024, 2, day), QTime(8, 0));
        for (int d : durations) {
            QVXVideoFile* clip = clips.add();
            clip->videoInfo.duration = d;
            viewstest::AddMember(*p, clip);
        }
        return p;
    }

    static std::string Names(QVXVideoPlaylistsSort& view)
    {
        return viewstest::NamesOf(view.photoAlbumsCount(), [&](int i) { return view.getQVXPhotoAlbum(i)->dbVideoPlayListInfo.name; });
    }

    Held<QVXVideoFile> clips;
    // Held through pointers so that a playlist keeps its address when the vector grows. Declared
    // after the clips, the playlists are destroyed first, while the clips they point to still
    // exist.
    std::vector<std::unique_ptr<QVXVideoPlaylist>> playlists;
};

TEST_F(PlaylistViewTest, KeysOrderByNameDateTotalDurationAndClipCount)
{
    // "long" lasts longer than 2^31 ms in all: its total must not wrap.
    QVXVideoPlaylist* items[] = {playlist("long", 1, 3, {INT_MAX, INT_MAX}), playlist("empty", 2, 1, {}),
                                 playlist("short", 3, 2, {1000, 2500, 0})};
    EXPECT_EQ(items[2]->getDuration(), 3500);
    struct Case {
        int type;
        const char* ascending;
    };
    // Two clips of INT_MAX add up to 4294967294, which would wrap to -2 in a signed 32-bit int and
    // put "long" before "empty" with its 0. Clip counts are 0, 2 and 3, so by count "long" comes
    // before "short", the opposite of the order by total duration.
    for (const Case& c : {Case{2, "empty long short"}, Case{3, "empty short long"}, Case{6, "empty short long"},
                          Case{8, "empty long short"}}) {
        QVXVideoPlaylistsSort view;
        view.sortBy(c.type, Qt::AscendingOrder, false);
        for (QVXVideoPlaylist* p : items) view.addPhotoAlbum(-1, p);
        EXPECT_EQ(Names(view), c.ascending) << "type " << c.type;
    }
}

TEST_F(PlaylistViewTest, UnorderedTypeKeepsArrivalAndNoticesNeedAHeldPlaylist)
{
    QVXVideoPlaylistsSort view;
    view.sortBy(4, Qt::AscendingOrder, false);
    QSignalSpy added(&view, &QVXVideoPlaylistsSort::photoAlbumAdded);
    // "two" goes in front of "one", then "three" in front of "one" again, giving two, three, one.
    // The index 7 has no influence on the place.
    for (auto [name, id] : {std::pair{"one", 1}, {"two", 2}, {"three", 3}}) view.addPhotoAlbum(7, playlist(name, id, 1, {}));
    EXPECT_EQ(Names(view), "two three one") << "a new playlist goes in front of the last one";
    ASSERT_EQ(added.count(), 3);
    EXPECT_EQ(added[0][0].toInt(), 7) << "the slot's index is passed on";

    QSignalSpy updated(&view, &QVXVideoPlaylistsSort::photoAlbumUpdated);
    QSignalSpy deleted(&view, &QVXVideoPlaylistsSort::photoAlbumDeleted);
    QVXVideoPlaylist* stranger = playlist("stranger", 9, 1, {});
    // A playlist the view does not hold must cause no signal, neither for an update nor for a
    // deletion.
    view.updatePhotoAlbum(0, stranger);
    view.deletePhotoAlbum(stranger);
    EXPECT_EQ(updated.count() + deleted.count(), 0);
    view.clearNeedUpdate();
    // Index 1 is "three". Clearing the flag just before ties the need for an update to this
    // deletion.
    view.deletePhotoAlbum(view.getQVXPhotoAlbum(1));
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(view.ifNeedUpdate());
    EXPECT_EQ(Names(view), "two one");

    QSignalSpy resets(&view, &QVXVideoPlaylistsSort::resetModel);
    view.sortBy(4, Qt::AscendingOrder, true);
    EXPECT_EQ(resets.count(), 1);
    // Only the second playlist is selected, yet it is selected object 0: that index counts
    // selected items, not positions in the view. It yields the view item, while the next selected
    // album is the playlist itself.
    view.getQVXViewPhotoAlbum(1)->setSelected(true);
    EXPECT_EQ(view.getSelectedObject(0), view.getQVXViewPhotoAlbum(1));
    EXPECT_EQ(view.getNextSelectedPhotoAlbum(), view.getQVXPhotoAlbum(1));
}

}  // namespace
