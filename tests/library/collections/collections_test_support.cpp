/*
 * Builds photo rows and one-colour thumbnails with known values, stores them through a throwaway
 * collection and reads them back with plain SQL, so a test can compare the tables without relying
 * on the collections' own loading. Thumbnails and StoredThumbnails share one index order, Mini to
 * Large, so their arrays can be compared entry by entry. The other helpers steer a test's
 * surroundings: a log of signals, an event loop run until a condition holds, triggers that make
 * writes fail, and a factory swap that its destructor undoes.
 */
#include "tests/library/collections/collections_test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlQuery>

namespace collectionstest {

DBImageInfo PhotoRecord(int n)
{
    DBImageInfo r;
    r.name = QStringLiteral("Photo %1").arg(n);
    r.fullPath = QStringLiteral("/home/user/Pictures/Trip %1/IMG_%1.jpg").arg(n);
    r.fileSize = 5'000'000'000LL + n;  // above 4 GiB
    // The remainder keeps the day between 1 and 28, valid in March: n = 30 gives 30 % 28 = 2, so
    // day 3.
    r.mediaModifyDate = QDateTime(QDate(2024, 3, 1 + n % 28), QTime(9, 30, 15));
    r.mediaRating = 1 + n % 5;
    r.mediaTag = QStringLiteral("tag %1").arg(n);
    // The quotes and the non-ASCII letters show whether text is bound and encoded properly on its
    // way to the table and back.
    r.mediaComment = QStringLiteral("comment 'quoted' ünï %1").arg(n);
    r.exifDate = QStringLiteral("2024:03:01 09:30:%1").arg(n % 60, 2, 10, QLatin1Char('0'));
    r.orientation = 6;
    r.latitude = 47.6062095 + n;
    r.longitude = -122.3320708 - n;
    // n + 1 keeps the altitude away from zero for n = 0 as well.
    r.altitude = 0.0000123 * (n + 1);
    r.address = QStringLiteral("Seattle %1").arg(n);
    r.faceDetected = true;
    r.fIsDeleted = false;
    r.fIsEdited = true;
    r.originalPath = QStringLiteral("/home/user/Pictures/Originals/IMG_%1.jpg").arg(n);
    r.fIsPhotoRoll = true;
    r.fIsLocalLost = true;
    r.fRotateAngle = 90;
    return r;
}

QVariantList RowOfPath(const QString& fullPath)
{
    ImageInfoDB& infos = *getDatabaseService()->getImageInfoDB();
    QSqlQuery query(infos.getDatabase());
    query.prepare(QStringLiteral("select * from ImageInfo where fullPath=?"));
    query.addBindValue(fullPath);
    QVariantList row;
    if (query.exec() && query.next()) {
        // The list follows the table's column order, so a change to the columns of ImageInfo needs
        // this count and the expected lists changed together.
        for (int column = 0; column < 21; ++column) row.append(query.value(column));
    }
    return row;
}

// The condition is pasted in after the table name, so it must bring its own "where". An empty
// table gives 0, because count(*) still yields a row; -1 means that no row came back at all.
int CountRows(SQLiteDatabase& table, const QString& where)
{
    const auto rows = Rows(table, QStringLiteral("select count(*) from %1 %2").arg(table.getTableName(), where));
    return rows.isEmpty() ? -1 : rows[0][0].toInt();
}

// BMP keeps pixels without loss, so a test may compare colours and bytes exactly.
QByteArray BmpBytes(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

Thumbnails::Thumbnails(const QString& fullPath, QRgb colour)
{
    for (int size = 0; size < 4; ++size) {
        DBImageThumbnail& t = sizes[size];
        t.fullPath = fullPath;
        t.mediaModifyDate = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
        // Each size doubles the one before: 4x2, 8x4, 16x8 and 32x16, so the pixel size alone
        // tells which table a picture came from.
        t.thumbnail = BmpBytes(4 << size, 2 << size, colour);
        t.recordTimestamp = QDateTime(QDate(2024, 3, 2), QTime(10, 0));
    }
}

std::array<QByteArray, 4> StoredThumbnails(const QString& fullPath)
{
    DatabaseService& service = *getDatabaseService();
    // The order must match Thumbnails::sizes. A size without a row leaves its entry empty instead
    // of shifting the later ones.
    ImageThumbnailDB* tables[4] = {service.getImageThumbnailMiniDB(), service.getImageThumbnailSmallDB(),
                                   service.getImageThumbnailMediumDB(), service.getImageThumbnailLargeDB()};
    std::array<QByteArray, 4> stored;
    for (int size = 0; size < 4; ++size) {
        QSqlQuery query(tables[size]->getDatabase());
        query.prepare(QStringLiteral("select thumbnail from ImageThumbnail where fullPath=?"));
        query.addBindValue(fullPath);
        if (query.exec() && query.next()) stored[size] = query.value(0).toByteArray();
    }
    return stored;
}

void StorePhoto(DBImageInfo& record)
{
    QVXPhotoFiles scratch;
    // The thumbnails take the record's path, which is the key that StoredThumbnails looks them up
    // by.
    Thumbnails thumbnails(record.fullPath);
    scratch.addPhotoFileToDB(record, thumbnails.mini(), thumbnails.small(), thumbnails.medium(), thumbnails.large());
}

namespace {

std::string PathOf(QVXPhotoFile* item)
{
    return item ? item->dbImageInfo.fullPath.toStdString() : std::string("null");
}

}  // namespace

// The handlers hold this object's address and are not tied to its lifetime, so it must outlive the
// last signal of the collection. The path is turned into text at the moment of the signal, so the
// log stays readable after the item is gone.
PhotoSignals::PhotoSignals(QVXPhotoFiles& files)
{
    QObject::connect(&files, &QVXPhotoFiles::photoFileAdded, [this](int index, QVXPhotoFile* item) {
        m_log.push_back("added " + std::to_string(index) + " " + PathOf(item));
    });
    QObject::connect(&files, &QVXPhotoFiles::photoFileUpdated, [this](int index, QVXPhotoFile* item) {
        m_log.push_back("updated " + std::to_string(index) + " " + PathOf(item));
    });
    QObject::connect(&files, &QVXPhotoFiles::photoFileDeleted,
                     [this](QVXPhotoFile* item) { m_log.push_back("deleted " + PathOf(item)); });
    QObject::connect(&files, &QVXPhotoFiles::sgnSelPhotoFile,
                     [this](QVXPhotoFile* item, bool) { m_log.push_back("selected " + PathOf(item)); });
}

std::vector<std::string> PhotoSignals::take()
{
    // The log is left empty, so the next call returns only what was emitted in between.
    return std::exchange(m_log, {});
}

// The condition is asked before any event runs and once more at the end, so it may be called again
// after it has answered true and must bear that. A change made by the last round of events still
// counts.
bool WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The triggers fire per row, so an update or delete that matches no row still succeeds. They are
// stored in the database file and hold for its other connections too. Trigger names are unique
// within a file, so refuse one table of a file at a time and call AllowWrites before refusing
// again.
void RefuseWrites(SQLiteDatabase& table)
{
    const QString name = table.getTableName();
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        Exec(table, QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(QLatin1String(event), name));
    }
}

void AllowWrites(SQLiteDatabase& table)
{
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        Exec(table, QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(event)));
    }
}

// The current factory is copied in the initialiser list, before the body overwrites it. Nested
// scopes unwind in reverse order, each putting back what it found.
ScopedFactory::ScopedFactory(const CollectionFactory& replacement) : m_saved(LibraryCollectionFactory())
{
    LibraryCollectionFactory() = replacement;
}

ScopedFactory::~ScopedFactory()
{
    LibraryCollectionFactory() = m_saved;
}

}  // namespace collectionstest
