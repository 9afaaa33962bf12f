// The photo import thread: rows and thumbnails of a burst, idempotent re-runs, changed files
// updating their rows, the EXIF fields taken into the row, files that are gone, and the
// degrees-minutes-seconds texts.
#include "library/import/add_file_to_photo_library.h"
#include "library/import/photo_exif_fields.h"
#include "shell/common/suite_folders.h"
#include "tests/library/import/import_threads_support.h"
#include "tests/support/hostile_files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <array>

#include <cstdio>

using namespace importthreads;

namespace {

class PhotoImportTest : public testsupport::TempHomeTest {
protected:
    DatabaseService& service = *getDatabaseService();
    // Members are built from top to bottom, so this object exists before the tables below are
    // asked for. Keep that order when adding members.
    storagetest::OpenSide photoSide{true};
    ImageInfoDB& infos = *service.getImageInfoDB();
    // From smallest to largest; the tests use the index as the size, so 0 is the 64x48 thumbnail
    // of a 640x480 photo and 3 the 384x288 one.
    std::array<SQLiteDatabase*, 4> thumbnailTables = {service.getImageThumbnailMiniDB(), service.getImageThumbnailSmallDB(),
                                                      service.getImageThumbnailMediumDB(), service.getImageThumbnailLargeDB()};
    QString pictures = GetMyPicturesFolder();

    // The number is the last digit of the seconds, so it should stay between 0 and 9: 2 gives
    // 2024_05_01_10_00_02_000.jpg.
    QString photo(int n) const { return QDir(pictures).filePath(QStringLiteral("2024_05_01_10_00_0%1_000.jpg").arg(n)); }

    // The list is taken by value, so the caller's own list stays whole for a second run whatever
    // Start2 does with it. The tests read the tables right after this returns and so rely on the
    // last Stop waiting for the batch.
    void import(QList<QString> paths)
    {
        AddFileToPhotoLibrary importer;
        importer.Stop();  // as the camera page does before every start
        importer.Start2(paths);
        importer.Stop();
    }

    // The path goes between the quotes unchanged, so it must not contain a single quote itself.
    static QString where(const QString& path) { return QStringLiteral("fullPath='%1'").arg(path); }

    // Every row of the four thumbnail tables and the photo table, for comparing runs.
    std::vector<std::vector<std::vector<std::string>>> everything()
    {
        // SQL promises no row order without "order by", and two runs can be compared only in a
        // fixed one. The ids are part of the rows, so a row that was deleted and added again under
        // a new id shows as a difference.
        std::vector<std::vector<std::vector<std::string>>> all;
        all.push_back(storagetest::DescribeRows(Rows(infos, QStringLiteral("select * from ImageInfo order by id"))));
        for (SQLiteDatabase* table : thumbnailTables)
            all.push_back(storagetest::DescribeRows(Rows(*table, QStringLiteral("select * from ImageThumbnail order by id"))));
        return all;
    }

