/*
 * Serves pictures and sound of one media file at requested positions. Open examines the file and
 * keeps the opened input for whichever reader is made first; a later reader opens the source
 * again. The video and the audio reader are made on first use and live until their stream is
 * stopped. Each has its own lock, so a picture and a piece of sound can be fetched on different
 * threads at once.
 */
#include "platform/ingestor/file_media_object.h"

#include "platform/ingestor/ingestor.h"
#include "platform/ingestor/media_output.h"
#include "platform/win/utf16.h"

#include <algorithm>
#include <cstdint>

namespace ingestor {
namespace {

// Pictures drawn this small are thumbnails and previews: a few frames are read after each seek. Frame
// threads would decode as many frames past each position as there are threads, and fill a picture
// pool for each; one thread decodes only up to the frame shown.
constexpr std::int64_t kSmallPicturePixels = 320 * 240;

// 160 x 120 is 19200 pixels and gives 1; 640 x 480 is 307200 and gives 0. A request without a size
// also gives 0. The product is formed in 64 bits so that large sizes do not overflow.
int decoderThreadsFor(const PictureRequest& request)
{
    const std::int64_t pixels = std::int64_t(request.width) * request.height;
    return pixels > 0 && pixels <= kSmallPicturePixels ? 1 : 0;
}

}  // namespace

std::unique_ptr<FileMediaObject> FileMediaObject::Open(const MediaSource& source, DWORD sizeWord, DWORD flags,
                                                       HRESULT& result)
{
    FormatContextPtr input = OpenInput(source, result);
    if (!input) return nullptr;
    MediaSummary summary = Summarize(*input);
    if (!summary.hasVideo() && !summary.hasAudio()) {
        result = kUnsupportedStream;
        return nullptr;
    }
    std::unique_ptr<FileMediaObject> object(new FileMediaObject(source, flags, std::move(summary), std::move(input)));
    // This runs for files with sound alone as well. If it fails, the object and its opened input
    // are destroyed on return.
    result = object->InitializeVideoStream(sizeWord, 0);
    if (win::Failed(result)) return nullptr;
    return object;
}

FileMediaObject::FileMediaObject(MediaSource source, DWORD flags, MediaSummary summary, FormatContextPtr input)
    : SummaryMediaObject(std::move(summary)), m_source(std::move(source)), m_flags(flags), m_spareInput(std::move(input))
{
    m_outputFormat = DefaultPcmFormat(int(m_summary.audio.format.nSamplesPerSec), m_summary.audio.format.nChannels);
}

DWORD FileMediaObject::sizeWord() const
{
    return m_outputSize.Word();
}

// Hands out the input left from Open once, then opens the source anew for each call. m_inputLock
// is needed because the two readers are made under different locks. Opening happens after it is
// released, so a slow file does not hold up the other stream.
FormatContextPtr FileMediaObject::takeInput(HRESULT& result)
{
    {
        std::lock_guard lock(m_inputLock);
        if (m_spareInput) {
            result = win::S_OK;
            return std::move(m_spareInput);
        }
    }
    return OpenInput(m_source, result);
}

// The caller holds m_videoLock. The thread count follows the picture size requested at this moment
// and stays until the reader is made again.
VideoReader* FileMediaObject::videoReader(HRESULT& result)
{
    result = win::S_OK;
    if (m_video) return m_video.get();
    if (!m_summary.hasVideo()) {
        result = kNoVideo;
        return nullptr;
    }
    FormatContextPtr input = takeInput(result);
    if (!input) return nullptr;
    auto reader = std::make_unique<VideoReader>(m_summary.originUs, (m_flags & kOpenKeyFrameSeek) != 0,
                                                decoderThreadsFor(pictureRequest()));
    if (!reader->Open(std::move(input), m_summary.video.streamIndex)) {
        result = kUnsupportedStream;
        return nullptr;
    }
    // Stored after a successful open, so a failure leaves m_video empty and the next call tries
    // again with a fresh input.
    m_video = std::move(reader);
    return m_video.get();
}

// The caller holds m_audioLock. As with video, the reader is kept only once it has opened.
AudioReader* FileMediaObject::audioReader(HRESULT& result)
{
    result = win::S_OK;
    if (m_audio) return m_audio.get();
    if (!m_summary.hasAudio()) {
        result = kNoAudio;
        return nullptr;
    }
    FormatContextPtr input = takeInput(result);
    if (!input) return nullptr;
    auto reader = std::make_unique<AudioReader>(m_summary.originUs);
    if (!reader->Open(std::move(input), m_summary.audio.streamIndex)) {
        result = kUnsupportedStream;
        return nullptr;
    }
    m_audio = std::move(reader);
    return m_audio.get();
}

// Callers hold m_audioLock, because InitializeAudioStream may replace the format from another
// thread.
PcmFormat FileMediaObject::outputFormat() const
{
    return m_outputFormat;
}

// ---- positions and states

HRESULT FileMediaObject::VideoSeekTo(int ms)
{
    if (ms < 0) return win::E_INVALIDARG;
    std::lock_guard lock(m_videoLock);
    HRESULT result = win::S_OK;
    VideoReader* reader = videoReader(result);
    // The picture itself is dropped; the call serves to bring the reader to this position and to
    // report whether that worked.
    if (reader) reader->FrameAt(ms, result);
    return result;
}

HRESULT FileMediaObject::AudioSeekTo(int ms)
{
    if (ms < 0) return win::E_INVALIDARG;
    std::lock_guard lock(m_audioLock);
    HRESULT result = win::S_OK;
    AudioReader* reader = audioReader(result);
    // Positions the reader for the output format. A GetAudioData call that asks for another format
    // makes the reader position itself again.
    if (reader) reader->MoveTo(ms, outputFormat());
    return result;
}

HRESULT FileMediaObject::SetVideoState(int state, DWORD param)
{
    switch (state) {
    case kStreamStopped: {
        std::lock_guard lock(m_videoLock);
        // Releases the decoder and its input; the next picture request opens the source again.
        m_video.reset();
        return win::S_OK;
    }
    // A value above INT32_MAX would turn negative in the cast and be refused by VideoSeekTo, so it
    // is cut to 2147483647.
    case kStreamRunning: return m_summary.hasVideo() ? VideoSeekTo(static_cast<int>(std::min<DWORD>(param, INT32_MAX))) : kNoVideo;
    case kStreamPaused: return win::S_OK;
    default: return win::E_INVALIDARG;
    }
}

HRESULT FileMediaObject::SetAudioState(int state, DWORD param)
{
    switch (state) {
    case kStreamStopped: {
        std::lock_guard lock(m_audioLock);
        m_audio.reset();
        return win::S_OK;
    }
    case kStreamRunning: {
        if (!m_summary.hasAudio()) return kNoAudio;
        {
            // Sound not read yet is opened by its first read, at the position read: a media object
            // opened for a picture opens its file once.
            std::lock_guard lock(m_audioLock);
            if (!m_audio) return m_summary.audio.decodable ? win::S_OK : kUnsupportedStream;
        }
        // The block above has released m_audioLock by now, because AudioSeekTo takes it itself.
        return AudioSeekTo(static_cast<int>(std::min<DWORD>(param, INT32_MAX)));
    }
    case kStreamPaused: return win::S_OK;
    default: return win::E_INVALIDARG;
    }
}

// ---- pictures

void* FileMediaObject::GetVideoFrameData(DWORD positionMs, MapDib* frame, HRESULT* result)
{
    HRESULT status = win::S_OK;
    void* object = nullptr;
    {
        std::lock_guard lock(m_videoLock);
        VideoReader* reader = videoReader(status);
        const AVFrame* picture = reader ? reader->FrameAt(positionMs, status) : nullptr;
        if (picture) {
            // Drawing stays under the lock: m_scaler is shared between calls, and stopping the
            // video on another thread would destroy the reader that supplied the picture.
            object = DrawFrameRecord(*picture, pictureRequest(), m_scaler, frame, status);
        }
    }
    if (result) *result = status;
    return object;
}

// ---- sound

HRESULT FileMediaObject::InitializeAudioStream(const win::WAVEFORMATEX* format, DWORD)
{
    // Without a format the choice goes back to the default for the source's rate and channels. A
    // format that cannot be used is refused before m_outputFormat is touched.
    PcmFormat chosen = DefaultPcmFormat(int(m_summary.audio.format.nSamplesPerSec), m_summary.audio.format.nChannels);
    if (format) {
        const std::optional<PcmFormat> asked = PcmFormatFrom(*format);
        if (!asked) return win::E_INVALIDARG;
        chosen = *asked;
    }
    std::lock_guard lock(m_audioLock);
    m_outputFormat = chosen;
    return win::S_OK;
}

HRESULT FileMediaObject::GetAudioData(int startMs, int endMs, void** data, DWORD* length, const win::WAVEFORMATEX* format)
{
    if (!data || !length) return win::E_POINTER;
    *data = nullptr;
    *length = 0;
    if (startMs < 0 || endMs < startMs) return win::E_INVALIDARG;
    std::lock_guard lock(m_audioLock);
    // A format passed in counts for this call alone; m_outputFormat stays as it was.
    PcmFormat pcm = outputFormat();
    if (format) {
        const std::optional<PcmFormat> asked = PcmFormatFrom(*format);
        if (!asked) return win::E_INVALIDARG;
        pcm = *asked;
    }
    if (!m_summary.hasAudio()) return kNoAudio;
    // Answers a start past the end without opening a reader. A duration of 0 skips this test and
    // leaves it to the read to find the end.
    if (m_summary.audio.durationMs > 0 && startMs >= m_summary.audio.durationMs) return kNoMoreSamples;
    HRESULT result = win::S_OK;
    AudioReader* reader = audioReader(result);
    if (!reader) return result;
    std::vector<std::uint8_t> samples;
    result = reader->Read(startMs, endMs, pcm, samples);
    if (win::Failed(result)) return result;
    return CopyToGlobalBlock(samples, data, length);
}

int FileMediaObject::GetAudioOutputFormat(win::WAVEFORMATEX* format)
{
    if (!format || !m_summary.hasAudio()) return 0;
    std::lock_guard lock(m_audioLock);
    *format = outputFormat().ToWaveFormat();
    return 1;
}

// ---- what the media is

int FileMediaObject::IsImage()
{
    return 0;
}

int FileMediaObject::GetMediaPath(char16_t* buffer)
{
    // The buffer comes without a length, so the caller must provide room for kMediaPathCapacity
    // UTF-16 units.
    return buffer && win::CopyToField(buffer, kMediaPathCapacity, m_source.path) ? 1 : 0;
}

}  // namespace ingestor
