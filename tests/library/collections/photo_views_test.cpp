// The photo file view and the online photo view: every key in both directions (sorting and
// insertion agree), sort requests, the filter, removals, selecting the items of one photo, and
// assignment.
#include "library/collections/photo_files_sort.h"
#include "library/collections/photo_online_files_sort.h"
#include "tests/library/collections/collections_test_support.h"
#include "tests/library/collections/views_test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using viewstest::Held;

namespace {

// Photos are built in memory from short field lists and put into sorted views, and the order is
// read back as one string of names. The photos belong to a holder in the fixture while the views
// only point to them, so one photo can be in several views or twice in one. Signal spies count
// what a view announces. Ordering by people reads names from the database and so has a fixture of
// its own, and the online view gets a smaller set of the same checks.
struct PhotoFields {
    const char* name;
    int day;
    const char* address;
    const char* tag;
    int rating;
};

// Distinct on every key, names whose order does not depend on case.
constexpr PhotoFields kPhotos[] = {
    {"delta", 3, "oslo", "sea", 2},
    {"alpha", 1, "rome", "city", 5},
    {"charlie", 2, "bergen", "snow", -1},
    {"bravo", 4, "madrid", "autumn", 3},
};

// No database is involved; the views work on the items alone.
class PhotoViewTest : public ::testing::Test {
protected:
    // An id of 0 stands for a photo that is not stored yet.
    QVXPhotoFile* photo(const PhotoFields& f, int id = 0, bool roll = true)
    {
        QVXPhotoFile* file = files.add();
        file->dbImageInfo.id = id;
        file->dbImageInfo.name = QString::fromLatin1(f.name);
        // The path follows from the name, so two photos with one name share a path unless the test
        // changes it.
        file->dbImageInfo.fullPath = QStringLiteral("/home/user/Pictures/%1.jpg").arg(f.name);
        file->dbImageInfo.mediaModifyDate = QDateTime(QDate(2024, 1, f.day), QTime(10, 0));
        file->dbImageInfo.address = QString::fromLatin1(f.address);
        file->dbImageInfo.mediaTag = QString::fromLatin1(f.tag);
        file->dbImageInfo.mediaRating = f.rating;
        file->dbImageInfo.fIsPhotoRoll = roll;
        return file;
    }

    static std::string Names(QVXPhotoFilesSort& view)
    {
        // The names are joined with blanks, so a name containing one would make the expected
        // strings ambiguous.
        return viewstest::NamesOf(view.photoFilesCount(), [&](int i) { return view.getQVXPhotoFile(i)->getName(); });
    }

    // A fixture member, so the photos outlive the views that the tests create as locals.
    Held<QVXPhotoFile> files;
};

TEST_F(PhotoViewTest, EveryKeyInBothDirectionsBySortingAndByInsertion)
{
    struct Case {
        PhotosSortType type;
        const char* ascending;
    };
    // The rating of -1 sorts below all the others, which puts charlie first: -1, 2, 3, 5.
    const Case cases[] = {
        {PhotosSortDateTime, "alpha charlie delta bravo"}, {PhotosSortFileName, "alpha bravo charlie delta"},
        {PhotosSortWhere, "charlie bravo delta alpha"},    {PhotosSortTags, "bravo alpha delta charlie"},
        {PhotosSortRating, "charlie delta bravo alpha"},
    };
    std::vector<QVXPhotoFile*> photos;
    for (const PhotoFields& f : kPhotos) photos.push_back(photo(f));
    for (const Case& c : cases) {
        // Reversing the ascending order is right only because no two photos share a key; ties
        // would not have to mirror.
        QStringList reversed = QString::fromLatin1(c.ascending).split(QLatin1Char(' '));
        std::reverse(reversed.begin(), reversed.end());
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const std::string expected =
                order == Qt::AscendingOrder ? c.ascending : reversed.join(QLatin1Char(' ')).toStdString();
            // Filled first and sorted afterwards, which exercises the full sort.
            QVXPhotoFilesSort sorted;
            for (QVXPhotoFile* p : photos) sorted.addPhotoFile(0, p);
            sorted.sortBy(c.type, order, false);
            EXPECT_EQ(Names(sorted), expected) << "sorting by " << c.type << " order " << order;

            QVXPhotoFilesSort inserted;
            // The key is set while the view is empty, so each addition must find its own place.
            // Both ways have to agree, or a view would change its order on the next sort.
            inserted.sortBy(c.type, order, false);
            for (QVXPhotoFile* p : photos) inserted.addPhotoFile(0, p);
            EXPECT_EQ(Names(inserted), expected) << "inserting by " << c.type << " order " << order;
        }
    }
}

