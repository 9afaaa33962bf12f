/*
 * Gives C callers access to a CWindowPlayer through flat exported functions that take the player
 * first. Most exports go through Call or CallWith, which get the target method as a template
 * argument, test the pointers and return the method's result. Exports with a long row of values
 * pack them into a local array and pass its address with the caller's count. The simple one-value
 * and no-value exports are generated by macros that are undefined again after use. Nothing is
 * stored here, so a call depends only on its arguments and on the player's own state.
 */
#include "engine/playback.h"

#include "engine/player/window_player.h"

using namespace win;
using player::CWindowPlayer;
using player::Word;

namespace {

// Calls one operation of the player with the values unchanged and answers its result; E_HANDLE
// without a player.
template <auto Operation, typename... Args>
HRESULT Call(MPPlayer player, Args... args)
{
    // The cast brings an operation's return value to HRESULT, so both branches of the conditional
    // have one type whatever integer type the method returns.
    return player ? HRESULT((player->*Operation)(args...)) : E_HANDLE;
}

// The same for an operation that writes through `out`: a missing `out` answers `missing`.
template <auto Operation, typename Out, typename... Args>
HRESULT CallWith(MPPlayer player, Out* out, HRESULT missing, Args... args)
{
    // The player is tested first: when both pointers are null the answer is E_HANDLE and not
    // `missing`.
    if (!player) return E_HANDLE;
    // `out` serves only for this test and is not passed on by itself. The caller repeats it among
    // `args` in the form the method expects, such as Word(out) or AsFilterOut(out).
    if (!out) return missing;
    return (player->*Operation)(args...);
}

// Changes only the pointer's type: the method writes its interface pointer straight into the
// caller's void* variable.
dshow::IBaseFilter** AsFilterOut(void** out) { return reinterpret_cast<dshow::IBaseFilter**>(out); }

}  // namespace

