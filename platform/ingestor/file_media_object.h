// The media object over a file or URL: the summary taken when it opens, and one video and one
// audio reader, each with its own input on the source and its own lock, made when first needed.
// Pictures and sound can so be read at the same time from different threads; two threads that read
// pictures take turns.
#pragma once

#include "platform/ingestor/audio_reader.h"
#include "platform/ingestor/summary_media_object.h"
#include "platform/ingestor/video_reader.h"

#include <memory>
#include <mutex>

namespace ingestor {

class FileMediaObject final : public SummaryMediaObject {
public:
    // Opens the source; null with the reason in `result` when it cannot be read.
    static std::unique_ptr<FileMediaObject> Open(const MediaSource& source, DWORD sizeWord, DWORD flags,
                                                 HRESULT& result);

    DWORD openFlags() const { return m_flags; }
    DWORD sizeWord() const;

    HRESULT AudioSeekTo(int ms) override;
    HRESULT VideoSeekTo(int ms) override;
    HRESULT GetAudioData(int startMs, int endMs, void** data, DWORD* length, const win::WAVEFORMATEX* format) override;
    HRESULT SetAudioState(int state, DWORD param) override;
    HRESULT SetVideoState(int state, DWORD param) override;
    HRESULT InitializeAudioStream(const win::WAVEFORMATEX* outputFormat, DWORD flags) override;
    int IsImage() override;
    int GetMediaPath(char16_t* buffer) override;
    int GetAudioOutputFormat(win::WAVEFORMATEX* format) override;
    void* GetVideoFrameData(DWORD positionMs, MapDib* frame, HRESULT* result) override;

private:
    FileMediaObject(MediaSource source, DWORD flags, MediaSummary summary, FormatContextPtr input);

    // The readers, made on first use under their locks; null when the stream cannot be decoded.
    VideoReader* videoReader(HRESULT& result);
    AudioReader* audioReader(HRESULT& result);
    FormatContextPtr takeInput(HRESULT& result);
    PcmFormat outputFormat() const;

    const MediaSource m_source;
    const DWORD m_flags;

    mutable std::mutex m_inputLock;
    FormatContextPtr m_spareInput;  // the input opened for the summary, until a reader takes it

    mutable std::mutex m_videoLock;
    std::unique_ptr<VideoReader> m_video;
    PictureScaler m_scaler;

    mutable std::mutex m_audioLock;
    std::unique_ptr<AudioReader> m_audio;
    PcmFormat m_outputFormat;
};

}  // namespace ingestor
