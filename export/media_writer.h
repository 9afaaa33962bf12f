// The base of every format writer: its own copy of the save setting, the video and audio clocks,
// the time offset of the current part, the session's pull callbacks and a few work buffers. It
// answers the session's questions (which sample next, how far, is this a cut point) and pulls one
// sample at a time in pull mode. Format writers override the write operations.
#pragma once

#include "export/save_start.h"
#include "export/stretch_converter.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace encodrix {

using EncodedDataProc = int (*)(const void* data, std::uint32_t bytes, void* user);

// A writer's output could not be completed (the volume is full, or a write failed).
inline constexpr win::HRESULT kOutputIncomplete = static_cast<win::HRESULT>(0x80070070u);

// What one pull step did.
enum PullResult : int { PullWrote = 0, PullFinished = 1, PullVideoFailed = 2, PullAudioFailed = 3 };

class CMediaWriter {
public:
    explicit CMediaWriter(const tagSAVE_SETTING_EX& setting);
    virtual ~CMediaWriter();
    CMediaWriter(const CMediaWriter&) = delete;
    CMediaWriter& operator=(const CMediaWriter&) = delete;

    virtual int WriteVideoImage(OmbrImage* image, int flag);
    virtual int WriteAudio(const void* data, std::uint32_t bytes) = 0;
    virtual int WriteAudioBuffer(const void* data, std::uint32_t bytes, void** out, std::uint32_t* outBytes);
    virtual int WriteMapDib(MapDib* frame, int flag);
    virtual int SetExtraData(void* data);
    virtual int AfterDraw(void* object, MapKind kind, int yuv);
    virtual int BeforeDraw(void* object, MapKind kind, int yuv);
    virtual int SetEncodedDataProc(EncodedDataProc proc, void* user);
    virtual int GetProgress(int kind) const;
    virtual win::HRESULT SwitchFile(const char16_t* newPath);
    virtual win::HRESULT GetVideoEncoderInterface(void** out);
    // Whether the writer saves pictures; one that does not treats the video as finished, whatever
    // video duration the setting gives. The base saves none.
    virtual bool HasVideoTrack() const { return false; }
    // Completes the output (finishing the container, flushing, syncing and closing its file); false
    // when it could not be completed. Called once, before the writer goes; the destructor of a
    // writer that was not closed does the same and drops the result.
    virtual bool Close() { return true; }

    // The result of construction: negative when the writer cannot be used.
    win::HRESULT Result() const { return m_result; }
    const tagSAVE_SETTING_EX& Setting() const { return m_setting; }
    tagSAVE_SETTING_EX& Setting() { return m_setting; }

    int SampleNeed() const;
    std::int64_t VideoMs() const { return m_videoPosition / 10'000; }
    std::int64_t AudioMs() const { return m_audioPosition / 10'000; }
    std::int64_t ClockMs() const { return VideoMs() > AudioMs() ? VideoMs() : AudioMs(); }
    int TimeOffset() const { return m_timeOffsetMs; }
    void SetTimeOffset(int ms) { m_timeOffsetMs = ms; }
    // Whether the output may be cut here: at least a second of sound in this part and, with
    // pictures, the sound within one frame after the last picture (or always, without sound).
    bool IsCutPoint() const;
    // A new part begins in the same writer (after a file switch).
    void BeginPart() { m_partStartAudioMs = AudioMs(); }

    void SetPullCallbacks(SaveVideoFrameProc video, SaveAudioProc audio, SaveMapDibProc mapDib, void* user);
    PullResult PullStep();

protected:
    void AdvanceVideoFrames(std::int64_t frames) { m_videoPosition += frames * m_frameDuration; }
    void AdvanceAudioBytes(std::uint64_t bytes);
    // Draws a frame into a YV12 output rectangle, through the non-linear stretch when the setting
    // asks for it; 1 when drawn.
    int DrawYv12(void* dstObject, MapKind dstKind, win::RECT* dstRect, const MapDib& source, win::RECT* srcRect);
    // Draws a frame (or its crop rectangle) into a new DIB of the output size, fitted to keep its
    // aspect, bottom-up 24-bit or, when the setting asks for YV12, a YV12 DIB. A rotation of 90,
    // 180 or 270 degrees then turns the picture, a quarter turn swapping its sides. Null when the
    // frame cannot be drawn; the caller frees the block.
    win::HGLOBAL DrawOutputPicture(const MapDib& frame, int rotation);
    // A record describing an image of the video DIB library, lent (not owned).
    static MapDib FrameOfImage(OmbrImage* image);

    tagSAVE_SETTING_EX m_setting;
    win::HRESULT m_result = win::S_OK;
    std::int64_t m_videoPosition = 0;  // 100-ns units written so far
    std::int64_t m_audioPosition = 0;
    std::int64_t m_frameDuration = 0;
    int m_timeOffsetMs = 0;
    std::int64_t m_partStartAudioMs = 0;  // the audio position where the current part began
    std::vector<std::uint8_t> m_audioBuffer;  // 220 ms at the setting's byte rate
    MapDib* m_pullFrame = nullptr;            // lent to the pixel-map pull callback
    std::optional<win::RECT> m_crop;          // the setting's source area, copied
    StretchConverter m_stretch;

private:
    PullResult pullVideo();
    PullResult pullAudio();
    bool clearsBeforeDraw() const;
    // The video duration the writer works to: 0 when it saves no pictures.
    std::int64_t videoDurationMs() const { return HasVideoTrack() ? m_setting.body.videoDurationMs : 0; }

    SaveVideoFrameProc m_pullVideo = nullptr;
    SaveAudioProc m_pullAudio = nullptr;
    SaveMapDibProc m_pullMapDib = nullptr;
    void* m_pullUser = nullptr;
};

}  // namespace encodrix