extern "C" {

// --- audio post-processing: the settings of many values
HRESULT MPGetDMOEnable(MPPlayer player, Word a, Word b, Word c)
{
    return Call<&CWindowPlayer::GetDMOEnable>(player, a, b, c);
}
HRESULT MPSetDMOEnable(MPPlayer player, Word a, Word b, Word c)
{
    return Call<&CWindowPlayer::SetDMOEnable>(player, a, b, c);
}
HRESULT MPGetDSPParamter(MPPlayer player, int* count, Word a, Word b)
{
    return Call<&CWindowPlayer::GetDSPParamter>(player, count, a, b);
}
HRESULT MPSetDSPParamter(MPPlayer player, int count, Word v1, Word v2, Word v3, Word v4, Word v5, Word v6, Word v7,
                         Word v8, Word v9, Word v10, Word v11, Word v12, Word v13, Word v14, Word v15, Word v16,
                         Word v17, Word v18, Word v19, Word v20, Word v21, Word v22)
{
    // The order is the contract: v1 becomes values[0] and v22 becomes values[21]. The array lives
    // only until this function returns, so the method must copy what it wants to keep, and `count`
    // must not go beyond the 22 elements.
    const Word values[] = {v1,  v2,  v3,  v4,  v5,  v6,  v7,  v8,  v9,  v10, v11,
                           v12, v13, v14, v15, v16, v17, v18, v19, v20, v21, v22};
    return player ? player->SetDSPParamter(count, values) : E_HANDLE;
}
HRESULT MPSetOwnerSurroundPara(MPPlayer player, int count, Word v1, Word v2, Word v3, Word v4, Word v5, Word v6,
                               Word v7, Word v8, Word v9)
{
    // Same packing with nine elements; `count` is handed on as the caller gave it.
    const Word values[] = {v1, v2, v3, v4, v5, v6, v7, v8, v9};
    return player ? player->SetOwnerSurroundPara(count, values) : E_HANDLE;
}
HRESULT MPSetOwnerChannelsPara(MPPlayer player, int count, Word v1, Word v2, Word v3, Word v4, Word v5, Word v6,
                               Word v7, Word v8, Word v9, Word v10, Word v11, Word v12, Word v13, Word v14, Word v15,
                               Word v16, Word v17, Word v18, Word v19, Word v20, Word v21, Word v22, Word v23, Word v24)
{
    // Same packing with 24 elements, v1 at index 0 and v24 at index 23.
    const Word values[] = {v1,  v2,  v3,  v4,  v5,  v6,  v7,  v8,  v9,  v10, v11, v12,
                           v13, v14, v15, v16, v17, v18, v19, v20, v21, v22, v23, v24};
    return player ? player->SetOwnerChannelsPara(count, values) : E_HANDLE;
}
HRESULT MPGetOwnerSurroundPara(MPPlayer player, int* count, Word a)
{
    return Call<&CWindowPlayer::GetOwnerSurroundPara>(player, count, a);
}
HRESULT MPGetSRSSurroundTXPara(MPPlayer player, int* record, std::uint32_t mask)
{
    return Call<&CWindowPlayer::GetSRSSurroundTXPara>(player, record, mask);
}
HRESULT MPSetSRSSurroundTXPara(MPPlayer player, int count, Word v1, Word v2, Word v3, Word v4, Word v5, Word v6,
                               Word v7, std::uint32_t mask)
{
    // Only the seven values go into the array; `mask` stays a separate argument after it.
    const Word values[] = {v1, v2, v3, v4, v5, v6, v7};
    return player ? player->SetSRSSurroundTXPara(count, values, mask) : E_HANDLE;
}
HRESULT MPGetOwnerChannelsPara(MPPlayer player, int* count, Word a, Word b)
{
    return Call<&CWindowPlayer::GetOwnerChannelsPara>(player, count, a, b);
}
// The mode is passed by address; a missing one is refused instead of read.
HRESULT MPSetDuMode(MPPlayer player, DWORD* mode)
{
    // Arguments are evaluated before CallWith can test `mode`, so the dereference needs its own
    // guard. The substitute 0 never reaches the player, because CallWith then answers
    // E_INVALIDARG; with *mode == 3 the player gets 3.
    return CallWith<&CWindowPlayer::SetDuMode>(player, mode, E_INVALIDARG, mode ? int(*mode) : 0);
}

// Exports of one value (or none) passed on as it is.
#define QZ_FORWARD(operation, Type) \
    HRESULT MP##operation(MPPlayer player, Type value) { return Call<&CWindowPlayer::operation>(player, value); }
// The method's address is a template argument of deduced type, so a name listed here must not be
// overloaded in CWindowPlayer.
#define QZ_FORWARD_NONE(operation) \
    HRESULT MP##operation(MPPlayer player) { return Call<&CWindowPlayer::operation>(player); }
// Type is the parameter type of the export, so it must convert to what the method takes. Pointers
// in this list are passed on without a test; those that need one belong in the checked list below.
QZ_FORWARD(SetAudioOutputMode, int)
QZ_FORWARD(SetTimeStretchEnable, int)
QZ_FORWARD(SetTimeStretchDegree, double)
QZ_FORWARD(GetDuMode, int*)
QZ_FORWARD(SetEqualizer, Word)
QZ_FORWARD(GetEqualizer, Word)
QZ_FORWARD(SetEquLevels, Word)
QZ_FORWARD_NONE(IsSupportAudioEffect)
QZ_FORWARD(SetAutoEnhanceEnable, Word)
QZ_FORWARD(SetMirrorXEnable, Word)
QZ_FORWARD_NONE(IsSupportVideoEffect)
QZ_FORWARD_NONE(ZVGetProcAmpEnabled)
QZ_FORWARD(ZVSetProcAmpEnabled, Word)
QZ_FORWARD(ZVGetProcAmpControlRange, Word)
QZ_FORWARD(ZVGetProcAmpControl, Word)
QZ_FORWARD(ZVSetProcAmpControl, Word)
QZ_FORWARD_NONE(GetAutoEnhanceEnabled)
QZ_FORWARD(SetAutoEnhanceEnabled, Word)
QZ_FORWARD(GetAutoEnhanceMode, Word)
QZ_FORWARD(SetAutoEnhanceMode, Word)
QZ_FORWARD(GetAutoEnhanceControlRange, Word)
QZ_FORWARD(GetAutoEnhanceControl, Word)
QZ_FORWARD(SetAutoEnhanceControl, Word)
QZ_FORWARD(GetCurPragram, int*)
QZ_FORWARD(SetCurPragram, int)
QZ_FORWARD(SetCurAudioStream, int)
QZ_FORWARD(SetCurVideoStream, int)
QZ_FORWARD(SetSubtitleEnable, int)
QZ_FORWARD(SetCurSubtitle, int)
#undef QZ_FORWARD
#undef QZ_FORWARD_NONE

// Exports whose pointer is checked first: a missing one answers `missing`.
#define QZ_FORWARD_CHECKED(operation, Type, missing, ...)                            \
    HRESULT MP##operation(MPPlayer player, Type out)                                   \
    {                                                                                  \
        return CallWith<&CWindowPlayer::operation>(player, out, missing, __VA_ARGS__); \
    }
QZ_FORWARD_CHECKED(GetAudioOutputMode, int*, E_INVALIDARG, out)
QZ_FORWARD_CHECKED(GetAutoEnhanceEnable, int*, E_INVALIDARG, out)
QZ_FORWARD_CHECKED(GetMirrorXEnable, int*, E_INVALIDARG, out)
QZ_FORWARD_CHECKED(GetThumbnailData, MapDib**, E_INVALIDARG, out)
QZ_FORWARD_CHECKED(GetOGGStreamsInfo, void*, E_HANDLE, Word(out), Word(0))
QZ_FORWARD_CHECKED(GetZVVIDInterface, void**, E_HANDLE, AsFilterOut(out))
QZ_FORWARD_CHECKED(GetZvAudioInterface, void**, E_HANDLE, AsFilterOut(out))
QZ_FORWARD_CHECKED(GetTmSplitterInterface, void**, E_HANDLE, AsFilterOut(out))
QZ_FORWARD_CHECKED(GetZvSubtitleFilterInterface, void**, E_HANDLE, AsFilterOut(out))
QZ_FORWARD_CHECKED(GetAudioEffectHD, void**, E_HANDLE, Word(out))
QZ_FORWARD_CHECKED(GetVelRenderIVRFVMRInterface, void**, E_HANDLE, out)
QZ_FORWARD_CHECKED(GetInformationInterface, void**, E_HANDLE, out)
QZ_FORWARD_CHECKED(GetInformationExInterface, void**, E_HANDLE, out)
#undef QZ_FORWARD_CHECKED

// --- video effect
HRESULT MPSetVideoEffect(MPPlayer player, Word a, Word b, Word c, Word d)
{
    return Call<&CWindowPlayer::SetVideoEffect>(player, a, b, c, d);
}
HRESULT MPGetVideoEffectOriginalDib(MPPlayer player, void* out)
{
    // Tested here because this export answers E_FAIL for a missing player, where CallWith would
    // answer E_HANDLE. A missing `out` gives E_FAIL as well.
    if (!player) return E_FAIL;
    return CallWith<&CWindowPlayer::GetVideoEffectOriginalDib>(player, out, E_FAIL, Word(out));
}

// --- programs and streams
HRESULT MPGetTSStreamsCount(MPPlayer player, int* streams, int* programs, int index, Word unused)
{
    return Call<&CWindowPlayer::GetTSStreamsCount>(player, streams, programs, index, unused);
}
HRESULT MPGetTSStreamsInfo(MPPlayer player, player::TsProgramInfo** info, int* count)
{
    // `info` appears twice: first as the pointer to test, then as the method's argument. `count`
    // is passed on untested.
    return CallWith<&CWindowPlayer::GetTSStreamsInfo>(player, info, E_HANDLE, info, count);
}
HRESULT MPGetMKVStreamsInfo(MPPlayer player, void* info)
{
    return Call<&CWindowPlayer::GetMKVStreamsInfo>(player, Word(info), Word(0));
}

// --- interfaces
HRESULT MPGetSpecialInterface(MPPlayer player, int id, void** out)
{
    // The method takes the id before the output pointer. A missing player and a missing `out` both
    // give E_HANDLE, so the caller cannot tell them apart by the code.
    return CallWith<&CWindowPlayer::GetSpecialInterface>(player, out, E_HANDLE, id, AsFilterOut(out));
}

}  // extern "C"
