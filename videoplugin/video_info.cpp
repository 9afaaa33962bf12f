// A video's basic information and its thumbnail, through the media engine's media objects.
#include "engine/lorvanta.h"
#include "mediainfo/stream_information.h"
#include "platform/ingestor/ingestor.h"
#include "videoplugin/frame_search.h"
#include "videoplugin/plugin_references.h"
#include "videoplugin/plugin_trace.h"
#include "videoplugin/url_road.h"
#include "videoplugin/vidassist.h"


// The step-by-step trace is off unless asked for (QT_LOGGING_RULES="qz.vidassist.debug=true").
Q_LOGGING_CATEGORY(lcVidassist, "qz.vidassist", QtInfoMsg)

namespace {

using vidassist::Trace;

// Flags of the media objects the plug-in opens: the information road and the older road. Both
// decode forward to each position they try (not the key frame before it, which for a fade-in or
// sparse key frames is black every time): their key-frame seeking bit is clear.
constexpr win::DWORD kInfoObjectFlags = 0xF028 & ~ingestor::kOpenKeyFrameSeek;
constexpr win::DWORD kOlderObjectFlags = 0x3028 & ~ingestor::kOpenKeyFrameSeek;

bool containsHttp(const char16_t* path)
{
    return std::u16string_view(path).find(u"http://") != std::u16string_view::npos;
}

bool readStreamInformation(CStreamSource* object, tagSTREAM_INFORMATION& record, win::HRESULT& result)
{
    record = tagSTREAM_INFORMATION{};  // zeros, with the record's size
    result = MIGetMediaObjectInfo(object, &record);
    return win::Succeeded(result);
}

int durationOf(const tagSTREAM_INFORMATION& record)
{
    return record.noVideo ? record.audioDuration : record.videoDuration;
}

// Shrinks the box to the display aspect when the stream has one.
void fitBoxToAspect(const tagSTREAM_INFORMATION& record, int& width, int& height)
{
    if (record.aspectX == 0 || record.aspectY == 0) return;
    const long long x = record.aspectX, y = record.aspectY;
    if (y * width > x * height) {
        width = static_cast<int>(x * height / y);
    } else {
        height = static_cast<int>(y * width / x);
    }
}

}  // namespace

namespace vidassist {

void FillVideoInfo(const tagSTREAM_INFORMATION& record, QVXVideoInfo& info)
{
    info.width = static_cast<std::uint16_t>(record.width);
    info.height = static_cast<std::uint16_t>(record.height);
    info.aspectX = record.aspectX;
    info.aspectY = record.aspectY;
    info.duration = durationOf(record);
    info.bitrate = static_cast<std::int32_t>(record.videoBitrate + record.audioBitrate);
}

}  // namespace vidassist

extern "C" {

int VideoPlugin_Initialize()
{
    MIInitialize(nullptr);
    return vidassist::AddPluginReference();
}

int VideoPlugin_UnInitialize()
{
    MIUnInitialize();
    return vidassist::ReleasePluginReference();
}

win::HGLOBAL MIGetMediaObjectBasicInfo2(const char16_t* path, QVXVideoInfo* info, int thumbWidth, int thumbHeight,
                                        win::HRESULT* hr, int startPosMs)
{
    Trace("MIGetMediaObjectBasicInfo2 Begin");
    if (!hr) return nullptr;
    if (path && containsHttp(path)) return MPGetMediaInfo2(path, info, thumbWidth, thumbHeight, hr, startPosMs);

    Trace("MIGetMediaObjectBasicInfo2 MICreateMediaObject");
    CStreamSource* object = MICreateMediaObject(path, 0, 0, kInfoObjectFlags, hr);
    tagSTREAM_INFORMATION record;
    win::HRESULT infoResult = win::E_FAIL;
    const bool withPicture = object && win::Succeeded(*hr);
    int width = thumbWidth, height = thumbHeight;
    if (object) {
        Trace("MIGetMediaObjectBasicInfo2 MIGetMediaObjectInfo");
        readStreamInformation(object, record, infoResult);
        fitBoxToAspect(record, width, height);
        // Frames come drawn at the box's size, from the first one decoded on: each try converts a
        // thumbnail, not a whole picture.
        if (withPicture && record.width != 0 && record.height != 0 && width > 0 && height > 0)
            MIInitializeVideoStream(object, width, height, 0);
    }
    Trace("MIGetMediaObjectBasicInfo2 MISetVideoState");
    MISetVideoState(object, 1, 0);
    Trace("MIGetMediaObjectBasicInfo2 MISetAudioState");
    MISetAudioState(object, 1, 0);
    if (!object) {
        *hr = win::E_FAIL;
        return nullptr;
    }

    win::HGLOBAL image = nullptr;
    if (withPicture) {
        if (info) vidassist::FillVideoInfo(record, *info);
        if (record.width != 0 && record.height != 0) {
            Trace("MIGetMediaObjectBasicInfo2 MIGetrawImage Begin");
            image = vidassist::GrabFirstNonBlackFrame(object, width, height, record.videoDuration, startPosMs);
            Trace("MIGetMediaObjectBasicInfo2 MIGetrawImage End");
        }
    }
    *hr = infoResult;
    Trace("MIGetMediaObjectBasicInfo2 MIReleaseMediaObject");
    MIReleaseMediaObject(object);
    if (!image) *hr = win::E_FAIL;
    Trace("MIGetMediaObjectBasicInfo2 End");
    return image;
}

win::HGLOBAL MIGetMediaObjectBasicInfo(const char16_t* path, int* width, int* height, int* durationSec,
                                       int* bitrateKbps, int thumbWidth, int thumbHeight, win::HRESULT* hr)
{
    if (!hr || !width || !height || !durationSec || !bitrateKbps) return nullptr;
    CStreamSource* object = MICreateMediaObject(path, 0, 0, kOlderObjectFlags, hr);
    if (!object) return nullptr;
    tagSTREAM_INFORMATION record;
    win::HGLOBAL image = nullptr;
    if (readStreamInformation(object, record, *hr)) {
        *width = record.width;
        *height = record.height;
        *durationSec = static_cast<int>(static_cast<unsigned>(durationOf(record)) / 1000);
        *bitrateKbps = static_cast<int>(record.videoBitrate + record.audioBitrate);
        if (record.width != 0 && record.height != 0) {
            image = vidassist::GrabFirstNonBlackFrame(object, thumbWidth, thumbHeight, record.videoDuration, 0);
        }
    }
    MIReleaseMediaObject(object);
    return image;
}

void MIFreeRawImage(win::HGLOBAL image)
{
    if (image) win::GlobalFree(image);
}

}  // extern "C"
