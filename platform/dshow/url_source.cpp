/*
 * Serves byte ranges of an http or https resource to the output pin through FFmpeg's I/O layer.
 * Open creates the reader and notes the size, Read seeks if needed and fills the caller's buffer,
 * and Close releases the reader so that another URL can be opened. One mutex guards the reader,
 * its position and the size.
 */
#include "platform/dshow/url_source.h"

#include "platform/win/utf16.h"

#include <QByteArrayList>

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

namespace dshow {
namespace {

// The media types of the MediaFileType codes that the stream's first bytes can tell.
constexpr int kMp4Family = 264;
constexpr int kMp4Subtype = 200;
constexpr int kProbeBytes = 4096;

bool IsNetworkUrl(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

UrlSource::UrlSource(const CLSID& clsid) : Extends(clsid), m_pin(this, this) {}

UrlSource::~UrlSource()
{
    // The filter is stopped before the reader that its pin draws on is closed.
    BaseFilter::Stop();
    Close();
}

HRESULT UrlSource::Open(const char16_t* url, DWORD, IUnknown*, DWORD)
{
    if (!url) return E_POINTER;
    const QString text = win::FromUtf16(url);
    if (!IsNetworkUrl(text)) return E_INVALIDARG;
    static std::once_flag once;
    std::call_once(once, [] { avformat_network_init(); });
    std::lock_guard lock(m_ioLock);
    // An open source has to be closed before it can be given another URL.
    if (m_io) return E_UNEXPECTED;
    // Redirections stay on the network protocols too.
    AVDictionary* options = nullptr;
    // The list names tcp and tls too, because FFmpeg opens them as the layers beneath http and
    // https.
    av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls", 0);
    const int opened = avio_open2(&m_io, text.toUtf8().constData(), AVIO_FLAG_READ, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        m_io = nullptr;
        return E_FAIL;
    }
    // FFmpeg gives a negative value when the server does not tell the length, so size() can be
    // negative on an open stream.
    m_size = avio_size(m_io);
    return S_OK;
}

bool UrlSource::isOpen() const
{
    std::lock_guard lock(m_ioLock);
    return m_io != nullptr;
}

std::int64_t UrlSource::size() const
{
    std::lock_guard lock(m_ioLock);
    return m_size;
}

HRESULT UrlSource::Read(std::int64_t position, LONG length, BYTE* buffer)
{
    std::lock_guard lock(m_ioLock);
    if (!m_io) return E_UNEXPECTED;
    // Consecutive reads find the position already right and carry on in the same response; only a
    // jump costs a seek.
    if (avio_tell(m_io) != position && avio_seek(m_io, position, SEEK_SET) < 0) return E_FAIL;
    LONG done = 0;
    while (done < length) {
        const int n = avio_read(m_io, buffer + done, int(length - done));
        // The stream ended early: asking for 4096 bytes with 100 left puts 100 in the buffer and
        // returns S_FALSE, without telling how many arrived.
        if (n == AVERROR_EOF || n == 0) return S_FALSE;
        if (n < 0) return E_FAIL;
        done += n;
    }
    return S_OK;
}

HRESULT UrlSource::GetStreamType(int* mediaType, int* subType)
{
    if (!mediaType || !subType) return E_POINTER;
    *mediaType = 0;
    *subType = 0;
    // FFmpeg's probing may read past the stated size and requires zeroed padding there. The zeros
    // also fill the rest when the stream is shorter than the probe.
    std::vector<BYTE> head(kProbeBytes + AVPROBE_PADDING_SIZE, 0);
    if (Failed(Read(0, kProbeBytes, head.data())) && !isOpen()) return E_UNEXPECTED;
    AVProbeData probe{};
    probe.buf = head.data();
    probe.buf_size = kProbeBytes;
    probe.filename = "";
    const AVInputFormat* format = av_probe_input_format(&probe, 1);
    // FFmpeg names this demuxer with a comma-separated list of formats, so the name is split and
    // matched as a whole word.
    if (format && QByteArray(format->name).split(',').contains("mp4")) {
        *mediaType = kMp4Family;
        *subType = kMp4Subtype;
    }
    return S_OK;
}

HRESULT UrlSource::Close()
{
    std::lock_guard lock(m_ioLock);
    if (m_io) avio_closep(&m_io);
    m_size = -1;
    return S_OK;
}

}  // namespace dshow
