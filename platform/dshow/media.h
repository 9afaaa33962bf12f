// Media types with their format records, and the samples and allocators that carry a stream.
#pragma once

#include "platform/dshow/interfaces.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dshow {

// A subtype made of a four-character code (also a wave format tag): XXXXXXXX-0000-0010-8000-00AA00389B71.
constexpr GUID FourCCSubtype(std::uint32_t code)
{
    GUID g = Guid("00000000-0000-0010-8000-00AA00389B71");
    g.Data1 = code;
    return g;
}
constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
           std::uint32_t(std::uint8_t(d)) << 24;
}
// True for a subtype of the four-character (or wave format) family.
constexpr bool IsFourCCSubtype(const GUID& subtype)
{
    const GUID base = FourCCSubtype(0);
    return subtype.Data2 == base.Data2 && subtype.Data3 == base.Data3 &&
           std::equal(std::begin(subtype.Data4), std::end(subtype.Data4), std::begin(base.Data4));
}

inline constexpr GUID MEDIATYPE_Video = FourCCSubtype(MakeFourCC('v', 'i', 'd', 's'));
inline constexpr GUID MEDIATYPE_Audio = FourCCSubtype(MakeFourCC('a', 'u', 'd', 's'));
inline constexpr GUID MEDIATYPE_Text = FourCCSubtype(MakeFourCC('t', 'x', 't', 's'));
inline constexpr GUID MEDIATYPE_Interleaved = FourCCSubtype(MakeFourCC('i', 'a', 'v', 's'));
inline constexpr GUID MEDIATYPE_Stream = Guid("E436EB83-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID MEDIATYPE_Subtitle = Guid("E487EB08-6B26-4BE9-9DD3-993434D313FD");

inline constexpr GUID MEDIASUBTYPE_RGB8 = Guid("E436EB7A-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID MEDIASUBTYPE_RGB565 = Guid("E436EB7B-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID MEDIASUBTYPE_RGB555 = Guid("E436EB7C-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID MEDIASUBTYPE_RGB24 = Guid("E436EB7D-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID MEDIASUBTYPE_RGB32 = Guid("E436EB7E-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID MEDIASUBTYPE_ARGB32 = Guid("773C9AC0-3274-11D0-B724-00AA006C1A01");
inline constexpr GUID MEDIASUBTYPE_YV12 = FourCCSubtype(MakeFourCC('Y', 'V', '1', '2'));
inline constexpr GUID MEDIASUBTYPE_NV12 = FourCCSubtype(MakeFourCC('N', 'V', '1', '2'));
inline constexpr GUID MEDIASUBTYPE_YUY2 = FourCCSubtype(MakeFourCC('Y', 'U', 'Y', '2'));
inline constexpr GUID MEDIASUBTYPE_YUYV = FourCCSubtype(MakeFourCC('Y', 'U', 'Y', 'V'));
inline constexpr GUID MEDIASUBTYPE_UYVY = FourCCSubtype(MakeFourCC('U', 'Y', 'V', 'Y'));
inline constexpr GUID MEDIASUBTYPE_I420 = FourCCSubtype(MakeFourCC('I', '4', '2', '0'));
inline constexpr GUID MEDIASUBTYPE_IYUV = FourCCSubtype(MakeFourCC('I', 'Y', 'U', 'V'));
inline constexpr GUID MEDIASUBTYPE_PCM = FourCCSubtype(1);
inline constexpr GUID MEDIASUBTYPE_IEEE_FLOAT = FourCCSubtype(3);
inline constexpr GUID MEDIASUBTYPE_dvsd = FourCCSubtype(MakeFourCC('d', 'v', 's', 'd'));
inline constexpr GUID MEDIASUBTYPE_MPEG1Payload = Guid("E436EB81-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID MEDIASUBTYPE_MPEG2_VIDEO = Guid("E06D8026-DB46-11CF-B4D1-00805F6CBBEA");
inline constexpr GUID MEDIASUBTYPE_MPEG2_AUDIO = Guid("E06D802B-DB46-11CF-B4D1-00805F6CBBEA");

inline constexpr GUID FORMAT_None = Guid("0F6417D6-C318-11D0-A43F-00A0C9223196");
inline constexpr GUID FORMAT_VideoInfo = Guid("05589F80-C356-11CE-BF01-00AA0055595A");
inline constexpr GUID FORMAT_VideoInfo2 = Guid("F72A76A0-EB0A-11D0-ACE4-0000C0CC16BA");
inline constexpr GUID FORMAT_WaveFormatEx = Guid("05589F81-C356-11CE-BF01-00AA0055595A");

struct VIDEOINFOHEADER {
    win::RECT rcSource;
    win::RECT rcTarget;
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    REFERENCE_TIME AvgTimePerFrame = 0;
    win::BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER) == 88);
static_assert(offsetof(VIDEOINFOHEADER, bmiHeader) == 48);

struct VIDEOINFOHEADER2 {
    win::RECT rcSource;
    win::RECT rcTarget;
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    REFERENCE_TIME AvgTimePerFrame = 0;
    DWORD dwInterlaceFlags = 0;
    DWORD dwCopyProtectFlags = 0;
    DWORD dwPictAspectRatioX = 0;
    DWORD dwPictAspectRatioY = 0;
    DWORD dwControlFlags = 0;
    DWORD dwReserved2 = 0;
    win::BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER2) == 112);
static_assert(offsetof(VIDEOINFOHEADER2, dwPictAspectRatioX) == 56);
static_assert(offsetof(VIDEOINFOHEADER2, bmiHeader) == 72);

// A media type: what a connection carries. The format block is owned and copied with the type.
class MediaType {
public:
    GUID majortype{};
    GUID subtype{};
    bool bFixedSizeSamples = true;
    bool bTemporalCompression = false;
    ULONG lSampleSize = 0;
    GUID formattype{};

    ULONG cbFormat() const { return ULONG(m_format.size()); }
    const BYTE* pbFormat() const { return m_format.empty() ? nullptr : m_format.data(); }
    BYTE* pbFormat() { return m_format.empty() ? nullptr : m_format.data(); }
    void setFormat(const GUID& type, const void* data, std::size_t bytes);
    template <class T>
    void setFormat(const GUID& type, const T& record)
    {
        setFormat(type, &record, sizeof record);
    }
    // Replaces the format block with `bytes` zero bytes and returns it.
    BYTE* resetFormat(const GUID& type, std::size_t bytes);
    void clearFormat();

    // The format record when the format type is `type` and the block holds a whole T.
    template <class T>
    const T* formatAs(const GUID& type) const
    {
        return formattype == type && m_format.size() >= sizeof(T) ? reinterpret_cast<const T*>(m_format.data())
                                                                  : nullptr;
    }
    const VIDEOINFOHEADER* videoInfo() const { return formatAs<VIDEOINFOHEADER>(FORMAT_VideoInfo); }
    const VIDEOINFOHEADER2* videoInfo2() const { return formatAs<VIDEOINFOHEADER2>(FORMAT_VideoInfo2); }
    // The bitmap header of either video-info format, or null.
    const win::BITMAPINFOHEADER* bitmapHeader() const;
    // Frame duration of either video-info format; 0 when unknown.
    REFERENCE_TIME averageTimePerFrame() const;
    // The wave format when the block holds one (its extra bytes included when cbSize says so).
    const win::WAVEFORMATEX* waveFormat() const;
    // Bytes that follow the format's fixed record (codec set-up data of compressed streams).
    std::vector<BYTE> extraData() const;

    // True when this type fits `pattern`, whose null major type, subtype or format type fit anything.
    bool matches(const MediaType& pattern) const;
    bool isFullySpecified() const { return majortype != GUID_NULL && subtype != GUID_NULL && formattype != GUID_NULL; }

    friend bool operator==(const MediaType&, const MediaType&) = default;

private:
    std::vector<BYTE> m_format;
};

class MemAllocator;

// One buffer of a stream, lent by an allocator; the last Release gives it back.
class MediaSample final : public Implements<IMediaSample> {
public:
    ~MediaSample() override = default;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetPointer(BYTE** buffer) override;
    LONG GetSize() override;
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
    HRESULT SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* end) override;
    HRESULT IsSyncPoint() override;
    HRESULT SetSyncPoint(BOOL sync) override;
    HRESULT IsPreroll() override;
    HRESULT SetPreroll(BOOL preroll) override;
    LONG GetActualDataLength() override;
    HRESULT SetActualDataLength(LONG length) override;
    HRESULT GetMediaType(MediaType* out) override;
    HRESULT SetMediaType(const MediaType* type) override;
    HRESULT IsDiscontinuity() override;
    HRESULT SetDiscontinuity(BOOL discontinuity) override;
    HRESULT GetMediaTime(std::int64_t* start, std::int64_t* end) override;
    HRESULT SetMediaTime(const std::int64_t* start, const std::int64_t* end) override;

    // Lends the sample memory held by `owner` in place of its own buffer (whole length valid),
    // until the sample goes back to its allocator.
    void AttachPayload(std::shared_ptr<void> owner, BYTE* data, LONG size);

private:
    friend class MemAllocator;
    explicit MediaSample(MemAllocator* allocator) : m_allocator(allocator) {}
    void resetForReuse();

    MemAllocator* const m_allocator;
    std::atomic<ULONG> m_refs{0};
    // The sample's own memory, left uninitialised: whoever fills a buffer writes what it lends.
    std::unique_ptr<BYTE[]> m_buffer;
    LONG m_bufferSize = 0;
    std::shared_ptr<void> m_payloadOwner;
    BYTE* m_data = nullptr;
    LONG m_size = 0;
    LONG m_length = 0;
    bool m_hasStart = false;
    bool m_hasEnd = false;
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_end = 0;
    bool m_hasMediaTime = false;
    std::int64_t m_mediaStart = 0;
    std::int64_t m_mediaEnd = 0;
    bool m_sync = false;
    bool m_preroll = false;
    bool m_discontinuity = false;
    std::optional<MediaType> m_type;
};

// A fixed pool of samples. An outstanding sample keeps its allocator alive.
class MemAllocator final : public ComObject<IMemAllocator> {
public:
    MemAllocator() = default;

    HRESULT SetProperties(const ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
    HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) override;
    HRESULT Commit() override;
    HRESULT Decommit() override;
    HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) override;
    HRESULT ReleaseBuffer(IMediaSample* sample) override;

    // The same as GetBuffer, typed for the filters of this layer.
    HRESULT GetSample(ComPtr<MediaSample>* out);

private:
    friend class MediaSample;
    ~MemAllocator() override = default;
    void recycle(MediaSample* sample);

    std::mutex m_mutex;
    std::condition_variable m_freed;
    ALLOCATOR_PROPERTIES m_properties;
    bool m_propertiesSet = false;
    bool m_committed = false;
    std::vector<std::unique_ptr<MediaSample>> m_samples;
    std::vector<MediaSample*> m_free;
    int m_outstanding = 0;
};

}  // namespace dshow
