/*
 * Makes small image files that ask a decoder for far more memory than their own size suggests, and
 * caps the address space so that a decoder giving in to them fails to allocate. The JPEG, GIF and
 * BMP only claim their size in the header, while the PNG really holds all its pixels, compressed.
 * The raw bytes are put together by hand because an image writer would keep header and data
 * consistent.
 */
#include "tests/support/hostile_files.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif

// The process's address space now, from the kernel's own count.
qint64 AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // The kernel gives the figure in kB: "VmSize: 2048 kB" yields 2097152 bytes.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

quint32 Crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray PngChunk(const char* type, const QByteArray& data)
{
    // The checksum covers type and data, but the length field counts the data alone.
    const QByteArray typed = QByteArray(type) + data;
    return BigEndian32(quint32(data.size())) + typed + BigEndian32(Crc32(typed));
}

}  // namespace

AddressSpaceCap::AddressSpaceCap(qint64 budgetBytes)
{
    const qint64 inUse = AddressSpaceInUse();
    // Sanitizers reserve huge address ranges, so no cap is set under them. Each early return
    // leaves m_active false, and the destructor then restores nothing.
    if (kUnderSanitizer || inUse < 0 || ::getrlimit(RLIMIT_AS, &m_previous) != 0) return;
    rlimit cap = m_previous;
    cap.rlim_cur = rlim_t(inUse + budgetBytes);
    // A soft limit above the hard one would make setrlimit fail. The hard limit is never lowered,
    // so the destructor can raise the soft one again without privileges.
    if (m_previous.rlim_max != RLIM_INFINITY && cap.rlim_cur > m_previous.rlim_max) cap.rlim_cur = m_previous.rlim_max;
    m_active = ::setrlimit(RLIMIT_AS, &cap) == 0;
}

AddressSpaceCap::~AddressSpaceCap()
{
    if (m_active) ::setrlimit(RLIMIT_AS, &m_previous);
}

QByteArray JpegClaiming(QSize size)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // The baseline frame header: marker, length, precision, then height and width.
    const int frame = bytes.indexOf("\xFF\xC0");
    if (frame < 0) return {};
    // Only the header changes; the scan data still describes 64 x 64 pixels. The fields hold 16
    // bits, so each side can be at most 65535.
    qToBigEndian(quint16(size.height()), bytes.data() + frame + 5);
    qToBigEndian(quint16(size.width()), bytes.data() + frame + 7);
    return bytes;
}

QByteArray GifClaiming(QSize size)
{
    QByteArray bytes("GIF89a");
    // Low byte first: a width of 640 is written as 0x80, 0x02.
    bytes += char(size.width() & 0xFF), bytes += char(size.width() >> 8);
    bytes += char(size.height() & 0xFF), bytes += char(size.height() >> 8);
    bytes += QByteArray("\x80\x00\x00" "\x00\x00\x00\xFF\xFF\xFF", 9);  // two colours, black and white
    bytes += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // a 1 x 1 image at the origin
    bytes += QByteArray("\x02\x02\x44\x01\x00\x3B", 6);                   // its LZW data, the trailer
    return bytes;
}

QByteArray BmpClaiming(QSize size)
{
    // A 54-byte header and 64 bytes of pixels, whatever size is claimed.
    QByteArray bytes(54 + 64, '\x10');
    const auto put32 = [&bytes](int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, quint32(bytes.size())), put32(6, 0), put32(10, 54);
    put32(14, 40), put32(18, quint32(size.width())), put32(22, quint32(size.height()));
    qToLittleEndian(quint16(1), bytes.data() + 26), qToLittleEndian(quint16(24), bytes.data() + 28);
    put32(30, 0), put32(34, 64), put32(38, 2835), put32(42, 2835), put32(46, 0), put32(50, 0);
    return bytes;
}

QByteArray PngOfBlackBits(QSize size)
{
    // Rows are padded to whole bytes: a width of 10 takes 1 filter byte and 2 data bytes. The
    // total for all rows must fit an int.
    QByteArray header = BigEndian32(quint32(size.width())) + BigEndian32(quint32(size.height()));
    header += QByteArray("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
    // Every row: filter type 0, then its bits, all 0.
    const QByteArray rows(int(qint64(size.height()) * (1 + (size.width() + 7) / 8)), '\0');
    const QByteArray zlib = qCompress(rows, 9).mid(4);  // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) +
           PngChunk("IEND", QByteArray());
}

bool WriteSparseFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    // Growing the file by resize writes no data, so on file systems with sparse files it takes up
    // almost no disk space.
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

bool MakeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

}  // namespace testsupport
