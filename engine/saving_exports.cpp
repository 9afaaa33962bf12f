// The ME saving exports: each checks its arguments and forwards to the Encodrix export of the same
// job, translating 1/0 results into HRESULTs where the engine's convention asks for it.
#include "engine/saving_exports.h"

#include "engine/encodrix_catalogue.h"
#include "export/session_exports.h"

#include <algorithm>
#include <iterator>

using win::E_FAIL;
using win::HRESULT;

namespace {

// Turns a nonzero-is-success result into an HRESULT: 1 becomes 0 and 0 becomes E_FAIL. A negative
// result is nonzero too and also becomes 0, so calls that already return an HRESULT must not go
// through here.
HRESULT zeroWhenNonzero(int result)
{
    return result ? 0 : E_FAIL;
}

// The initialiser is positional, so its order must follow the fields of tagSAVE_START_INFO. The
// save setting is passed on by pointer, not copied, and must stay valid while the callee uses it.
tagSAVE_START_INFO startInfoOf(const ME_SAVE_START_INFO& info)
{
    return {sizeof(tagSAVE_START_INFO), info.pSaveSetting, nullptr, info.pfnAudio, info.pfnState, info.user,
            info.pfnMapDib};
}

// The older body that the catalogue's checks read: a zeroed record holding only the fields those
// checks look at.
tagSAVE_SETTING checkBodyOf(const tagSAVE_SETTING_EX& setting)
{
    const tagSAVE_SETTING& from = setting.body;
    // Value initialisation zeroes the record, so a field not copied below reaches the check as 0.
    // A check that starts reading another field needs a line for it here.
    tagSAVE_SETTING body{};
    std::copy(std::begin(from.path), std::end(from.path), body.path);
    body.targetType = from.targetType;
    body.compressorIndex = from.compressorIndex;
    body.videoEncoderChoice = from.videoEncoderChoice;
    body.width = from.width;
    body.height = from.height;
    body.quality = from.quality;
    body.fieldMode = from.fieldMode;
    body.frameRate = from.frameRate;
    body.videoDurationMs = from.videoDurationMs;
    body.audioDurationMs = from.audioDurationMs;
    std::copy(std::begin(from.videoCompressor), std::end(from.videoCompressor), body.videoCompressor);
    std::copy(std::begin(from.audioCompressor), std::end(from.audioCompressor), body.audioCompressor);
    body.audioFormat = from.audioFormat;
    body.videoBitRateKbps = from.videoBitRateKbps;
    body.videoMaxRateKbps = from.videoMaxRateKbps;
    body.reserved1112 = from.reserved1112;
    body.preset = from.preset;
    return body;
}

}  // namespace

