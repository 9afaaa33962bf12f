/*
 * Lets a parser read a regular file at whatever position it asks for. Load opens the file and sets
 * descriptor and size together; the pin reaches both through ByteSource, so SyncRead ends in Read
 * and Length in size. Before a successful Load the pin offers no type and turns reads away,
 * because isOpen tests the descriptor.
 */
#include "platform/dshow/async_reader.h"

#include "platform/win/utf16.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dshow {

StreamOutputPin::StreamOutputPin(BaseFilter* filter, ByteSource* bytes)
    : Extends(filter, PINDIR_OUTPUT, QStringLiteral("Output")), m_bytes(bytes)
{
}

HRESULT StreamOutputPin::CheckMediaType(const MediaType& type)
{
    if (!m_bytes->isOpen()) return VFW_E_NOT_CONNECTED;
    return type.majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT StreamOutputPin::GetMediaType(int position, MediaType* type)
{
    if (position != 0 || !m_bytes->isOpen()) return VFW_S_NO_MORE_ITEMS;
    *type = MediaType();
    type->majortype = MEDIATYPE_Stream;
    type->bFixedSizeSamples = true;
    type->lSampleSize = 1;
    return S_OK;
}

HRESULT StreamOutputPin::SyncRead(std::int64_t position, LONG length, BYTE* buffer)
{
    if (!buffer && length > 0) return E_POINTER;
    if (position < 0 || length < 0) return E_INVALIDARG;
    if (!m_bytes->isOpen()) return E_UNEXPECTED;
    return m_bytes->Read(position, length, buffer);
}

HRESULT StreamOutputPin::Length(std::int64_t* total, std::int64_t* available)
{
    if (!total || !available) return E_POINTER;
    *total = *available = m_bytes->size();
    return m_bytes->isOpen() ? S_OK : E_UNEXPECTED;
}

AsyncFileReader::AsyncFileReader(const CLSID& clsid) : Extends(clsid), m_pin(this, this) {}

AsyncFileReader::~AsyncFileReader()
{
    Stop();
    if (m_fd >= 0) ::close(m_fd);
}

HRESULT AsyncFileReader::Load(const char16_t* fileName, const MediaType*)
{
    if (!fileName) return E_POINTER;
    std::lock_guard lock(m_lock);
    if (m_fd >= 0) return E_UNEXPECTED;
    const QByteArray path = QFile::encodeName(win::FromUtf16(fileName));
    if (path.isEmpty()) return E_INVALIDARG;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? VFW_E_NOT_FOUND : E_ACCESSDENIED;
    struct stat info {};
    // A read-only open also succeeds on a directory, so the kind of file is checked here, before
    // the size is used as a length.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return E_ACCESSDENIED;
    }
    // Set only after the checks, so a Load that failed leaves the reader closed and may be tried
    // again.
    m_fd = fd;
    m_size = info.st_size;
    return S_OK;
}

HRESULT AsyncFileReader::Read(std::int64_t position, LONG length, BYTE* buffer)
{
    LONG done = 0;
    // pread may return fewer bytes than asked. Of 20 bytes wanted at 90 in a 100-byte file, the
    // first call gives 10 and the next 0: S_FALSE, with those 10 in the buffer.
    while (done < length) {
        const ssize_t n = ::pread(m_fd, buffer + done, std::size_t(length - done), off_t(position + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return E_FAIL;
        if (n == 0) return S_FALSE;
        done += LONG(n);
    }
    return S_OK;
}

}  // namespace dshow
