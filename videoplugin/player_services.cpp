/*
 * Acts on a running player: it saves the current picture to a file and changes settings of the
 * video decoder. Both decoder exports go through WithDecoderInterface, which finds the decoder,
 * queries the wanted interface and hands it to a callback that makes the numbered calls.
 * SetUpScaling depends on an earlier SupportLoftview, whose remembered frame size it doubles.
 */
#include "videoplugin/player_services.h"

#include "engine/player/outside_filters.h"
#include "platform/imaging/image_helper.h"
#include "videoplugin/system_queries.h"
#include "videoplugin/thumbnail_dib.h"

namespace {

using win::HRESULT;

constexpr win::GUID kUpscalingInterface = dshow::Guid("93F6788F-35DA-434F-8EB5-FE526D8EF8BE");

constexpr unsigned kUpscaleOperation = 3;
constexpr unsigned kReadFlagsOperation = 11;
constexpr unsigned kWriteFlagsOperation = 12;
constexpr int kAccelerationFlags = 0x0F;

// Calls `use` with the interface `iid` of the player's video decoder; the failure of finding the
// decoder or of the query otherwise.
template <typename Use>
HRESULT WithDecoderInterface(MPPlayer player, const win::GUID& iid, Use use)
{
    void* found = nullptr;
    const HRESULT hr = MPGetZVVIDInterface(player, &found);
    // A missing decoder counts as a failure even when the call reported success.
    if (!found) return win::Failed(hr) ? hr : win::E_FAIL;
    // Takes over the reference that came with the pointer, so it is released on every way out.
    const auto decoder = dshow::ComPtr<dshow::IBaseFilter>::adopt(static_cast<dshow::IBaseFilter*>(found));
    dshow::ComPtr<player::INumberedOperations> settings;
    const HRESULT query = decoder->QueryInterface(iid, settings.putVoid());
    if (!settings) return win::Failed(query) ? query : win::E_NOINTERFACE;
    // The pointer is good for this call alone, since both references are dropped on return; the
    // callback must not keep it.
    return use(settings.get());
}

}  // namespace

namespace vidassist {

UpscalingRecord MakeUpscalingRecord(int width, int height)
{
    UpscalingRecord record{};
    record[1] = 1;
    // A frame of 352 x 288 is stored as 704 and 576; entries not set here stay 0.
    record[3] = std::uint32_t(2 * width);
    record[4] = std::uint32_t(2 * height);
    record[5] = 2;
    record[6] = 1;
    return record;
}

}  // namespace vidassist

extern "C" {

HRESULT MPPlayCapture(MPPlayer player, const char16_t* path, win::DWORD positionMs)
{
    if (!player) return win::E_FAIL;
    win::HGLOBAL dib = nullptr;
    const HRESULT snapped = MPPlaySnap(player, &dib, positionMs);
    if (win::Failed(snapped)) return snapped;
    if (vidassist::IsDib32(dib)) {
        // The 32-bit block is freed whether or not the conversion worked. If it failed, dib is
        // null, the save is skipped and the result is E_FAIL.
        win::HGLOBAL converted = vidassist::ConvertDib32To24(dib);
        win::GlobalFree(dib);
        dib = converted;
    }
    const bool saved = dib && IxSaveFile(dib, path, kIxSaveByExtension, 0);
    win::GlobalFree(dib);
    // Passes on the snapshot's own success code, which need not be S_OK.
    return saved ? snapped : win::E_FAIL;
}

HRESULT SetUpScaling(MPPlayer player)
{
    // Both numbers are 0 if no file has been accepted yet or the last one examined did not suit.
    const vidassist::FrameSize size = vidassist::RememberedUpscaleSize();
    vidassist::UpscalingRecord record = vidassist::MakeUpscalingRecord(size.width, size.height);
    return WithDecoderInterface(player, kUpscalingInterface, [&](player::INumberedOperations* upscaling) {
        return player::CallOperation(upscaling, kUpscaleOperation, record.data());
    });
}

HRESULT SetHardwareAccelecater(MPPlayer player, int enable)
{
    // A value of 0x100 means off, because its low byte is 0.
    const bool on = (enable & 0xFF) != 0;
    return WithDecoderInterface(player, player::iid::DecoderSettings, [&](player::INumberedOperations* settings) {
        // The flags are read first so that the others survive: 0x30 becomes 0x3F when switching
        // on, and 0x3F becomes 0x30 when switching off.
        const int flags = player::CallOperation(settings, kReadFlagsOperation);
        return player::CallOperation(settings, kWriteFlagsOperation,
                                     on ? flags | kAccelerationFlags : flags & ~kAccelerationFlags);
    });
}

}  // extern "C"
