/*
 * Keeps what the output writers share: a copy of the setting, the audio and video positions and
 * the buffers for pulled samples. PullStep asks SampleNeed which stream is behind, fetches one
 * picture or sound block through a callback and passes it to a virtual Write method. That method
 * has to advance the position, or the same time would be asked for again. The drawing helpers
 * clear a target before a picture is drawn and scale YV12 pictures into it.
 */
#include "export/media_writer.h"

#include "pixelmap/rastrum.h"
#include "platform/win/global_memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace encodrix {

CMediaWriter::CMediaWriter(const tagSAVE_SETTING_EX& setting)
    : m_setting(CopySaveSetting(setting)), m_frameDuration(FrameDuration100ns(m_setting))
{
    // Room for 220 ms of sound, while pullAudio asks for at most 200 ms. At 176,400 bytes a second
    // this is 38,808 bytes.
    const std::uint64_t bytes = std::uint64_t(m_setting.body.audioFormat.nAvgBytesPerSec) * 220 / 1000;
    try {
        m_audioBuffer.resize(bytes);
    } catch (const std::bad_alloc&) {
        // The writer is still built without the memory; pullAudio then offers the callback a
        // buffer of size 0.
        m_audioBuffer.clear();
    }
    m_pullFrame = CreateNewMapDib();
    if (m_setting.cropRect) m_crop = *m_setting.cropRect;
}

CMediaWriter::~CMediaWriter()
{
    FreeMapDib(m_pullFrame, 1);
}

// The defaults for video report success and do nothing, while those for optional features report
// that they are not supported.
int CMediaWriter::WriteVideoImage(OmbrImage*, int) { return 1; }
int CMediaWriter::WriteAudioBuffer(const void*, std::uint32_t, void**, std::uint32_t*) { return 0; }
int CMediaWriter::WriteMapDib(MapDib*, int) { return 1; }
int CMediaWriter::SetExtraData(void*) { return 0; }
int CMediaWriter::SetEncodedDataProc(EncodedDataProc, void*) { return 0; }
win::HRESULT CMediaWriter::SwitchFile(const char16_t*) { return win::E_FAIL; }
win::HRESULT CMediaWriter::GetVideoEncoderInterface(void**) { return win::E_NOTIMPL; }

void CMediaWriter::AdvanceAudioBytes(std::uint64_t bytes)
{
    const std::uint32_t rate = m_setting.body.audioFormat.nAvgBytesPerSec;
    // Positions count 100 ns units, so 176,400 bytes at that many a second move it by 10,000,000.
    // A rate of 0 leaves it where it is.
    if (rate != 0) m_audioPosition += static_cast<std::int64_t>(bytes * 10'000'000ull / rate);
}

int CMediaWriter::SampleNeed() const
{
    const std::int64_t a = AudioMs(), v = VideoMs();
    const std::int64_t A = m_setting.body.audioDurationMs, V = videoDurationMs();
    // Sound need not reach its end exactly, as the last 4 ms count as done. With A = 10000, sound
    // alone is still asked for at 9996 but not at 9997.
    if (V == 0) return a <= A - 4 ? NeedAudio : NeedNothing;
    if (A == 0) return v < V ? NeedVideo : NeedNothing;
    if (v >= V) return a < A - 4 ? NeedAudio : NeedNothing;
    if (a >= A - 4) return NeedVideo;
    // The stream that is behind goes next, and video goes first on a tie, so both start with a
    // picture.
    return v <= a ? NeedVideo : NeedAudio;
}