TEST_F(PhotoViewTest, SortRequestsAreSkippedUnlessNewOrForced)
{
    QVXPhotoFilesSort view;
    for (const PhotoFields& f : kPhotos) view.addPhotoFile(0, photo(f));
    // Attached after the photos are added, so only the sort requests count.
    QSignalSpy resets(&view, &QVXPhotoFilesSort::resetModel);
    view.sortBy(PhotosSortFileName, Qt::AscendingOrder, false);
    // Same key and order, not forced: the request is dropped without a reset.
    view.sortBy(PhotosSortFileName, Qt::AscendingOrder, false);
    EXPECT_EQ(resets.count(), 1);
    // A name changed since: only a forced request sorts again.
    view.getQVXPhotoFile(0)->dbImageInfo.name = QStringLiteral("zulu");
    view.sortBy(PhotosSortFileName, Qt::AscendingOrder, false);
    EXPECT_EQ(Names(view), "zulu bravo charlie delta");
    view.sortBy(PhotosSortFileName, Qt::AscendingOrder, true);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(Names(view), "bravo charlie delta zulu");
    EXPECT_EQ(view.getPhotosSortType(), PhotosSortFileName);
    EXPECT_EQ(view.getPhotosSortOrder(), Qt::AscendingOrder);
}

TEST_F(PhotoViewTest, EqualDatesAndUnsortedAdditions)
{
    QVXPhotoFilesSort byDate;
    byDate.sortBy(PhotosSortDateTime, Qt::AscendingOrder, false);
    // Traced: first; then second goes before it; early goes to the front; third goes in front of
    // first, the last item of the same date. That gives early, second, third, first.
    byDate.addPhotoFile(0, photo({"first", 5, "", "", 0}));
    byDate.addPhotoFile(0, photo({"second", 5, "", "", 0}));
    byDate.addPhotoFile(0, photo({"early", 1, "", "", 0}));
    byDate.addPhotoFile(0, photo({"third", 5, "", "", 0}));
    // Among equal keys a new item goes in front of the last of them.
    EXPECT_EQ(Names(byDate), "early second third first");

    // Without a sort request additions go to the end, so the order of kPhotos remains.
    QVXPhotoFilesSort unsorted;
    for (const PhotoFields& f : kPhotos) unsorted.addPhotoFile(0, photo(f));
    EXPECT_EQ(Names(unsorted), "delta alpha charlie bravo");
}

TEST_F(PhotoViewTest, ARenamedPhotoIsComparedByItsNewNameOnceTheViewIsTold)
{
    QVXPhotoFilesSort view;
    view.sortBy(PhotosSortFileName, Qt::AscendingOrder, false);
    view.addPhotoFile(0, photo(kPhotos[1]));  // alpha
    QVXPhotoFile* renamed = photo(kPhotos[0]);  // delta
    view.addPhotoFile(0, renamed);
    // Renamed in place, as the collection does when it copies an update into its item; the
    // notice does not move it, but later additions compare with the new name.
    renamed->dbImageInfo.name.replace(0, 5, QStringLiteral("azure"));
    // Without this notice the view could still compare by delta, and bravo would land before the
    // renamed photo. By azure it belongs after it.
    view.updatePhotoFile(0, renamed);
    view.addPhotoFile(0, photo(kPhotos[3]));  // bravo
    EXPECT_EQ(Names(view), "alpha azure bravo");
}