extern "C" {

// Returns the session, or null. With a null info or save setting, *hr becomes SaveNoWriter if the
// caller gave an hr; otherwise hr goes on as it is, null included.
void* MESavingStart(const ME_SAVE_START_INFO* info, HRESULT* hr)
{
    if (!info || !info->pSaveSetting) {
        if (hr) *hr = SaveNoWriter;
        return nullptr;
    }
    // This record lives on the stack and is gone once the call returns; only the pointers copied
    // into it can outlast it.
    const tagSAVE_START_INFO start = startInfoOf(*info);
    return DSMediaStartEx(&start, hr);
}

// The result of DSMediaSaveEx is returned untranslated, whereas a null info gives E_FAIL, which is
// negative and therefore nonzero.
int MESavingMedia(const ME_SAVE_START_INFO* info, tagSAVED_FILE_INFO** files, void* cancelEvent)
{
    if (!info) return E_FAIL;
    const tagSAVE_START_INFO start = startInfoOf(*info);
    // The cast from void* checks nothing: cancelEvent must be null or point to an
    // encodrix::SaveCancelEvent.
    return DSMediaSaveEx(&start, files, static_cast<encodrix::SaveCancelEvent*>(cancelEvent));
}

// Stop, pause and resume report 1 or 0, hence the translation; a null session is refused before
// the call.
HRESULT MESavingStop(void* session) { return session ? zeroWhenNonzero(DSMediaStop(session)) : E_FAIL; }
HRESULT MESavingPause(void* session) { return session ? zeroWhenNonzero(DSMediaPause(session)) : E_FAIL; }
HRESULT MESavingResume(void* session) { return session ? zeroWhenNonzero(DSMediaResume(session)) : E_FAIL; }

HRESULT MESavingRelease(void* session)
{
    // A null session gives 1 here, not E_FAIL, so releasing nothing passes a success test.
    return session ? zeroWhenNonzero(DSMediaRelease(session)) : 1;
}

HRESULT MESavingUpdateAudio(void* session, const void* data, std::uint32_t length)
{
    // The DSSaving calls from here on return their result unchanged, without zeroWhenNonzero. A
    // length of 0 is not filtered out and is forwarded.
    return session && data ? DSSavingUpdateAudio(session, data, length) : E_FAIL;
}

HRESULT MESavingUpdateAudioWithBuffer(void* session, const void* data, std::uint32_t length, void** out,
                                      std::uint32_t* outLength)
{
    // On this early return neither *out nor *outLength is written, so the caller must not read
    // them after E_FAIL.
    if (!session || !data || !out || !outLength) return E_FAIL;
    return DSSavingUpdateAudioWithBuffer(session, data, length, out, outLength);
}

HRESULT MESavingUpdateVideo(void* session, MapDib* frame)
{
    return session && frame ? DSSavingUpdateVideo(session, frame) : E_FAIL;
}

HRESULT MESavingEnd(void* session, int discard) { return session ? DSSavingEnd(session, discard) : E_FAIL; }

HRESULT MESavingGetCurrVideoTime(void* session, int* ms)
{
    return session && ms ? DSSavingGetCurrVideoTime(session, ms) : E_FAIL;
}

HRESULT MESavingGetCurrAudioTime(void* session, int* ms)
{
    return session && ms ? DSSavingGetCurrAudioTime(session, ms) : E_FAIL;
}

HRESULT MESavingGetSampleRequirement(void* session, int* need)
{
    return session && need ? DSSavingGetSampleRequirement(session, need) : E_FAIL;
}

HRESULT MESavingSetExtraData(void* session, void* data)
{
    return session && data ? DSSavingSetExtraData(session, data) : E_FAIL;
}

HRESULT MESetAsyncPriority(void* session, int priority)
{
    return session ? DSSetAsyncPriority(session, priority) : E_FAIL;
}

HRESULT MESetEncodedDataProc(void* session, int (*proc)(const void*, std::uint32_t, void*), void* user)
{
    // A null proc is refused, so this call cannot be used to clear a callback; user is forwarded
    // unchecked and may be null.
    return session && proc ? DSSetEncodedDataProc(session, proc, user) : E_FAIL;
}

HRESULT MEGetVideoEncoderInterface(void* session, void** out)
{
    return session && out ? DSGetVideoEncoderInterface(session, out) : E_FAIL;
}

HRESULT MEGetSaveSetting(void* session, tagSAVE_SETTING_EX* setting)
{
    return session && setting ? DSGetSaveSettingEx(session, setting) : E_FAIL;
}

HRESULT MEGetSavedFileInfo(void* session, tagSAVED_FILE_INFO** out)
{
    // Bad arguments leave *out untouched, while a session that yields no file information sets it
    // to null; both cases return E_FAIL.
    if (!session || !out) return E_FAIL;
    *out = DSMediaGetSavedFileInfo(session);
    return *out ? 0 : E_FAIL;
}

// --- catalogue ----------------------------------------------------------------------------------------

HRESULT MEGetVideoCompressorNumb(std::uint16_t type, int* count)
{
    if (!count) return E_FAIL;
    // A catalogue without this entry counts as zero compressors and still succeeds, so a loop over
    // the count simply does not run. The name lookups below fail in the same situation.
    const auto entry = Catalogue().videoCompressorNumb;
    *count = entry ? entry(type) : 0;
    return 0;
}

HRESULT MEGetAudioCompressorNumb(std::uint16_t type, int* count)
{
    if (!count) return E_FAIL;
    const auto entry = Catalogue().audioCompressorNumb;
    *count = entry ? entry(type) : 0;
    return 0;
}

HRESULT MEGetVideoCompressorName(std::uint16_t type, int index, char16_t* name)
{
    const auto entry = Catalogue().videoCompressorName;
    // Only a negative index is stopped here; the upper bound is left to the entry. No buffer size
    // is passed either, so the caller must provide enough room for the name.
    if (!name || index < 0 || !entry) return E_FAIL;
    return zeroWhenNonzero(entry(type, index, name));
}

HRESULT MEGetAudioCompressorName(std::uint16_t type, int index, char16_t* name)
{
    const auto entry = Catalogue().audioCompressorName;
    if (!name || index < 0 || !entry) return E_FAIL;
    return zeroWhenNonzero(entry(type, index, name));
}

HRESULT MEVideoCompressorQualityExist(const tagSAVE_SETTING_EX* setting)
{
    const auto entry = Catalogue().videoCompressorQualityExist;
    if (!setting || !entry) return E_FAIL;
    // The entry gets the address of a local copy, so whatever it might write there never reaches
    // the caller's setting.
    const tagSAVE_SETTING body = checkBodyOf(*setting);
    return zeroWhenNonzero(entry(&body));
}

HRESULT MEIsAVISaveSettingValid(const tagSAVE_SETTING_EX* setting)
{
    const auto entry = Catalogue().isAviSaveSettingValid;
    if (!setting || !entry) return E_FAIL;
    const tagSAVE_SETTING body = checkBodyOf(*setting);
    // Unlike the quality check above, this result is returned as it comes, so the caller sees the
    // entry's own value.
    return entry(&body);
}

HRESULT MEIsMovAudioFormatValid(const char16_t* name, const win::WAVEFORMATEX* format)
{
    if (!name || !name[0]) return E_FAIL;
    // No format to judge gives 1 before the catalogue is consulted, even if it lacks the entry.
    // With a format, an accepted one gives 0 and a rejected one E_FAIL.
    if (!format) return 1;
    const auto entry = Catalogue().isMovAudioFormatValid;
    return entry ? zeroWhenNonzero(entry(name, format)) : E_FAIL;
}

HRESULT MEGetWMVVideoFormat(int index, void* a, void* b)
{
    const auto entry = Catalogue().wmvVideoFormat;
    // Both output pointers are required, and a missing entry fails just like a bad argument.
    if (index < 0 || !a || !b || !entry) return E_FAIL;
    return zeroWhenNonzero(entry(index, a, b));
}

HRESULT MEGetWMVAudioFormat(int index, void* a)
{
    const auto entry = Catalogue().wmvAudioFormat;
    if (index < 0 || !a || !entry) return E_FAIL;
    return zeroWhenNonzero(entry(index, a));
}

HRESULT MEGetWMAAudioFormat(int index, void* a)
{
    const auto entry = Catalogue().wmaAudioFormat;
    if (index < 0 || !a || !entry) return E_FAIL;
    return zeroWhenNonzero(entry(index, a));
}

HRESULT MEQueryWMAAudioFormatSupported(void* a, void* b)
{
    const auto entry = Catalogue().queryWmaAudioFormatSupported;
    // Only b must be non-null; a is forwarded even when null, and the entry's result comes back
    // untranslated.
    if (!b || !entry) return E_FAIL;
    return entry(a, b);
}

}  // extern "C"
