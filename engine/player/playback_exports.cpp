/*
 * Gives a program plain C functions to make, drive and release players. The functions that make
 * one check the arguments, gather the stream information for the path and hand both to
 * player::CreatePlayer in a PLAY_REQUEST. The handle they return is the player object itself,
 * which the caller owns until MPPlayRelease. The functions that take a handle refuse a null one,
 * call the matching member and report the outcome as an HRESULT.
 */
#include "engine/playback.h"

#include "engine/isdb_key.h"
#include "engine/lorvanta.h"
#include "engine/player/player_factory.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/rastrum.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace win;

namespace {

bool IsHttp(const char16_t* path)
{
    return QString::fromUtf16(path).startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

// Steps shared by the two ways to start a player: *hr E_INVALIDARG, the argument checks and the
// URL length limit. False when the start ends here.
bool CheckPlayArguments(const char16_t* path, QWidget* window, void* instance, HRESULT* hr)
{
    if (hr) *hr = E_INVALIDARG;
    if (!path || !*path || !window || !instance) return false;
    // The length limit is for HTTP addresses only, and a path of exactly kMaxUrlLength still
    // passes.
    if (std::char_traits<char16_t>::length(path) > kMaxUrlLength && IsHttp(path)) {
        if (hr) *hr = MEDIA_E_URL_TOO_LONG;
        return false;
    }
    return true;
}

tagSTREAM_INFORMATION EmptyInfo()
{
    tagSTREAM_INFORMATION info{};
    info.cbSize = sizeof info;
    return info;
}

// The media object's extra block, read in two calls (size, then data).
struct ExtraBlock {
    ExtraBlock() = default;
    ExtraBlock(const ExtraBlock&) = delete;
    ExtraBlock& operator=(const ExtraBlock&) = delete;
    ~ExtraBlock() { std::free(data); }
    void* data = nullptr;
    DWORD size = 0;
    DWORD value = 0;
};

// The first call, with no buffer, asks for the size, and the second fills a block of that size. A
// failure leaves data null while size may stay set, so data is what shows whether a block was
// read. ExtraBlock frees it, which is why it cannot be copied.
void ReadExtraBlock(CStreamSource* object, ExtraBlock& extra)
{
    if (Failed(MIGetMediaObjectExtraInfo(object, nullptr, &extra.size, &extra.value)) || extra.size == 0) return;
    extra.data = std::malloc(extra.size);
    if (extra.data && Failed(MIGetMediaObjectExtraInfo(object, extra.data, &extra.size, &extra.value))) {
        std::free(extra.data);
        extra.data = nullptr;
    }
}

// Turns a player operation's 1/0 into 0 or `failure`.
HRESULT Checked(int ok, HRESULT failure = E_HANDLE) { return ok ? S_OK : failure; }

// The getters of one value: the handle, the pointer, then the value.
template <typename Out, typename Get>
HRESULT GetValue(MPPlayer player, Out* out, Get get)
{
    if (!player) return E_HANDLE;
    if (!out) return E_INVALIDARG;
    *out = Out(get(*player));
    return S_OK;
}

}  // namespace

extern "C" {

// Makes a player for a file or URL. An HTTP path, or a request for information only, is looked up
// by its path; anything else is opened as a media object, which also yields the extra block and
// the optional first frame. The request points at info and extra on this stack frame, so a player
// must not keep those pointers after CreatePlayer returns.
MPPlayer MPPlayFile2(const char16_t* path, QWidget* window, void* instance, QObject* notifyWindow, DWORD playFlags,
                     DWORD optionFlags, DWORD optionValue, HRESULT* hr, int firstFramePosMs,
                     const char16_t* secondPath)
{
    HRESULT result = E_FAIL;
    if (!CheckPlayArguments(path, window, instance, hr)) return nullptr;
    tagSTREAM_INFORMATION info = EmptyInfo();
    ExtraBlock extra;
    MapDib* frame = nullptr;
    PLAY_REQUEST request;
    if ((playFlags & kPlayInformationOnly) || IsHttp(path)) {
        const char16_t* second = (optionFlags & kOptionSecondInfoPath) ? secondPath : nullptr;
        result = MIGetMediaFileInfomation(path, second, &info);
    } else {
        CStreamSource* object = MICreateMediaObject(path, 0, 0, 0x28, &result);
        if (!object) return nullptr;
        MIGetMediaObjectInfo(object, &info);
        ReadExtraBlock(object, extra);
        if (playFlags & kPlayGrabFirstFrame) {
            frame = CreateNewMapDib();
            // The wanted time is held within the video: 10000 in a video of 4000 ms takes the
            // picture at 4000.
            if (frame) MIGetVideoFrameData(object, frame, DWORD(std::min(info.videoDuration, firstFramePosMs)));
        }
        // The request carries a picture of its own, since frame is freed on the next line.
        request.thumbnail = frame ? CloneMapDib(frame) : nullptr;
        if (frame) FreeMapDib(frame, 1);
        MIReleaseMediaObject(object);
    }
    request.path = path;
    request.instance = instance;
    request.window = window;
    request.notifyWindow = notifyWindow;
    request.streamInfo = &info;
    request.extraData = extra.data;
    request.extraSize = extra.size;
    request.extraValue = extra.value;
    request.playFlags = playFlags;
    request.optionFlags = optionFlags;
    request.optionValue = optionValue;
    if (hr) *hr = result;
    if (Failed(result)) {
        if (request.thumbnail) FreeMapDib(request.thumbnail, 1);  // no player took it over
        return nullptr;
    }
    MPPlayer made = player::CreatePlayer(&request, &result);
    if (!made && request.thumbnail) FreeMapDib(request.thumbnail, 1);
    if (hr) *hr = result;
    return made;
}

MPPlayer MPPlayFile(const char16_t* path, QWidget* window, void* instance, QObject* notifyWindow, DWORD playFlags,
                    HRESULT* hr, int firstFramePosMs)
{
    return MPPlayFile2(path, window, instance, notifyWindow, playFlags, 0, 0, hr, firstFramePosMs, nullptr);
}

// Differs from MPPlayFile2 in always looking the path up, URL or not, with no thumbnail, extra
// block or options. secondPath serves only that lookup and is not put in the request.
MPPlayer MPPlayURLFile(const char16_t* path, const char16_t* secondPath, QWidget* window, void* instance,
                       QObject* notifyWindow, DWORD playFlags, HRESULT* hr)
{
    if (!CheckPlayArguments(path, window, instance, hr)) return nullptr;
    tagSTREAM_INFORMATION info = EmptyInfo();
    HRESULT result = MIGetMediaFileInfomation(path, secondPath, &info);
    if (hr) *hr = result;
    if (Failed(result)) return nullptr;
    PLAY_REQUEST request;
    request.path = path;
    request.instance = instance;
    request.window = window;
    request.notifyWindow = notifyWindow;
    request.streamInfo = &info;
    request.playFlags = playFlags;
    MPPlayer made = player::CreatePlayer(&request, &result);
    if (hr) *hr = result;
    return made;
}

HRESULT MPPlayRelease(MPPlayer player)
{
    if (!player) return E_HANDLE;
    // State 0 is stopped; a paused or running player is stopped before it is deleted, and the
    // handle is dead afterwards.
    if (player->PlayGetState() != 0) player->PlayStop();
    delete player;
    return S_OK;
}

HRESULT MPSetISDBKey(const MI_ISDB_KEY* key)
{
    if (!key) return E_FAIL;
    StoreIsdbKey(key);
    return S_OK;
}

HRESULT MPPlayStart(MPPlayer player) { return player ? Checked(player->PlayStart()) : E_HANDLE; }

HRESULT MPPlayPause(MPPlayer player)
{
    if (!player) return E_HANDLE;
    if (player->PlayGetState() == 1) return S_OK;  // already paused
    return Checked(player->PlayPause());
}

HRESULT MPPlayResume(MPPlayer player)
{
    // Only a paused player can resume. A stopped or running one gets E_HANDLE, the same answer as
    // no player.
    if (!player || player->PlayGetState() != 1) return E_HANDLE;
    return Checked(player->PlayStart());
}

HRESULT MPPlayStop(MPPlayer player) { return player ? Checked(player->PlayStop()) : E_HANDLE; }

HRESULT MPPlaySetPosition(MPPlayer player, DWORD ms)
{
    if (!player) return E_HANDLE;
    // CGraphPlayer answers 0 for a place outside the play range, which arrives here as E_FAIL;
    // MEDIA_E_SEEK needs a -1.
    switch (player->PlaySetPosition(int(ms))) {
    case 1:
        return S_OK;
    case -1:
        return MEDIA_E_SEEK;
    default:
        return E_FAIL;
    }
}

HRESULT MPPlaySnap(MPPlayer player, HGLOBAL* dib, DWORD ms)
{
    if (!player) return E_HANDLE;
    if (!dib) return E_INVALIDARG;
    *dib = player->PlaySnap(ms);
    return *dib ? S_OK : E_HANDLE;
}

HRESULT MPPlayGetCurrPosition(MPPlayer player, DWORD* ms)
{
    if (!player) return E_HANDLE;
    if (!ms) return E_INVALIDARG;
    *ms = DWORD(player->PlayGetCurrPosition());
    return S_OK;
}

HRESULT MPPlayGetState(MPPlayer player, DWORD* out)
{
    return GetValue(player, out, [](auto& p) { return p.PlayGetState(); });
}
HRESULT MPPlayGetDuration(MPPlayer player, DWORD* out)
{
    return GetValue(player, out, [](auto& p) { return p.PlayGetDuration(); });
}
HRESULT MPPlayGetVolume(MPPlayer player, DWORD* out)
{
    return GetValue(player, out, [](auto& p) { return p.PlayGetVolume(); });
}
HRESULT MPPlayCanFrameStep(MPPlayer player, int* out)
{
    return GetValue(player, out, [](auto& p) { return p.PlayCanFrameStep(); });
}
HRESULT MPGetDVDAudioDecState(MPPlayer player, int* out)
{
    return GetValue(player, out, [](auto& p) { return p.GetDVDAudioDecState(); });
}
HRESULT MPGetPlaySpeed(MPPlayer player, double* speed)
{
    return GetValue(player, speed, [](auto& p) { return p.GetPlaySpeed(); });
}

HRESULT MPPlaySetFrameStep(MPPlayer player) { return player ? Checked(player->PlaySetFrameStep()) : E_HANDLE; }

HRESULT MPPlaySetVolume(MPPlayer player, int volume)
{
    volume = std::clamp(volume, 0, 100);
    return player ? Checked(player->PlaySetVolume(volume, 0)) : E_HANDLE;
}

HRESULT MPSetPlaySpeed(MPPlayer player, double speed)
{
    if (std::isnan(speed)) return E_FAIL;  // no rate at all
    // Speeds closer to 0 than 0.05 are refused in both directions, but 0 itself passes, and MPEG
    // trick play in CGraphPlayer takes it as normal speed.
    if (speed > 0.0 && speed < 0.05) return E_FAIL;
    if (speed < 0.0 && speed > -0.05) return E_FAIL;
    // 250 becomes 100, the highest rate the trick play check in CGraphPlayer accepts; a player may
    // still refuse a clamped speed.
    speed = std::clamp(speed, -100.0, 100.0);
    return player ? Checked(player->SetPlaySpeed(speed)) : E_HANDLE;
}

HRESULT MPGetSpeedRange(MPPlayer player, double* max, double* min)
{
    // Either pointer may be null when only one limit is wanted, but not both.
    if (!max && !min) return E_INVALIDARG;
    return player ? player->GetSpeedRange(max, min) : E_HANDLE;
}

HRESULT MPSetPlayBound(MPPlayer player, int start, int stop)
{
    return player ? player->SetPlayBound(start, stop) : E_HANDLE;
}

HRESULT MPPlayRepaint(MPPlayer player, QPainter* painter)
{
    if (!player) return E_HANDLE;
    player->PlayRepaint(painter, nullptr);
    return S_OK;
}

HRESULT MPPlayHandleEvent(MPPlayer player, int message, std::intptr_t wParam, std::intptr_t lParam)
{
    // E_HANDLE also comes back when the player took no event, so it does not prove a null handle.
    return player ? Checked(player->PlayHandleEvent(message, wParam, lParam)) : E_HANDLE;
}

HRESULT MPPlaySetStrechMode(MPPlayer player, DWORD mode)
{
    // mode is unsigned, so a negative number from the caller is too large and is refused too.
    if (mode > 2) return E_INVALIDARG;
    return player ? player->PlaySetStrechMode(int(mode)) : E_HANDLE;
}

HRESULT MPPlayResetWindow(MPPlayer player, QWidget* window)
{
    return player ? Checked(player->PlayResetWindow(window)) : E_HANDLE;
}

HRESULT MPGetPlayInfo(MPPlayer player, tagSTREAM_INFORMATION* info)
{
    if (!player) return E_HANDLE;
    if (!info) return E_INVALIDARG;
    // A 0 from the player becomes E_INVALIDARG here, which keeps it apart from the E_HANDLE of a
    // null player.
    return Checked(player->GetPlayInfo(info), E_INVALIDARG);
}

HRESULT MPGetPlayExtraInfo(MPPlayer player, void* buffer, std::uint32_t* size, std::uint32_t* value)
{
    // size is tested before the player, so with both null the answer is E_INVALIDARG. buffer is
    // passed on untested, and a null one reaches the player.
    if (!size) return E_INVALIDARG;
    if (!player) return E_HANDLE;
    if (!value) return E_INVALIDARG;
    return Checked(player->GetPlayExtraInfo(buffer, size, value), E_INVALIDARG);
}

HRESULT MPSetDeinterlaceParam(MPPlayer player, std::intptr_t a, std::intptr_t b)
{
    return player ? player->SetDeinterlaceParam(a, b) : E_HANDLE;
}

HRESULT MPSetURLSourceBufferSize(MPPlayer player, int value)
{
    if (value >= 2) return E_INVALIDARG;
    return player ? player->SetURLSourceBufferSize(value) : E_HANDLE;
}

HRESULT MPGetVideoEffect(MPPlayer player, std::intptr_t a, std::intptr_t b)
{
    // One of the two may be 0; only two zeros are refused.
    if (!a && !b) return E_INVALIDARG;
    return player ? player->GetVideoEffect(a, b) : E_HANDLE;
}

}  // extern "C"