// Each filter is given one photo from the roll and one from elsewhere.
TEST_F(PhotoViewTest, FilterDecidesWhatIsAddedButNotWhatIsAnnounced)
{
    struct Case {
        PhotosFilterType filter;
        bool takesRoll;
        bool takesOthers;
    };
    for (const Case& c : {Case{PhotosFilterAll, true, true}, Case{PhotosFilterPhotoRoll, true, false},
                          Case{PhotosFilterNotPhotoRoll, false, true}}) {
        QVXPhotoFilesSort view(c.filter);
        QSignalSpy added(&view, &QVXPhotoFilesSort::photoFileAdded);
        QSignalSpy updated(&view, &QVXPhotoFilesSort::photoFileUpdated);
        QVXPhotoFile* roll = photo(kPhotos[0], 1, true);
        QVXPhotoFile* other = photo(kPhotos[1], 2, false);
        view.addPhotoFile(0, roll);
        view.addPhotoFile(0, other);
        // A null photo is ignored by every filter, so it appears neither in the count nor in the
        // signals.
        view.addPhotoFile(0, nullptr);
        EXPECT_EQ(view.photoFilesCount(), int(c.takesRoll) + int(c.takesOthers)) << c.filter;
        EXPECT_EQ(added.count(), view.photoFilesCount());
        // The flag goes up only when something was really added.
        EXPECT_EQ(view.ifNeedUpdate(), view.photoFilesCount() > 0);
        // The position 7 is not in the view, and under the photo roll filter the photo is not
        // either; the notice still passes and raises the flag.
        view.updatePhotoFile(7, other);
        EXPECT_EQ(updated.count(), 1) << "an update notice is passed on for any photo";
        EXPECT_TRUE(view.ifNeedUpdate());
    }
}

TEST_F(PhotoViewTest, RemovingByPhotoFindsTheSamePhotoInAnotherObject)
{
    QVXPhotoFilesSort view;
    QVXPhotoFile* a = photo(kPhotos[0], 1);
    QVXPhotoFile* b = photo(kPhotos[1], 2);
    view.addPhotoFile(0, a);
    view.addPhotoFile(0, b);
    // The same photo a second time: the view now reads delta, alpha, delta.
    view.addPhotoFile(0, a);
    view.clearNeedUpdate();
    QSignalSpy deleted(&view, &QVXPhotoFilesSort::photoFileDeleted);
    // A different object with the same id, so a comparison of pointers would find nothing.
    QVXPhotoFile copy = *a;
    view.deletePhotoFile(&copy);
    EXPECT_EQ(Names(view), "alpha delta") << "the first item of that photo";
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(view.ifNeedUpdate());

    QVXPhotoFile* stranger = photo(kPhotos[2], 9);
    // Id 9 is not in the view, so no item goes and no signal is sent.
    view.deletePhotoFile(stranger);
    // Two items are left, so 2 is just past the end and, like -1, is ignored.
    view.deletePhotoFileByIndex(2);
    view.deletePhotoFileByIndex(-1);
    EXPECT_EQ(view.photoFilesCount(), 2);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(view.ifNeedUpdate()) << "raised even when nothing was held";
    // Asking for the flag also lowers it, so each check covers only what happened since the one
    // before. This removal does take an item but does not raise the flag again.
    view.deletePhotoFileByIndex(0);
    EXPECT_FALSE(view.ifNeedUpdate()) << "removal by index leaves the flag";
}

