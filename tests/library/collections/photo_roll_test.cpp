// The photo roll and edited photos: loading the roll without doubles, membership by exact path, the
// latest roll photo, moving a photo to its edited file and back, and titles compared without case.
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class PhotoRollTest : public CollectionsTest {
protected:
    // Stores photo n with the roll mark and the time given.
    DBImageInfo store(int n, bool roll, const QDateTime& modified)
    {
        DBImageInfo r = PhotoRecord(n);
        r.fIsPhotoRoll = roll;
        r.mediaModifyDate = modified;
        // Fills in r.id, so the returned copy can be used in SQL and compared with the ids the
        // collection reports.
        StorePhoto(r);
        return r;
    }
    const QDateTime noon{QDate(2024, 5, 1), QTime(12, 0)};
};

TEST_F(PhotoRollTest, LoadAddsOnlyRollPhotosNotYetHeld)
{
    const DBImageInfo first = store(1, true, noon);
    store(2, true, noon);
    store(3, false, noon);
    const DBImageInfo trashed = store(4, true, noon);
    // Of the four rows, photo 1 is already held, photo 3 is not on the roll and photo 4 is in the
    // trash, which leaves photo 2 as the only one to add.
    ASSERT_TRUE(Exec(infos, QStringLiteral("update ImageInfo set fIsDeleted=1 where id=%1").arg(trashed.id)));

    QVXPhotoFiles files;
    QVXPhotoFile held;
    held.dbImageInfo = first;
    files.addPhotoFile(&held);
    files.loadPhotoRoll();
    EXPECT_EQ(files.photoFilesCount(), 2);
    EXPECT_EQ(files.getPhotoFile(1)->dbImageInfo.name, QStringLiteral("Photo 2"));
    // Repeating this load adds nothing, unlike loadImageInfoFromDatabase, which appends the same
    // rows again.
    files.loadPhotoRoll();
    EXPECT_EQ(files.photoFilesCount(), 2);
}

TEST_F(PhotoRollTest, MembershipByExactPath)
{
    DBImageInfo roll = store(1, true, noon);
    DBImageInfo other = store(2, false, noon);
    QVXPhotoFiles files;
    // The collection was never loaded, so the answer comes from the table and not from the items
    // held.
    EXPECT_TRUE(files.isPhotoRoll(roll.fullPath));
    EXPECT_FALSE(files.isPhotoRoll(other.fullPath));
    QString unknown = QStringLiteral("/nowhere.jpg");
    EXPECT_FALSE(files.isPhotoRoll(unknown));
    // A backslash is part of a file name on this system, not a separator.
    QString backslashed = QString(roll.fullPath).replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_FALSE(files.isPhotoRoll(backslashed));
}

TEST_F(PhotoRollTest, LatestRollPhotoCountsTheTrashAndTheLastOfEqualTimes)
{
    QVXPhotoFiles files;
    // With no roll photo stored the result is -1, which cannot be mistaken for a row's id.
    EXPECT_EQ(files.getLatestPhotoRollID(), -1);
    store(1, true, noon);
    const DBImageInfo later = store(2, true, noon.addSecs(60));
    // The newest photo of all, 120 seconds after noon, but not on the roll, so it must not win
    // over the one at 60 seconds.
    store(3, false, noon.addSecs(120));
    EXPECT_EQ(files.getLatestPhotoRollID(), later.id);
    ASSERT_TRUE(Exec(infos, QStringLiteral("update ImageInfo set fIsDeleted=1 where id=%1").arg(later.id)));
    EXPECT_EQ(files.getLatestPhotoRollID(), later.id);
    // Same time as the trashed photo but stored after it. On equal times the later row wins, so
    // the result moves to this id.
    const DBImageInfo sameTime = store(4, true, noon.addSecs(60));
    EXPECT_EQ(files.getLatestPhotoRollID(), sameTime.id);
}

class EditedPhotoTest : public PhotoRollTest {
protected:
    void SetUp() override
    {
        original = store(1, true, noon);
        files.loadImageInfoFromDatabase(nullptr);
        item = files.getPhotoFile(0);
        AlbumFileListDB& lists = *service.getAlbumFileListDB();
        // Two albums hold the photo by its path, so a move has to rewrite both entries or the
        // albums would point to a file that the photo has left.
        for (const char* album : {"album-a", "album-b"}) {
            DBAlbumFileList entry;
            entry.albumGUID = QLatin1String(album);
            entry.fullPath = original.fullPath;
            entry.fileID = original.id;
            ASSERT_TRUE(lists.insertRecord(&entry));
        }
    }

    QVector<QVariantList> albumPaths()
    {
        return Rows(*service.getAlbumFileListDB(), QStringLiteral("select fullPath from AlbumFileList order by id"));
    }

    DBImageInfo original;
    QVXPhotoFiles files;
    QVXPhotoFile* item = nullptr;
    QString editedPath = QStringLiteral("/home/user/Pictures/MyPicturesModified/IMG_1.jpg");
};

