// Shared helpers of the collection tests: a fresh home with the photo and video sides opened on
// the test's thread, photo records with every field set, thumbnails as BMP bytes, the collections'
// signals as a log, and stand-in makers for the service root.
#pragma once

#include "library/collections/albumory.h"
#include "library/collections/photo_files.h"
#include "tests/library/storage/storage_test_support.h"

#include <QDateTime>
#include <QSignalSpy>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace collectionstest {

using storagetest::Exec;
using storagetest::Rows;
using storagetest::RowsOfFile;

// A fresh home with the photo side of the service opened on the test's thread.
class CollectionsTest : public testsupport::TempHomeTest {
protected:
    DatabaseService& service = *getDatabaseService();
    storagetest::OpenSide photoSide{true};
    ImageInfoDB& infos = *service.getImageInfoDB();
};

// A photo record with every column away from its default; `n` makes path, name and values differ.
DBImageInfo PhotoRecord(int n);
// The record's row as the test reads it back: column values in table order.
QVariantList RowOfPath(const QString& fullPath);
int CountRows(SQLiteDatabase& table, const QString& where = QString());

// Four thumbnail records (Mini .. Large) of the path: BMP bytes of a 4x2 picture of one colour.
struct Thumbnails {
    explicit Thumbnails(const QString& fullPath, QRgb colour = qRgb(200, 30, 30));
    std::array<DBImageThumbnail, 4> sizes;
    DBImageThumbnail& mini() { return sizes[0]; }
    DBImageThumbnail& small() { return sizes[1]; }
    DBImageThumbnail& medium() { return sizes[2]; }
    DBImageThumbnail& large() { return sizes[3]; }
};
QByteArray BmpBytes(int width, int height, QRgb colour);

// The thumbnail rows of the path in the four size files, as their thumbnail bytes (empty: no row).
std::array<QByteArray, 4> StoredThumbnails(const QString& fullPath);

// Stores the record through addPhotoFileToDB on a scratch collection, which gives it its id.
void StorePhoto(DBImageInfo& record);

// Every signal of a photo collection, in the order emitted, as "added 0 /p/a.jpg", "updated -1 null",
// "deleted /p/a.jpg", "selected /p/a.jpg".
class PhotoSignals {
public:
    explicit PhotoSignals(QVXPhotoFiles& files);
    std::vector<std::string> take();

private:
    std::vector<std::string> m_log;
};

// Makes every failing write of the table fail: updates, inserts and deletes are refused.
void RefuseWrites(SQLiteDatabase& table);
void AllowWrites(SQLiteDatabase& table);

// Runs the thread's events until `done` answers true or `milliseconds` have passed; its answer.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000);

// Replaces the library's collection factory for as long as it lives.
class ScopedFactory {
public:
    explicit ScopedFactory(const CollectionFactory& replacement);
    ~ScopedFactory();
    ScopedFactory(const ScopedFactory&) = delete;
    ScopedFactory& operator=(const ScopedFactory&) = delete;

private:
    CollectionFactory m_saved;
};

}  // namespace collectionstest