TEST_F(PhotoViewTest, SelectingAPhotoMarksItsItemsOnlyNotNamesakesInOtherFolders)
{
    QVXPhotoFilesSort view;
    // Two stored photos share a file name and differ in folder and id, while the third has no id
    // and differs from the first by letter case alone. Matching by name would confuse them.
    QVXPhotoFile* holiday = photo({"IMG_0001", 1, "", "", 0}, 11);
    QVXPhotoFile* work = photo({"IMG_0001", 2, "", "", 0}, 12);
    work->dbImageInfo.fullPath = QStringLiteral("/home/user/Work/IMG_0001.jpg");
    QVXPhotoFile* unsaved = photo({"img_0001", 3, "", "", 0}, 0);
    // The positions are 0 holiday, 1 work, 2 unsaved and 3 holiday again, so selecting holiday
    // must mark both 0 and 3.
    for (QVXPhotoFile* p : {holiday, work, unsaved, holiday}) view.addPhotoFile(0, p);

    view.selectPhotoFile(holiday, true);
    EXPECT_EQ(view.getAllSelectedIndex(), (QList<int>{0, 3}));
    QVXPhotoFile sameRow = *work;  // another object of the same row
    view.selectPhotoFile(&sameRow, true);
    EXPECT_EQ(view.getAllSelectedIndex(), (QList<int>{0, 1, 3}));
    // Unmarking reaches both places of the photo too, and leaves only work.
    view.selectPhotoFile(holiday, false);
    EXPECT_EQ(view.getAllSelectedIndex(), (QList<int>{1}));

    QVXPhotoFile samePath;  // not stored yet: found by its path
    samePath.dbImageInfo.fullPath = unsaved->dbImageInfo.fullPath;
    view.selectPhotoFile(&samePath, true);
    // A null photo must change nothing.
    view.selectPhotoFile(nullptr, true);
    EXPECT_EQ(view.getAllSelectedIndex(), (QList<int>{1, 2}));
    // The argument counts within the selection and not within the view: with 1 and 2 selected, 1
    // means the item at position 2. Past the last selected item the answer is null.
    EXPECT_EQ(view.getSelectedObject(1), unsaved);
    EXPECT_EQ(view.getSelectedObject(2), nullptr);
}

TEST_F(PhotoViewTest, AssignmentRefillsUnderThisViewsFilterAndKey)
{
    QVXPhotoFilesSort source;
    // Only charlie, with rating -1, is off the roll, so the target's filter must turn it away.
    for (const PhotoFields& f : kPhotos) source.addPhotoFile(0, photo(f, 0, f.rating > 0));
    source.getQVXViewPhotoFile(0)->setSelected(true);
    QVXPhotoFilesSort target(PhotosFilterPhotoRoll);
    target.sortBy(PhotosSortFileName, Qt::DescendingOrder, false);
    // Already in the target, so the assignment has to remove it, and with a signal: one deletion,
    // then three additions.
    target.addPhotoFile(0, photo({"old", 1, "", "", 1}));
    QSignalSpy deleted(&target, &QVXPhotoFilesSort::photoFileDeleted);
    QSignalSpy added(&target, &QVXPhotoFilesSort::photoFileAdded);
    target = source;
    EXPECT_EQ(Names(target), "delta bravo alpha");
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(added.count(), 3);
    EXPECT_EQ(target.getSelectedPhotoFilesCount(), 0) << "marks stay with the other view";
    // Assigning a view to itself must not empty it before reading from it.
    target = target;
    EXPECT_EQ(target.photoFilesCount(), 3);
}

using PhotoWhoTest = collectionstest::CollectionsTest;