int CMediaWriter::GetProgress(int kind) const
{
    const std::int64_t off = m_timeOffsetMs;
    const std::int64_t A = m_setting.body.audioDurationMs, V = videoDurationMs();
    const auto percent = [off](std::int64_t done, std::int64_t total) {
        return total + off == 0 ? 0 : int((done + off) * 100 / (total + off));
    };
    // Counts the block about to be fetched as done: at 4800 of 10000 ms with no offset this gives
    // 50. The limit keeps the last step from passing 100.
    const int audio = percent(std::min(AudioMs() + 200, A), A);
    const int video = percent(std::min(VideoMs() + m_frameDuration / 10'000, V), V);
    switch (kind) {
    case 1: return audio;
    case 2: return video;
    // Video 60 and audio 40 give (5100 + 600) / 100 = 57.
    case 3: return (85 * video + 15 * audio) / 100;
    default: return 0;
    }
}

bool CMediaWriter::IsCutPoint() const
{
    const bool video = videoDurationMs() != 0, audio = m_setting.body.audioDurationMs != 0;
    if (!audio) return true;
    // A part holds at least a second of sound; sound comes in blocks of any size, so the cut is not
    // held back for a whole second on the session's time line, which such blocks may never meet.
    const std::int64_t a = AudioMs(), v = VideoMs();
    const bool secondPassed = a - m_partStartAudioMs >= 1000;
    if (!video) return secondPassed;
    // The sound has to lie within the current frame: with v = 2000 and frames of 40 ms, a cut is
    // possible from 2000 to 2039.
    return secondPassed && v <= a && a < v + m_frameDuration / 10'000;
}

bool CMediaWriter::clearsBeforeDraw() const
{
    // Clearing is on as soon as either control is at least 0.001 away from zero.
    return !(std::fabs(m_setting.clearControl1) < 0.001 && std::fabs(m_setting.clearControl2) < 0.001);
}

int CMediaWriter::BeforeDraw(void* object, MapKind kind, int yuv)
{
    if (!clearsBeforeDraw()) return 1;
    if (kind == MapKindOmbr) {
        auto* image = static_cast<OmbrImage*>(object);
        if (!image || !image->pixels) return 0;
        // At 12 bits a pixel the chroma adds half as many rows again: 480 rows become 720.
        const std::size_t rows = image->bitsPerPixel == 12 ? std::size_t(image->height) * 3 / 2 : image->height;
        std::memset(image->pixels, 0, std::size_t(image->pitch) * rows);
        return 1;
    }
    if (kind != MapKindHDib) return 0;
    auto* block = static_cast<win::HGLOBAL>(object);
    auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(block));
    if (!bytes) return 0;
    const std::size_t size = win::GlobalSize(block);
    Yv12Planes planes;
    if (yuv && Yv12PlanesOfDib(bytes, size, planes)) {
        const std::size_t luma = std::size_t(planes.width) * planes.height;
        // Black in YUV is luma 16 with chroma 128; plain zeros would show as green.
        std::memset(planes.y, 16, luma);
        // One fill covers both chroma planes, which relies on the U plane following V directly.
        std::memset(planes.v, 128, std::size_t(planes.chromaPitch) * (planes.height / 2) * 2);
    } else if (size > sizeof(win::BITMAPINFOHEADER)) {
        std::memset(bytes + sizeof(win::BITMAPINFOHEADER), 0, size - sizeof(win::BITMAPINFOHEADER));
    }
    win::GlobalUnlock(block);
    return 1;
}

int CMediaWriter::AfterDraw(void* object, MapKind kind, int)
{
    if (!clearsBeforeDraw() || kind != MapKindHDib) return 1;
    auto* block = static_cast<win::HGLOBAL>(object);
    if (!win::GlobalLock(block)) return 0;
    win::GlobalUnlock(block);
    return 1;
}

int CMediaWriter::DrawYv12(void* dstObject, MapKind dstKind, win::RECT* dstRect, const MapDib& source,
                           win::RECT* srcRect)
{
    const MapDib* picture = &source;
    win::RECT* pictureRect = srcRect;
    win::RECT whole{0, 0, win::LONG(source.width), win::LONG(source.height)};
    m_stretch.SetEnabled(m_setting.nonLinearStretch != 0);
    if (m_setting.nonLinearStretch && dstKind == MapKindHDib && m_stretch.Enabled() && dstRect) {
        if (MapDib* intermediate = m_stretch.Stretch(source, srcRect ? *srcRect : whole, *dstRect)) {
            picture = intermediate;
            // The source rectangle was already applied by the stretch, so the intermediate picture
            // is used whole. If the stretch gives nothing, the original picture and rectangle are
            // used.
            pictureRect = nullptr;
        }
    }
    return YV12ResizetoYV12Map(dstObject, dstKind, 0, dstRect, picture->object, MapKind(picture->kind), 0,
                               pictureRect, 1);
}

void CMediaWriter::SetPullCallbacks(SaveVideoFrameProc video, SaveAudioProc audio, SaveMapDibProc mapDib, void* user)
{
    m_pullVideo = video;
    m_pullAudio = audio;
    m_pullMapDib = mapDib;
    m_pullUser = user;
}

PullResult CMediaWriter::PullStep()
{
    switch (SampleNeed()) {
    case NeedVideo: return pullVideo();
    case NeedAudio: return pullAudio();
    default: return PullFinished;
    }
}

PullResult CMediaWriter::pullVideo()
{
    const auto timeMs = std::uint32_t(m_timeOffsetMs + VideoMs());
    const int progress = GetProgress(2);
    int written = 0;
    // The image callback takes precedence; the map callback is used only when there is none.
    if (m_pullVideo) {
        if (OmbrImage* image = m_pullVideo(timeMs, progress, m_pullUser)) written = WriteVideoImage(image, 1);
    } else if (m_pullMapDib && m_pullFrame) {
        if (m_pullMapDib(timeMs, m_pullFrame, progress, m_pullUser)) written = WriteMapDib(m_pullFrame, 1);
        // The frame object is reused for the next pull, so picture data it owns is released here,
        // after the write has read it.
        if (m_pullFrame->ownsObject) ClearMapDibData(m_pullFrame);
    }
    return written ? PullWrote : PullVideoFailed;
}

PullResult CMediaWriter::pullAudio()
{
    if (!m_pullAudio) return PullAudioFailed;
    const std::int64_t remaining = std::int64_t(m_setting.body.audioDurationMs) - AudioMs();
    // The last request is shortened: with 50 ms left it asks for 50 instead of 200.
    const auto lengthMs = std::uint32_t(std::clamp<std::int64_t>(remaining, 0, 200));
    void* buffer = m_audioBuffer.data();
    auto bytes = std::uint32_t(m_audioBuffer.size());
    const auto timeMs = std::uint32_t(m_timeOffsetMs + AudioMs());
    if (m_pullAudio(timeMs, lengthMs, &buffer, &bytes, GetProgress(1), m_pullUser) != 1) return PullAudioFailed;
    int written = 0;
    // The callback may fill the buffer it was given or put a block of its own in its place; an
    // unchanged pointer tells which. The reported size is cut to the buffer's, so the write cannot
    // read past it.
    if (buffer == m_audioBuffer.data()) {
        written = WriteAudio(buffer, std::min<std::uint32_t>(bytes, std::uint32_t(m_audioBuffer.size())));
    } else {
        // A block of the callback's own: a global memory handle, checked against its real size.
        auto* block = static_cast<win::HGLOBAL>(buffer);
        if (const void* data = win::GlobalLock(block)) {
            written = WriteAudio(data, std::uint32_t(std::min<std::size_t>(bytes, win::GlobalSize(block))));
            win::GlobalUnlock(block);
        }
        // The callback's block is owned here from now on and is freed even if it could not be
        // locked or written.
        win::GlobalFree(block);
    }
    return written ? PullWrote : PullAudioFailed;
}

}  // namespace encodrix
