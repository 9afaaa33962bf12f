// The media type lists "qvx.conf" and "qvxVideo.conf" as the library reads them: both files hold the
// input, then every list is asked what it takes.
#include "library/import/supported_media_types.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // In memory where there is such a file system. The reader reads a file afresh each time, so one
    // folder serves every run.
    static QTemporaryDir scratch(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/qz-fuzz-media-types-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/qz-fuzz-media-types-XXXXXX"));
    for (const char* name : {"qvx.conf", "qvxVideo.conf"}) {
        QFile file(scratch.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    SetMediaTypesSettingsFolder(scratch.path());
    SupportMediaTypes types;
    (void)types.getSupportedImageFileType();
    (void)types.getSupportedVideoFileType();
    (void)types.getSupportedMusicFileType();
    for (QString extension : {QStringLiteral(".jpg"), QStringLiteral(".MP4"), QString(), QStringLiteral(".a*b?")}) {
        (void)types.isSupportedImageFile(extension);
        (void)types.isSupportedVideoFile(extension);
        (void)types.isSupportedMusicFile(extension);
    }
    (void)types.getQVXFilters();
    return 0;
}
