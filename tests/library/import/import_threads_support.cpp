/*
 * Prepares what the import thread tests work on and reads back what the workers leave. PluginTest
 * and MediaTypesFolder point the library at a folder in their constructors and withdraw it in
 * their destructors, so such an object has to live as long as the code that reads the folder.
 * Photos go through the library's own writer, WaitFor keeps the event loop turning while a worker
 * runs, and Column and Count then query the tables.
 */
#include "tests/library/import/import_threads_support.h"

#include "library/import/exif_property_writer.h"
#include "library/import/qorlib_helper.h"
#include "library/import/supported_media_types.h"
#include "library/import/video_helper_binding.h"
#include "platform/win/dib_image.h"
#include "tests/support/test_pictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstring>

namespace importthreads {

PluginTest::PluginTest()
{
    SetVideoHelperFolder(QStringLiteral(QZ_TEST_VIDASSIST_DIR));
    journal.reset();
}

PluginTest::~PluginTest()
{
    SetVideoHelperFolder(QString());
}

MediaTypesFolder::MediaTypesFolder(const QString& imageTypes, const QString& videoTypes, const QString& musicTypes)
{
    write(imageTypes, videoTypes, musicTypes);
    SetMediaTypesSettingsFolder(m_dir.path());
}

MediaTypesFolder::~MediaTypesFolder()
{
    SetMediaTypesSettingsFolder(QString());
}

void MediaTypesFolder::write(const QString& imageTypes, const QString& videoTypes, const QString& musicTypes)
{
    // QSettings merges into a file that exists, so both files go first; a list that is null this
    // time would otherwise keep its value from the write before.
    QFile::remove(m_dir.filePath(QStringLiteral("qvx.conf")));
    QFile::remove(m_dir.filePath(QStringLiteral("qvxVideo.conf")));
    QSettings photo(m_dir.filePath(QStringLiteral("qvx.conf")), QSettings::IniFormat);
    if (!imageTypes.isNull()) photo.setValue(QStringLiteral("SupportMediaTypes/ImageFileType"), imageTypes);
    if (!musicTypes.isNull()) photo.setValue(QStringLiteral("SupportMediaTypes/MusicFileType"), musicTypes);
    photo.sync();
    if (videoTypes.isNull()) return;
    QSettings video(m_dir.filePath(QStringLiteral("qvxVideo.conf")), QSettings::IniFormat);
    video.setValue(QStringLiteral("UPnP/type"), videoTypes);
    video.sync();
}

void SavePhoto(const QString& path, int width, int height, std::optional<QPointF> latitudeLongitude)
{
    const QByteArray dib = win::ImageToPackedDib(testsupport::Pattern(width, height), 24);
    _EXIF_INFORMATION info;
    ExifInformationReset(&info);
    if (latitudeLongitude) {
        // The point's x is the latitude and its y the longitude.
        const double latitude = latitudeLongitude->x();
        const double longitude = latitudeLongitude->y();
        info.GPSLatitudeRef[0] = latitude < 0 ? u'S' : u'N';
        info.GPSLongitudeRef[0] = longitude < 0 ? u'W' : u'E';
        CExifPropertyWriter::TransFloat2Degree(latitude, info.GPSLatitude[0], info.GPSLatitude[1], info.GPSLatitude[2]);
        CExifPropertyWriter::TransFloat2Degree(longitude, info.GPSLongitude[0], info.GPSLongitude[1], info.GPSLongitude[2]);
    }
    const int written = QorlibHelper().SaveBitmaptoFile(reinterpret_cast<const unsigned char*>(dib.constData()),
                                                        std::size_t(dib.size()),
                                                        reinterpret_cast<const char16_t*>(path.utf16()), &info, 0, 0, 0);
    // A failed assertion leaves this helper alone; the calling test goes on.
    ASSERT_EQ(written, 1) << path.toStdString();
}

void SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // QFile sets times on an open file, and ReadWrite opens it without truncating the photo.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

win::HGLOBAL DibBlock(const QImage& image)
{
    const QByteArray dib = win::ImageToPackedDib(image, 24);
    // A moveable block has an address only while it is locked, so the caller receives the handle
    // and not a pointer.
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, std::size_t(dib.size()));
    std::memcpy(win::GlobalLock(block), dib.constData(), std::size_t(dib.size()));
    win::GlobalUnlock(block);
    return block;
}

QImage FromBmp(const QByteArray& bytes)
{
    QImage image;
    if (!bytes.startsWith("BM") || !image.loadFromData(bytes, "BMP")) return {};
    return image;
}

bool WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so that a condition met during the last pass still counts.
    return done();
}

QVariant Column(SQLiteDatabase& table, const QString& column, const QString& where)
{
    // The three-argument arg fills all places in one pass, so a %1 inside a path stays as it is.
    const auto rows = Rows(table, QStringLiteral("select %1 from %2 where %3").arg(column, table.getTableName(), where));
    return rows.isEmpty() ? QVariant() : rows[0][0];
}

int Count(SQLiteDatabase& table, const QString& where)
{
    const QString filter = where.isEmpty() ? QString() : QStringLiteral(" where ") + where;
    const auto rows = Rows(table, QStringLiteral("select count(*) from %1%2").arg(table.getTableName(), filter));
    // A count query that runs gives one row; -1 keeps a query without a result apart from a count
    // of 0.
    return rows.isEmpty() ? -1 : rows[0][0].toInt();
}

}  // namespace importthreads
