// Network streams are opened as media objects on the caller's thread, with no window: the
// snapshot is the frame decoded at the position asked for.
#include "videoplugin/url_road.h"

#include "engine/lorvanta.h"
#include "mediainfo/stream_information.h"
#include "platform/ingestor/ingestor.h"
#include "pixelmap/rastrum.h"
#include "videoplugin/frame_search.h"
#include "videoplugin/plugin_trace.h"
#include "videoplugin/thumbnail_dib.h"


namespace {

using vidassist::Trace;

// As the information road: each snapshot is the frame at its position, not the key frame before it.
constexpr win::DWORD kStreamObjectFlags = 0xF028 & ~ingestor::kOpenKeyFrameSeek;
constexpr int kSnapshots = 3;
constexpr int kSnapshotStepMs = 300;

// The box shrunk to the stream's pixel shape.
void fitBoxToPixels(const tagSTREAM_INFORMATION& record, int& width, int& height)
{
    const long long pixelWidth = static_cast<std::uint16_t>(record.width);
    const long long pixelHeight = static_cast<std::uint16_t>(record.height);
    if (pixelWidth == 0 || pixelHeight == 0) return;
    if (pixelHeight * width > pixelWidth * height) {
        width = static_cast<int>(pixelWidth * height / pixelHeight);
    } else {
        height = static_cast<int>(pixelHeight * width / pixelWidth);
    }
}

// Up to three snapshots from the position on; the first that is not black, else the last.
win::HGLOBAL takeSnapshot(CStreamSource* object, int positionMs, int width, int height, win::HRESULT& result)
{
    win::HGLOBAL snapshot = nullptr;
    MapDib* frame = CreateNewMapDib();
    if (!frame) return nullptr;
    for (int shot = 0; shot < kSnapshots; ++shot) {
        Trace("MPGetMediaInfo2 MPPlaySnap Begin");
        if (snapshot) win::GlobalFree(snapshot);
        result = MIGetVideoFrameData(object, frame, static_cast<win::DWORD>(positionMs + shot * kSnapshotStepMs));
        snapshot = frame->object ? vidassist::DrawThumbnail(*frame, width, height) : nullptr;
        if (frame->object && !snapshot) result = win::E_FAIL;
        Trace("MPGetMediaInfo2 MPPlaySnap End");
        if (!vidassist::IsDibBlack(snapshot)) break;
    }
    FreeMapDib(frame, 1);
    return snapshot;
}

}  // namespace

extern "C" {

win::HGLOBAL MPGetMediaInfo2(const char16_t* url, QVXVideoInfo* info, int thumbWidth, int thumbHeight,
                             win::HRESULT* hr, int positionMs)
{
    Trace("MPGetMediaInfo2 Begin");
    if (!hr) return nullptr;
    win::HRESULT result = win::E_FAIL;
    CStreamSource* object = MICreateMediaObject(url, 0, 0, kStreamObjectFlags, &result);
    win::HGLOBAL snapshot = nullptr;
    tagSTREAM_INFORMATION record;
    if (object && win::Succeeded(result)) {
        Trace("MPGetMediaInfo2 MPGetPlayInfo");
        result = MIGetMediaObjectInfo(object, &record);
    }
    if (object && win::Succeeded(result)) {
        if (info) vidassist::FillVideoInfo(record, *info);
        int width = thumbWidth, height = thumbHeight;
        fitBoxToPixels(record, width, height);
        snapshot = takeSnapshot(object, positionMs, width, height, result);
    }
    if (object) {
        Trace("MPGetMediaInfo2 MPPlayRelease");
        MIReleaseMediaObject(object);
    }
    *hr = object ? result : win::E_FAIL;
    if (!snapshot && win::Succeeded(*hr)) *hr = win::E_FAIL;
    Trace("MPGetMediaInfo2 End");
    return snapshot;
}

}  // extern "C"