TEST_F(EditedPhotoTest, MovesToTheEditedFileAndBack)
{
    PhotoSignals signals_(files);
    Thumbnails edited(editedPath, qRgb(0, 200, 0));
    // The flag is false for the move to the edited file and true for the way back. The thumbnails
    // already carry the target path, under which they are stored.
    ASSERT_TRUE(files.saveModifiedPhoto(item, editedPath, false, edited.mini(), edited.small(), edited.medium(),
                                        edited.large()));
    QVariantList row = RowOfPath(editedPath);
    ASSERT_FALSE(row.isEmpty());
    // Column 16 follows the edited mark: 1 here and 0 after the way back.
    EXPECT_EQ(row[16].toInt(), 1);
    EXPECT_EQ(item->dbImageInfo.fullPath, editedPath);
    EXPECT_EQ(item->dbImageInfo.originalPath, original.fullPath);
    EXPECT_TRUE(item->dbImageInfo.fIsEdited);
    // The same pointer is found under the new path: the item is changed in place, so pointers held
    // elsewhere stay valid.
    EXPECT_EQ(files.findPhotoFile(editedPath), item);
    EXPECT_EQ(StoredThumbnails(editedPath)[0], edited.mini().thumbnail);
    EXPECT_EQ(albumPaths(), (QVector<QVariantList>{{editedPath}, {editedPath}}));
    EXPECT_THAT(signals_.take(), ElementsAre("updated 0 " + editedPath.toStdString()));
    // What a restarted library finds: the original's path kept in the row, and no thumbnails left
    // under the path the photo no longer has.
    const QString edits = QStringLiteral("select fullPath, fIsEdited, originalPath from ImageInfo");
    // A single row means that the photo's own row was moved. Inserting a new one for the edited
    // file would leave two.
    EXPECT_EQ(RowsOfFile(infos, edits), (QVector<QVariantList>{{editedPath, 1, original.fullPath}}));
    for (SQLiteDatabase* size : std::initializer_list<SQLiteDatabase*>{
             service.getImageThumbnailMiniDB(), service.getImageThumbnailSmallDB(), service.getImageThumbnailMediumDB(),
             service.getImageThumbnailLargeDB()})
        EXPECT_EQ(RowsOfFile(*size, QStringLiteral("select fullPath from ImageThumbnail")),
                  (QVector<QVariantList>{{editedPath}}));

    QString back = original.fullPath;
    Thumbnails restored(back);
    ASSERT_TRUE(files.saveModifiedPhoto(item, back, true, restored.mini(), restored.small(), restored.medium(),
                                        restored.large()));
    EXPECT_EQ(RowOfPath(back)[16].toInt(), 0);
    // The way back clears the original path in the item and, as checked below, in the row. A path
    // left there would make the photo look as if it still had an original elsewhere.
    EXPECT_TRUE(item->dbImageInfo.originalPath.isEmpty());
    EXPECT_FALSE(item->dbImageInfo.fIsEdited);
    EXPECT_EQ(albumPaths(), (QVector<QVariantList>{{back}, {back}}));
    EXPECT_EQ(RowsOfFile(infos, edits), (QVector<QVariantList>{{back, 0, QString("")}}));
    // The thumbnails of the edited file go with the path, in the same way that those of the
    // original went on the first move.
    EXPECT_EQ(StoredThumbnails(editedPath)[0], QByteArray());
    EXPECT_EQ(StoredThumbnails(back)[0], restored.mini().thumbnail);
}

TEST_F(EditedPhotoTest, RefusedMoveChangesNothing)
{
    PhotoSignals signals_(files);
    // Only the ImageInfo file refuses. Thumbnails and album lists could still be written, so
    // finding them unchanged shows that a failed row update leaves no half-finished move.
    RefuseWrites(infos);
    Thumbnails edited(editedPath);
    EXPECT_FALSE(files.saveModifiedPhoto(item, editedPath, false, edited.mini(), edited.small(), edited.medium(),
                                         edited.large()));
    // The item in memory must keep its old path too, since the row still has it. No signal may be
    // sent either, or views would follow a move that did not happen.
    EXPECT_EQ(item->dbImageInfo.fullPath, original.fullPath);
    EXPECT_TRUE(item->dbImageInfo.originalPath == original.originalPath);
    EXPECT_TRUE(StoredThumbnails(editedPath)[0].isEmpty());
    EXPECT_EQ(albumPaths(), (QVector<QVariantList>{{original.fullPath}, {original.fullPath}}));
    EXPECT_THAT(signals_.take(), IsEmpty());
}

TEST_F(PhotoRollTest, TitlesCompareWithoutAsciiCase)
{
    DBImageInfo beach = PhotoRecord(1);
    beach.name = QStringLiteral("beach");
    StorePhoto(beach);
    DBImageInfo umlaut = PhotoRecord(2);
    umlaut.name = QStringLiteral("über");
    StorePhoto(umlaut);
    QVXPhotoFiles files;
    // Only the letters A to Z are folded, so "BEACH" finds "beach", but Ü and ü remain different
    // letters and "ÜBER" fails although B, E and R would match. "Beac" fails because the whole
    // title has to match, not its beginning.
    for (auto [title, found] : {std::pair{"Beach", true}, std::pair{"BEACH", true}, std::pair{"Beac", false},
                                std::pair{"über", true}, std::pair{"ÜBER", false}}) {
        // The literals are read as UTF-8, so this source has to be saved in that encoding for the
        // umlaut cases to mean anything.
        QString text = QString::fromUtf8(title);
        EXPECT_EQ(files.HasTitle(text), found) << title;
    }
}

}  // namespace
