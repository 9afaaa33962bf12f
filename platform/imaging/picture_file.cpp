#include "platform/imaging/picture_file.h"

#include <QtMath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Canvora {
namespace {

qint64 pixelsOf(QSize size)
{
    return qint64(size.width()) * qint64(size.height());
}

// The size at which Qt's JPEG reader decodes a picture of `stored` asked for at `wanted`: libjpeg
// scales by M/8 with the smallest M from 1 to 8 whose result is not smaller than what is wanted.
QSize jpegDecodedSize(QSize stored, QSize wanted)
{
    const double factor = qMin(double(stored.width()) / wanted.width(), double(stored.height()) / wanted.height());
    const int eighths = qBound(1, qCeil(8 / factor), 8);
    return {int((qint64(stored.width()) * eighths + 7) / 8), int((qint64(stored.height()) * eighths + 7) / 8)};
}

// Qt's GIF reader names the first frame's size but decodes onto the whole logical screen, whose
// size the file's first bytes give; empty when they are not a GIF header.
QSize gifScreenSize(const QByteArray& head)
{
    if (head.size() < 10 || !head.startsWith("GIF")) return {};
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    return QSize(b[6] | b[7] << 8, b[8] | b[9] << 8);
}

}  // namespace

PictureFile::PictureFile(const QString& path) : m_path(path)
{
    m_status = open(path);
}

PictureFile::Status PictureFile::open(const QString& path)
{
    if (path.isEmpty()) return Status::NoFile;
    // Non-blocking, so that a FIFO's open does not wait for a writer; the type is checked on what
    // was opened, not on the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Status::NoFile;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Status::NotRegular;
    }
    if (status.st_size > kMaxPictureFileBytes) {
        ::close(fd);
        return Status::FileTooLarge;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::NoFile;
    }
    // The content names the format: an extension may lie.
    const QByteArray head = m_file.peek(10);
    m_reader.setDevice(&m_file);
    m_reader.setAutoTransform(false);
    m_size = m_reader.size();  // reads the header only
    m_format = m_reader.format();
    if (m_format == "gif" && m_size.isValid()) m_size = m_size.expandedTo(gifScreenSize(head));
    if (!m_size.isValid() || m_size.isEmpty() || m_format.isEmpty()) return Status::NotAPicture;
    return Status::Ok;
}

QString PictureFile::openedPath() const
{
    return m_file.isOpen() ? QStringLiteral("/proc/self/fd/%1").arg(m_file.handle()) : m_path;
}

QString PictureFile::statusText() const
{
    switch (m_status) {
    case Status::Ok: return QStringLiteral("readable");
    case Status::NoFile: return QStringLiteral("no such file");
    case Status::NotRegular: return QStringLiteral("not a regular file");
    case Status::FileTooLarge:
        return QStringLiteral("larger than the %1 MB that a picture file may have").arg(kMaxPictureFileBytes >> 20);
    case Status::NotAPicture: return QStringLiteral("not a picture");
    case Status::TooManyPixels:
        return QStringLiteral("%1 x %2 pixels, more than the picture limit of %3 megapixels (%4 for a reduced read)")
            .arg(m_size.width())
            .arg(m_size.height())
            .arg(kMaxDecodedPixels / 1'000'000)
            .arg(kMaxSourcePixels / 1'000'000);
    case Status::TooFewBytes:
        return QStringLiteral("%1 x %2 pixels claimed by a file of %3 bytes: cut short or forged")
            .arg(m_size.width())
            .arg(m_size.height())
            .arg(m_file.size());
    case Status::Undecodable: return QStringLiteral("its pixels cannot be decoded");
    }
    return {};
}

QImage PictureFile::read(QSize box, bool upright)
{
    if (m_status != Status::Ok) return {};
    const bool turns = upright && (m_reader.transformation() & QImageIOHandler::TransformationRotate90);
    QSize target = m_size;  // of the stored picture
    if (!box.isEmpty()) {
        const QSize bound = turns ? box.transposed() : box;
        if (m_size.width() > bound.width() || m_size.height() > bound.height())
            target = m_size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    const bool codecReduces = target != m_size && m_format == "jpeg";
    const QSize decoded = codecReduces ? jpegDecodedSize(m_size, target) : m_size;
    if (pixelsOf(m_size) > kMaxSourcePixels || pixelsOf(decoded) > kMaxDecodedPixels) {
        m_status = Status::TooManyPixels;
        return {};
    }
    if (pixelsOf(decoded) > kFreelyDecodedPixels && pixelsOf(decoded) / kMaxPixelsPerFileByte > m_file.size()) {
        m_status = Status::TooFewBytes;
        return {};
    }
    if (codecReduces) m_reader.setScaledSize(target);
    m_reader.setAutoTransform(upright);
    QImage image = m_reader.read();
    if (image.isNull()) {
        m_status = Status::Undecodable;
        return {};
    }
    const QSize shown = turns ? target.transposed() : target;
    if (image.size() != shown) image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace Canvora