    QImage thumbnail(int size, const QString& path)
    {
        // A missing row ends as a null image here, which matches none of the expected sizes.
        return FromBmp(Column(*thumbnailTables[size], QStringLiteral("thumbnail"), where(path)).toByteArray());
    }
};

TEST_F(PhotoImportTest, ABurstGivesOneRowAndFourThumbnailsPerPhotoAndASecondRunWritesNothing)
{
    constexpr int kBurst = 4;
    QList<QString> burst;
    for (int n = 0; n < kBurst; ++n) {
        SavePhoto(photo(n), 640, 480);
        burst.append(photo(n));
    }
    import(burst);

    EXPECT_EQ(Count(infos), kBurst);
    EXPECT_EQ(Count(infos, QStringLiteral("fIsPhotoRoll=1 and mediaRating=0 and fIsDeleted=0")), kBurst);
    for (SQLiteDatabase* table : thumbnailTables) EXPECT_EQ(Count(*table), kBurst);
    EXPECT_EQ(Column(infos, QStringLiteral("name"), where(photo(2))).toString(), QStringLiteral("2024_05_01_10_00_02_000"));
    EXPECT_EQ(Column(infos, QStringLiteral("originalPath"), where(photo(2))).toString(), photo(2));
    EXPECT_EQ(Column(infos, QStringLiteral("fileSize"), where(photo(2))).toLongLong(), QFileInfo(photo(2)).size());
    // The 4:3 photo is fitted to each width, for example 384 * 3 / 4 = 288.
    const std::array<QSize, 4> fitted = {QSize(64, 48), QSize(128, 96), QSize(256, 192), QSize(384, 288)};
    for (int size = 0; size < 4; ++size) EXPECT_EQ(thumbnail(size, photo(1)).size(), fitted[size]) << size;

    const auto before = everything();
    import(burst);
    EXPECT_EQ(everything(), before);
}

TEST_F(PhotoImportTest, AChangedFileUpdatesItsRowAndThumbnailsInsteadOfAddingOnes)
{
    const QDateTime taken(QDate(2024, 5, 1), QTime(10, 0, 0));
    struct Change {
        const char* name;
        QSize newSize;  // the picture after the change
    };
    // The first change keeps the picture size and moves the time; the second also swaps landscape
    // for portrait, so a thumbnail that was not made anew gives itself away by its shape.
    for (const Change& change : {Change{"touched", QSize(640, 480)}, Change{"rewritten as a portrait", QSize(300, 400)}}) {
        const QString path = photo(0);
        SavePhoto(path, 640, 480);
        // The times are set by hand because two quick saves can fall into the same second, and the
        // row keeps whole seconds.
        SetModified(path, taken);
        import({path});
        const QVariant id = Column(infos, QStringLiteral("id"), where(path));

        SavePhoto(path, change.newSize.width(), change.newSize.height());
        SetModified(path, taken.addSecs(90));
        import({path});
        EXPECT_EQ(Count(infos), 1) << change.name;
        // The same id shows that the row was updated and not replaced.
        EXPECT_EQ(Column(infos, QStringLiteral("id"), where(path)), id) << change.name;
        EXPECT_EQ(Column(infos, QStringLiteral("fileSize"), where(path)).toLongLong(), QFileInfo(path).size()) << change.name;
        EXPECT_EQ(Column(infos, QStringLiteral("mediaModifyDate"), where(path)).toString(),
                  taken.addSecs(90).toString(Qt::ISODate))
            << change.name;
        for (int size = 0; size < 4; ++size) {
            EXPECT_EQ(Count(*thumbnailTables[size]), 1) << change.name;
            const QImage small = thumbnail(size, path);
            EXPECT_EQ(small.width() > small.height(), change.newSize.width() > change.newSize.height()) << change.name;
        }
        // The next round uses the same path, so its rows have to go first; otherwise its first
        // import would be an update as well.
        ASSERT_TRUE(storagetest::Exec(infos, QStringLiteral("delete from ImageInfo")));
        for (SQLiteDatabase* table : thumbnailTables) storagetest::Exec(*table, QStringLiteral("delete from ImageThumbnail"));
    }
}

TEST_F(PhotoImportTest, ThePositionDateAndCommentOfTheExifBlockGoIntoTheRow)
{
    SavePhoto(photo(0), 320, 240, QPointF(-12.51, 45.25));
    SavePhoto(photo(1), 320, 240);
    import({photo(0), photo(1)});
    // The position is stored as degrees, minutes and seconds, 12.51 as 12, 30 and 36, so it is
    // compared with a small tolerance.
    EXPECT_NEAR(Column(infos, QStringLiteral("latitude"), where(photo(0))).toDouble(), -12.51, 1e-5);
    EXPECT_NEAR(Column(infos, QStringLiteral("longitude"), where(photo(0))).toDouble(), 45.25, 1e-5);
    EXPECT_FALSE(Column(infos, QStringLiteral("exifDate"), where(photo(0))).toString().isEmpty());
    // A photo without a position gets 10000 for both, far outside the range of real coordinates,
    // so it cannot be mistaken for a place.
    EXPECT_EQ(Column(infos, QStringLiteral("latitude"), where(photo(1))).toDouble(), 10000.0);
    EXPECT_EQ(Column(infos, QStringLiteral("longitude"), where(photo(1))).toDouble(), 10000.0);
    EXPECT_EQ(Column(infos, QStringLiteral("altitude"), where(photo(1))).toDouble(), -10000000.0);

    // The starting words show which texts the call writes: the latitude is replaced, the altitude
    // stays.
    QString latitude = QStringLiteral("unchanged"), longitude, altitude = QStringLiteral("unchanged");
    AddFileToPhotoLibrary().LoadPhotoGPSInfo(photo(0), latitude, longitude, altitude);
    EXPECT_NEAR(DMSToDecimal(latitude), -12.51, 1e-5);
    EXPECT_NEAR(DMSToDecimal(longitude), 45.25, 1e-5);
    EXPECT_EQ(altitude, QStringLiteral("unchanged"));  // the photo has no altitude
}

TEST_F(PhotoImportTest, FilesThatAreNoReadablePicturesAreLeftOutAndCostLittle)
{
    // What a photo folder may hold besides photos: pictures whose header promises billions of pixels
    // (or hundreds of millions, which no reduced decode spares), a gigabyte file, a FIFO, and files
    // that are no pictures at all.
    const auto at = [&](const char* name) { return QDir(pictures).filePath(QString::fromLatin1(name)); };
    QByteArray noise(4096, '\0');
    // A fixed seed gives the same noise in every run. The product wraps at 32 bits, and the top
    // byte is taken because the low bits of such a generator repeat after a few steps.
    quint32 seed = 7;
    for (char& byte : noise) byte = char((seed = seed * 1664525u + 1013904223u) >> 24);
    SavePhoto(photo(1), 320, 240);
    SavePhoto(photo(2), 640, 480);
    ASSERT_TRUE(testsupport::WriteFile(at("bomb.jpg"), testsupport::JpegClaiming({65500, 65500})));
    ASSERT_TRUE(testsupport::WriteFile(at("bits.png"), testsupport::PngOfBlackBits({16000, 16000})));
    ASSERT_TRUE(testsupport::WriteSparseFile(at("sparse.jpg"), qint64(1) << 30));
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so an import
    // that simply opened it would hang.
    ASSERT_TRUE(testsupport::MakeFifo(at("fifo.jpg")));
    ASSERT_TRUE(testsupport::WriteFile(at("empty.jpg"), ""));
    ASSERT_TRUE(testsupport::WriteFile(at("notes.jpg"), "just text"));
    ASSERT_TRUE(testsupport::WriteFile(at("noise.jpg"), noise));
    // Twelve bytes of a real photo begin like a JPEG and then end.
    ASSERT_TRUE(testsupport::WriteFile(at("cut.jpg"), testsupport::ReadFile(photo(2)).left(12)));
    // Good photos stand between the others and at the very end, so a file that stopped the batch
    // would cost a row.
    const QList<QString> batch = {at("bomb.jpg"), photo(0), at("bits.png"), at("sparse.jpg"), at("fifo.jpg"), photo(1),
                                  at("empty.jpg"), at("notes.jpg"), at("noise.jpg"), at("cut.jpg"), photo(2)};
    {
        // The cap covers the import alone; it is gone before the tables are read.
        const testsupport::AddressSpaceCap cap;
        import(batch);
    }
    // Only the two photos have rows; the missing photo(0) and every other file have none.
    EXPECT_EQ(Count(infos), 2);
    EXPECT_EQ(Count(infos, where(photo(1))), 1);
    EXPECT_EQ(Count(infos, where(photo(2))), 1);
    for (SQLiteDatabase* table : thumbnailTables) EXPECT_EQ(Count(*table), 2);
    EXPECT_EQ(thumbnail(3, photo(2)).size(), QSize(384, 288));
}

TEST_F(PhotoImportTest, APhotoWhoseNameIsNotUtf8IsImportedUnderItsOwnName)
{
    SavePhoto(photo(0), 320, 240);
    // The byte e9 is an accented e in Latin-1, but followed by a space it is not valid UTF-8. The
    // rename therefore works on raw bytes.
    const QByteArray latin1 = QFile::encodeName(pictures) + "/Caf\xe9 am Meer.jpg";
    ASSERT_EQ(::rename(QFile::encodeName(photo(0)).constData(), latin1.constData()), 0);
    // The name as a folder listing gives it.
    const QFileInfoList listed = QDir(pictures).entryInfoList({QStringLiteral("Caf*")}, QDir::Files);
    ASSERT_EQ(listed.size(), 1);
    const QString path = listed[0].absoluteFilePath();
    import({path});
    ASSERT_EQ(Count(infos), 1);
    // The single row is read without naming its path, so the lookup does not depend on how the
    // name was stored.
    const QString stored = Column(infos, QStringLiteral("fullPath"), QStringLiteral("1=1")).toString();
    // Encoded again, the stored name must give the very bytes on disk, or the file could not be
    // found from its row.
    EXPECT_EQ(QFile::encodeName(stored), latin1);
    // The large size has room for 384x288, but a smaller photo is not enlarged.
    EXPECT_EQ(thumbnail(3, stored).size(), QSize(320, 240));
}

TEST_F(PhotoImportTest, AnEmptyBatchWritesNothingAndStopWithoutAStartReturns)
{
    AddFileToPhotoLibrary importer;
    EXPECT_TRUE(importer.Stop());
    QList<QString> none;
    importer.Start2(none);
    importer.Stop();
    EXPECT_EQ(Count(infos), 0);
}

TEST(DegreesMinutesSecondsTest, TextsToDecimalDegrees)
{
    struct Case {
        const char* text;
        double expected;
    };
    // 12°30'36" is 12 + 30 / 60 + 36 / 3600 = 12.51, and S or W makes it negative. Minutes may
    // have a fraction in place of seconds: 12 + 30.5 / 60 = 12.508333.
    const Case cases[] = {
        {"", 0.0},
        {"12°30'", 0.0},  // only two numbers
        {"12°30'36.00\" S", -12.51},
        {"12°30'36.00\" W", -12.51},
        {"12°30.5000' N", 12.508333},
        {"12 30 N", 12.5},
        {"0°0'0.00\" N", 0.0},
        {"x°30'0.00\" E", 0.5},  // a part that is no number counts as 0
    };
    // The degree sign takes two bytes in UTF-8, so the texts have to be decoded as such.
    for (const Case& c : cases) EXPECT_NEAR(DMSToDecimal(QString::fromUtf8(c.text)), c.expected, 1e-5) << c.text;
}

}  // namespace
