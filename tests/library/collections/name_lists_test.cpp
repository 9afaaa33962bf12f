// The tag and address lists: counting names up and down, the bound at which a row goes, counts
// from several threads, positions kept per place, and the sorted listing.
#include "library/collections/photo_name_lists.h"
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace collectionstest;
using ::testing::ElementsAre;

namespace {

// The rows are read in id order, which is the order of insertion, so expected lists can be written
// in the order of the calls.
class NameListsTest : public CollectionsTest {
protected:
    QVector<QVariantList> tags()
    {
        return Rows(*service.getTagListDB(), QStringLiteral("select tag, count from TagList order by id"));
    }
    QVector<QVariantList> places()
    {
        return Rows(*service.getAddrListDB(),
                    QStringLiteral("select addr, count, latitude, longitude, altitude from AddrList order by id"));
    }
    QVXPhotoTags tagList;
    QVXPhotoAddresses addressList;
};

// Both adding and updating count a tag up by one and create its row when there is none: "Beach"
// goes 1, 2, while "beach", only ever updated, starts at 1. The two spellings are separate tags.
TEST_F(NameListsTest, TagsCountUpAndDown)
{
    QString beach = QStringLiteral("Beach");
    QString lowerBeach = QStringLiteral("beach");
    EXPECT_TRUE(tagList.addPhotoTagToDB(beach));
    EXPECT_TRUE(tagList.updatePhotoTagToDB(beach));
    EXPECT_TRUE(tagList.updatePhotoTagToDB(lowerBeach));
    EXPECT_EQ(tags(), (QVector<QVariantList>{{beach, 2}, {lowerBeach, 1}}));

    EXPECT_TRUE(tagList.deletePhotoTagToDB(beach));
    // Counting 1 down removes the row. A tag that has no row is no failure either: the call
    // answers true and changes nothing.
    EXPECT_TRUE(tagList.deletePhotoTagToDB(lowerBeach));
    QString unknown = QStringLiteral("unknown");
    EXPECT_TRUE(tagList.deletePhotoTagToDB(unknown));
    EXPECT_EQ(tags(), (QVector<QVariantList>{{beach, 1}}));
}

// A count never goes below 1: counting down a tag or a place whose stored count is 1, 0, below 0
// or empty removes its row, as it does for a place.
TEST_F(NameListsTest, CountingDownRemovesTheRowInsteadOfGoingBelowOne)
{
    int n = 0;
    // The counts are text because they are pasted into the statement, where an unquoted NULL
    // becomes an empty column value.
    for (const char* stored : {"2", "1", "0", "-3", "NULL"}) {
        SCOPED_TRACE(stored);
        // A new name for each case keeps the row that survives the case "2" out of the later ones.
        QString name = QStringLiteral("name %1").arg(++n);
        DBAddressInfo place;
        place.addr = name;
        ASSERT_TRUE(tagList.addPhotoTagToDB(name));
        ASSERT_TRUE(addressList.addPhotoAddressToDB(place));
        SQLiteDatabase& file = *service.getTagListDB();  // both tables live in ImageInfo.db
        // Adding leaves a count of 1. The other starting values are written straight into the
        // tables, since counting through the lists does not go below 1.
        ASSERT_TRUE(Exec(file, QStringLiteral("update TagList set count=%1 where tag='%2'").arg(stored, name)));
        ASSERT_TRUE(Exec(file, QStringLiteral("update AddrList set count=%1 where addr='%2'").arg(stored, name)));
        EXPECT_TRUE(tagList.deletePhotoTagToDB(name));
        EXPECT_TRUE(addressList.deletePhotoAddressToDB(name));
        const QString tagCount = QStringLiteral("select count from TagList where tag='%1'").arg(name);
        const QString placeCount = QStringLiteral("select count from AddrList where addr='%1'").arg(name);
        // Only 2 leaves a row, with count 1; the other four values leave none.
        const QVector<QVariantList> kept = QLatin1String(stored) == QLatin1String("2")
                                               ? QVector<QVariantList>{{1}}
                                               : QVector<QVariantList>{};
        EXPECT_EQ(Rows(file, tagCount), kept);
        EXPECT_EQ(Rows(file, placeCount), kept);
    }
}

// Two threads counting one name, each on its own connection, lose no step.
TEST_F(NameListsTest, CountsOfOneNameFromTwoThreadsLoseNoStep)
{
    constexpr int kSteps = 150;
    QString tag = QStringLiteral("holiday");
    const auto countOnTwoThreads = [&](bool up) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t) {
            threads.emplace_back([&] {
                // A Qt database connection may be used only in the thread that created it, so each
                // thread opens the photo side for itself and keeps it until its loop is done.
                storagetest::OpenSide side(true);
                for (int i = 0; i < kSteps; ++i) {
                    // Each step passes its own copy, so the threads do not hand the same QString
                    // object to the list.
                    QString name = tag;
                    EXPECT_TRUE(up ? tagList.addPhotoTagToDB(name) : tagList.deletePhotoTagToDB(name));
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    };
    countOnTwoThreads(true);
    EXPECT_EQ(tags(), (QVector<QVariantList>{{tag, 2 * kSteps}}));
    // One extra step makes 301, so 300 steps down end at exactly 1 and the row remains to be read.
    // Without it the last step would remove the row.
    ASSERT_TRUE(tagList.addPhotoTagToDB(tag));
    countOnTwoThreads(false);
    EXPECT_EQ(tags(), (QVector<QVariantList>{{tag, 1}}));
}

TEST_F(NameListsTest, PlacesKeepTheirFirstPositionAndReportIdAndCount)
{
    DBAddressInfo seattle;
    seattle.addr = QStringLiteral("Seattle");
    seattle.latitude = 47.6062095;
    seattle.longitude = -122.3320708;
    seattle.altitude = 53.5;
    ASSERT_TRUE(addressList.addPhotoAddressToDB(seattle));
    EXPECT_GT(seattle.id, 0);
    EXPECT_EQ(seattle.count, 1);

    // The same place with another latitude and a cleared id: the call must find the row by its
    // name, report id and count back into the record, and leave the stored position as it was.
    DBAddressInfo elsewhere = seattle;
    elsewhere.id = 0;
    elsewhere.latitude = 1.0;
    ASSERT_TRUE(addressList.updatePhotoAddressToDB(elsewhere));
    EXPECT_EQ(elsewhere.id, seattle.id);
    EXPECT_EQ(elsewhere.count, 2);
    EXPECT_EQ(places(), (QVector<QVariantList>{{seattle.addr, 2, 47.6062095, -122.3320708, 53.5}}));

    DBAddressInfo found;
    EXPECT_TRUE(addressList.GetGPSBy(seattle.addr, found));
    // The comparison is exact, so the position must pass through the table without rounding.
    EXPECT_EQ(found.latitude, 47.6062095);
    EXPECT_EQ(found.longitude, -122.3320708);
    EXPECT_EQ(found.altitude, 53.5);
    EXPECT_EQ(found.count, 2);
    EXPECT_EQ(found.id, 0) << "id and name are not touched";

    DBAddressInfo fresh;
    QString nowhere = QStringLiteral("Nowhere");
    // After a failed lookup the record holds values far outside real latitudes and altitudes, so
    // an unknown place cannot be mistaken for one at 0, 0.
    EXPECT_FALSE(addressList.GetGPSBy(nowhere, fresh));
    EXPECT_EQ(fresh.latitude, 10000.0);
    EXPECT_EQ(fresh.altitude, -10000000.0);
}

TEST_F(NameListsTest, ListingIsSortedAndRefilledInTheSameList)
{
    for (const char* tag : {"pear", "Apple", "banana"}) {
        QString text = QLatin1String(tag);
        tagList.addPhotoTagToDB(text);
    }
    // The call returns a reference to a list that the object keeps and refills. The added cherry
    // appears in the reference held here once the list is asked for again, so a caller who needs a
    // lasting snapshot must copy it.
    QStringList& listed = tagList.getAllPhotoFilesTagList();
    EXPECT_THAT(listed, ElementsAre("Apple", "banana", "pear"));
    QString cherry = QStringLiteral("cherry");
    tagList.addPhotoTagToDB(cherry);
    EXPECT_EQ(&tagList.getAllPhotoFilesTagList(), &listed);
    EXPECT_THAT(listed, ElementsAre("Apple", "banana", "cherry", "pear"));

    DBAddressInfo place;
    // The record is reused, so the second add starts with the id that the first one reported, and
    // Aachen must still get a row of its own. It is added last and listed first.
    for (const char* name : {"Zürich", "Aachen"}) {
        place.addr = QString::fromUtf8(name);
        addressList.addPhotoAddressToDB(place);
    }
    EXPECT_THAT(addressList.getAllPhotoFilesAddressList(), ElementsAre("Aachen", "Zürich"));
}

}  // namespace
