// A picture file opened for reading with bounded memory and time. Only regular files no larger
// than any picture are opened (a FIFO or a device is refused before it is opened for reading); the
// header is read first, and the pixels are decoded only when what the decoder has to hold and the
// picture's own size stay within the pixel limits. A reduced read decodes at the smallest size
// the codec offers that still covers the wanted one (JPEG: libjpeg's 1/8 to 8/8 scaling).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

namespace Canvora {

// No picture file that the platform reads is larger; larger files are refused unread.
inline constexpr qint64 kMaxPictureFileBytes = qint64(256) << 20;
// A decode holds at most this many pixels (400 MB at 32 bits): whole pictures above it are refused.
inline constexpr qint64 kMaxDecodedPixels = 100'000'000;
// No picture larger than this is decoded at all, not even reduced (the decoder's time follows it).
inline constexpr qint64 kMaxSourcePixels = 500'000'000;
// A decode of more pixels than this needs a file of at least one byte per kMaxPixelsPerFileByte
// pixels: no coding packs a real picture denser, so a smaller file is cut short or forged, and its
// decoder would spend seconds filling memory with nothing.
inline constexpr qint64 kFreelyDecodedPixels = 8'000'000;
inline constexpr qint64 kMaxPixelsPerFileByte = 1024;

class PictureFile {
public:
    enum class Status {
        Ok,
        NoFile,          // missing, or cannot be opened
        NotRegular,      // a folder, FIFO, device or socket
        FileTooLarge,    // above kMaxPictureFileBytes
        NotAPicture,     // no picture header a codec knows
        TooManyPixels,   // above a pixel limit for the read asked for
        TooFewBytes,     // far fewer bytes than the pixels it claims need
        Undecodable,     // the header was fine, the pixels were not
    };

    // Opens the file and reads its header.
    explicit PictureFile(const QString& path);
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    Status status() const { return m_status; }
    bool ok() const { return m_status == Status::Ok; }
    // Why the file cannot be read, for a debug message.
    QString statusText() const;

    // The stored size (before any EXIF orientation) and Qt's name of the format.
    QSize size() const { return m_size; }
    QByteArray format() const { return m_format; }
    // A path that opens this very file (the one whose type and size were checked), for other readers.
    QString openedPath() const;

    // The pixels, once: all of them when `box` is empty, else fitted into `box` (never enlarged).
    // `upright` applies the EXIF orientation (the box then bounds the turned picture). A null image
    // when it cannot be read or a limit refuses it; status() says which.
    QImage read(QSize box = {}, bool upright = false);

private:
    Status open(const QString& path);

    QString m_path;
    QFile m_file;
    QImageReader m_reader;
    QSize m_size;
    QByteArray m_format;
    Status m_status = Status::NoFile;
};

}  // namespace Canvora