TEST_F(PhotoWhoTest, WhoOrdersByThePeopleFoundInThePhoto)
{
    // A failed assertion in here leaves only the lambda and not the test.
    auto person = [&](const char* guid, const char* name) {
        ASSERT_TRUE(collectionstest::Exec(*service.getPeopleInfoDB(),
                                          QStringLiteral("insert into PeopleInfo(name, peopleGUID) values('%1', '%2')")
                                              .arg(QLatin1String(name), QLatin1String(guid))));
    };
    auto face = [&](const char* path, const char* guid) {
        ASSERT_TRUE(collectionstest::Exec(*service.getImageFaceInfoDB(),
                                          QStringLiteral("insert into ImageFaceInfo(fullPath, peopleGUID) values('%1', '%2')")
                                              .arg(QLatin1String(path), QLatin1String(guid))));
    };
    person("g-ann", "ann");
    person("g-bob", "bob");
    // Faces are entered in a chosen order: photo 3 has ann then bob, photo 1 has bob then ann.
    face("/p/2.jpg", "g-bob");
    face("/p/3.jpg", "g-ann");
    face("/p/3.jpg", "g-bob");
    face("/p/1.jpg", "g-bob");
    face("/p/1.jpg", "g-ann");
    Held<QVXPhotoFile> files;
    QVXPhotoFilesSort view;
    for (const char* path : {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/none.jpg"}) {
        QVXPhotoFile* file = files.add();
        file->dbImageInfo.fullPath = QString::fromLatin1(path);
        // Cuts the leading "/p/", so the name is 1.jpg.
        file->dbImageInfo.name = file->dbImageInfo.fullPath.mid(3);
        view.addPhotoFile(0, file);
    }
    // The key is made of the people's names in the order their faces were entered. No face gives
    // an empty key and comes first; then ann with bob, bob alone, and bob with ann. Sorted names
    // would have made photos 1 and 3 equal.
    view.sortBy(PhotosSortWho, Qt::AscendingOrder, false);
    EXPECT_EQ(viewstest::NamesOf(view.photoFilesCount(), [&](int i) { return view.getQVXPhotoFile(i)->getName(); }),
              "none.jpg 3.jpg 2.jpg 1.jpg");
}

class OnlinePhotoViewTest : public ::testing::Test {
protected:
    QVXPhotoOnlineFile* online(const char* name, int rating)
    {
        QVXPhotoOnlineFile* file = files.add();
        file->dbOnlineImageInfo.name = QString::fromLatin1(name);
        file->dbOnlineImageInfo.mediaRating = rating;
        // The rating doubles as the id, so a record can be found by its number.
        file->dbOnlineImageInfo.id = rating;
        return file;
    }
    static std::string Names(QVXPhotoOnlineFilesSort& view)
    {
        return viewstest::NamesOf(view.photoOnlineFilesCount(), [&](int i) {
            QVXPhotoOnlineFile* file = view.getQVXPhotoOnlineFile(i);
            // A view of online photos may hold an item without a file; the dash makes its place
            // visible.
            return file ? file->getName() : QStringLiteral("-");
        });
    }
    Held<QVXPhotoOnlineFile> files;
};

TEST_F(OnlinePhotoViewTest, AMissingFileGoesLastInBothDirections)
{
    QVXPhotoOnlineFilesSort view;
    view.addPhotoOnlineFile(0, online("mid", 2));
    // Unlike the photo file view, this one keeps a null file as an item.
    view.addPhotoOnlineFile(0, nullptr);
    view.addPhotoOnlineFile(0, online("low", 1));
    view.sortBy(OnlinePhotosSortRating, Qt::AscendingOrder, false);
    EXPECT_EQ(Names(view), "low mid -");
    // Only the files with a rating change places; the null item is not part of the reversal.
    view.sortBy(OnlinePhotosSortRating, Qt::DescendingOrder, false);
    EXPECT_EQ(Names(view), "mid low -");
    // Insertion follows the same rule as sorting: the highest rating goes to the front, and the
    // second null item still ends up behind all files.
    view.addPhotoOnlineFile(0, online("high", 3));
    view.addPhotoOnlineFile(0, nullptr);
    EXPECT_EQ(Names(view), "high mid low - -");
}

TEST_F(OnlinePhotoViewTest, FocusFollowsTheMarkAloneAndRemovalFindsTheRecord)
{
    QVXPhotoOnlineFilesSort view;
    for (auto [name, rating] : {std::pair{"a", 1}, {"b", 2}, {"c", 3}}) view.addPhotoOnlineFile(0, online(name, rating));
    // Puts the focus on c, the item removed below.
    view.setFocusIndex(2);
    EXPECT_EQ(view.getFocusIndex(), 2) << "no selection needed";
    QSignalSpy deleted(&view, &QVXPhotoOnlineFilesSort::photoOnlineFileDeleted);
    QVXPhotoOnlineFile other;
    // Only the id is set, so the removal must recognise c by its record and not by its object.
    other.dbOnlineImageInfo.id = 3;
    view.deletePhotoOnlineFile(&other);
    EXPECT_EQ(Names(view), "a b");
    EXPECT_EQ(deleted.count(), 1);
    // Position 2 no longer exists after the removal, and the focus goes to the first item, not to
    // the neighbour b.
    EXPECT_TRUE(view.getQVXViewPhotoOnlineFile(0)->isFocus()) << "the focus moved to the first item";
}

}  // namespace
