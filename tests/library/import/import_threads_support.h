// Shared helpers of the import thread tests: a fresh home whose Pictures and Videos folders are the
// test's, the test plug-in in place of the video helper, the media types of the test, photos with
// EXIF, DIBs in global memory, BMP bytes read back, and waiting for worker threads.
#pragma once

#include "library/storage/database_service.h"
#include "platform/win/global_memory.h"
#include "tests/library/import/test_vidassist/journal.h"
#include "tests/library/storage/storage_test_support.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_pictures.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace importthreads {

using storagetest::Rows;

// A fresh home with the test plug-in loaded from its own folder and a clean journal.
class PluginTest : public testsupport::TempHomeTest {
protected:
    PluginTest();
    ~PluginTest() override;
    testvidassist::Journal& journal = testvidassist::TheJournal();
};

// Media type settings written for the test, read from a folder of its own while it lives.
class MediaTypesFolder {
public:
    MediaTypesFolder(const QString& imageTypes, const QString& videoTypes, const QString& musicTypes);
    ~MediaTypesFolder();
    // Rewrites the settings files.
    void write(const QString& imageTypes, const QString& videoTypes, const QString& musicTypes);

private:
    QTemporaryDir m_dir;
};

// Saves a photo-like picture as a JPEG through the picture helper, with a position when given.
void SavePhoto(const QString& path, int width, int height, std::optional<QPointF> latitudeLongitude = {});
// Sets the file's last-modified time.
void SetModified(const QString& path, const QDateTime& time);

// A bottom-up 24-bit packed DIB of the picture in a new global-memory block (the caller frees it).
win::HGLOBAL DibBlock(const QImage& image);
// The picture of BMP file bytes; a null image when they are not a BMP file.
QImage FromBmp(const QByteArray& bytes);

// How long a test waits for a worker: they run at idle priority, which a busy machine starves for long
// stretches.
inline constexpr int kWorkerDeadlineMs = 90000;

// Spins the event loop until `done` or the deadline; whether it became true.
bool WaitFor(const std::function<bool()>& done, int milliseconds = kWorkerDeadlineMs);

// The value of one column of the first row of `where` ("fullPath='...'"), or an invalid value.
QVariant Column(SQLiteDatabase& table, const QString& column, const QString& where);
int Count(SQLiteDatabase& table, const QString& where = QString());

}  // namespace importthreads
