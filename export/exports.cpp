// The exported functions of Encodrix: session life, push calls, saved files and the synchronous save.
#include "export/saving_session.h"
#include "export/session_exports.h"
#include "platform/win/export.h"

#include <algorithm>
#include <cstring>
#include <new>

using encodrix::SavingSession;
namespace {

// The cast is valid only for a handle that DSMediaStartEx or DSMediaStart returned; nothing here
// can check that.
SavingSession* sessionOf(void* handle) { return static_cast<SavingSession*>(handle); }

// The result points at `setting`, so the caller must keep that object alive as long as it uses the
// result. The legacy setting pointer must not be null; both callers test it first.
tagSAVE_START_INFO fromLegacy(const tagSAVE_START_INFO_LEGACY& legacy, tagSAVE_SETTING_EX& setting)
{
    setting = encodrix::WrapSaveSettingBody(*legacy.pSaveSetting);
    return {sizeof(tagSAVE_START_INFO), &setting, legacy.pfnVideoFrame, legacy.pfnAudio, legacy.pfnState,
            legacy.user, legacy.pfnMapDib};
}

}  // namespace

extern "C" {

QZ_EXPORT int ValidateSaveStart(const tagSAVE_START_INFO* info)
{
    return info && info->pSaveSetting && encodrix::IsSaveSettingValid(encodrix::CopySaveSetting(*info->pSaveSetting));
}

QZ_EXPORT void* DSMediaStartEx(const tagSAVE_START_INFO* info, win::HRESULT* hr)
{
    if (!ValidateSaveStart(info)) {
        if (hr) *hr = encodrix::kInvalidSaveSetting;
        return nullptr;
    }
    // The nothrow form turns a failed allocation into E_FAIL for the caller instead of an
    // exception.
    auto* session = new (std::nothrow) SavingSession();
    if (!session) {
        if (hr) *hr = win::E_FAIL;
        return nullptr;
    }
    // Any one of the three data callbacks selects pull mode; with none of them the caller supplies
    // the data itself through the DSSavingUpdate calls. The state callback has no say in this.
    const bool pull = info->pfnVideoFrame || info->pfnMapDib || info->pfnAudio;
    const win::HRESULT result = pull ? session->StartPull(*info) : session->StartPush(*info);
    if (hr) *hr = result;
    // A session that did not start is deleted here, so the caller gets null and has nothing to
    // release.
    if (win::Failed(result)) {
        delete session;
        return nullptr;
    }
    return session;
}

QZ_EXPORT void* DSMediaStart(const tagSAVE_START_INFO_LEGACY* legacy)
{
    if (!legacy || !legacy->pSaveSetting) return nullptr;
    // Both this setting and the start information live only until this function returns, so
    // starting a session must not leave it with pointers to them.
    tagSAVE_SETTING_EX setting;
    const tagSAVE_START_INFO info = fromLegacy(*legacy, setting);
    // The legacy call has no place for a result code, so its caller learns only that the start
    // failed.
    return DSMediaStartEx(&info, nullptr);
}

QZ_EXPORT int DSMediaStop(void* session) { return session && sessionOf(session)->StopWorker() ? 1 : 0; }
QZ_EXPORT int DSMediaPause(void* session) { return session && sessionOf(session)->Pause() ? 1 : 0; }
QZ_EXPORT int DSMediaResume(void* session) { return session && sessionOf(session)->Resume() ? 1 : 0; }

QZ_EXPORT int DSMediaRelease(void* session)
{
    if (!session) return 0;
    // The 1 returned below says only that a handle was given, as the release itself reports
    // nothing.
    sessionOf(session)->Release();
    return 1;
}

QZ_EXPORT win::HRESULT DSSetAsyncPriority(void* session, int priority)
{
    // A session that has no worker is answered like a missing session, with E_FAIL.
    encodrix::SavingWorker* worker = session ? sessionOf(session)->Worker() : nullptr;
    return worker ? worker->SetPriority(priority) : win::E_FAIL;
}

QZ_EXPORT win::HRESULT DSSavingGetSampleRequirement(void* session, int* need)
{
    return session ? sessionOf(session)->GetSampleRequirement(need) : win::E_FAIL;
}

QZ_EXPORT win::HRESULT DSSavingUpdateAudio(void* session, const void* data, std::uint32_t bytes)
{
    return session ? sessionOf(session)->UpdateAudio(data, bytes) : win::E_FAIL;
}

QZ_EXPORT win::HRESULT DSSavingUpdateVideo(void* session, MapDib* frame)
{
    return session ? sessionOf(session)->UpdateVideo(frame) : win::E_FAIL;
}

QZ_EXPORT win::HRESULT DSSavingUpdateAudioWithBuffer(void* session, const void* data, std::uint32_t bytes, void** out,
                                                     std::uint32_t* outBytes)
{
    return session ? sessionOf(session)->UpdateAudioWithBuffer(data, bytes, out, outBytes) : win::E_FAIL;
}

QZ_EXPORT win::HRESULT DSSavingEnd(void* session, int discard)
{
    return session ? sessionOf(session)->End(discard != 0) : win::E_FAIL;
}

QZ_EXPORT win::HRESULT DSSavingGetCurrVideoTime(void* session, int* ms)
{
    const encodrix::CMediaWriter* writer = session ? sessionOf(session)->Writer() : nullptr;
    // The time reported is the writer's offset plus its video position: an offset of 60000 with
    // 1500 ms of video gives 61500.
    if (!writer || !ms) return win::E_FAIL;
    *ms = int(writer->TimeOffset() + writer->VideoMs());
    return 0;
}

QZ_EXPORT win::HRESULT DSSavingGetCurrAudioTime(void* session, int* ms)
{
    const encodrix::CMediaWriter* writer = session ? sessionOf(session)->Writer() : nullptr;
    if (!writer || !ms) return win::E_FAIL;
    *ms = int(writer->TimeOffset() + writer->AudioMs());
    return 0;
}

QZ_EXPORT win::HRESULT DSGetSaveSettingEx(void* session, tagSAVE_SETTING_EX* out)
{
    const encodrix::CMediaWriter* writer = session ? sessionOf(session)->Writer() : nullptr;
    // The caller must set cbSize before the call, as it tells how much room there is; 0 is
    // refused.
    if (!writer || !out || out->cbSize == 0) return win::E_FAIL;
    const tagSAVE_SETTING_EX& setting = writer->Setting();
    // Copies no more than the writer's setting holds, the caller has room for, or the structure
    // spans. A caller with a shorter structure gets just the leading part.
    std::memcpy(out, &setting, std::min<std::size_t>({setting.cbSize, out->cbSize, sizeof setting}));
    return 0;
}

QZ_EXPORT win::HRESULT DSSavingSetExtraData(void* session, void* data)
{
    encodrix::CMediaWriter* writer = session ? sessionOf(session)->Writer() : nullptr;
    return writer ? writer->SetExtraData(data) : win::E_FAIL;
}

QZ_EXPORT win::HRESULT DSSetEncodedDataProc(void* session, encodrix::EncodedDataProc proc, void* user)
{
    encodrix::CMediaWriter* writer = session ? sessionOf(session)->Writer() : nullptr;
    // A null callback is refused, so this call can replace a callback but not remove one.
    if (!writer || !proc) return win::E_FAIL;
    return writer->SetEncodedDataProc(proc, user) ? 0 : win::E_FAIL;
}

QZ_EXPORT win::HRESULT DSGetVideoEncoderInterface(void* session, void** out)
{
    encodrix::CMediaWriter* writer = session ? sessionOf(session)->Writer() : nullptr;
    return writer ? writer->GetVideoEncoderInterface(out) : win::E_FAIL;
}

QZ_EXPORT tagSAVED_FILE_INFO* DSMediaGetSavedFileInfo(void* session)
{
    return session ? sessionOf(session)->Files() : nullptr;
}

QZ_EXPORT int DSMediaGetFileCount(void* session) { return session ? sessionOf(session)->FileCount() : 0; }

QZ_EXPORT int DSMediaGetFileName(void* session, int index, char16_t* out)
{
    const tagSAVED_FILE_INFO* node = session ? sessionOf(session)->FileAt(index) : nullptr;
    if (!node || !out) return 0;
    // The whole path field is copied whatever the length of the name, so `out` must have room for
    // all of it.
    std::memcpy(out, node->path, sizeof node->path);
    return 1;
}

QZ_EXPORT int DSMediaGetFileStartStop(void* session, int index, std::uint32_t* start, std::uint32_t* stop)
{
    const tagSAVED_FILE_INFO* node = session ? sessionOf(session)->FileAt(index) : nullptr;
    // Either output may be null when only the other is wanted, but asking for neither counts as
    // failure.
    if (!node || (!start && !stop)) return 0;
    if (start) *start = node->start;
    if (stop) *stop = node->stop;
    return 1;
}

QZ_EXPORT int DSMediaSaveEx(const tagSAVE_START_INFO* info, tagSAVED_FILE_INFO** files,
                            encodrix::SaveCancelEvent* cancel)
{
    return encodrix::SaveSynchronously(info, files, cancel);
}

QZ_EXPORT int DSMediaSave(const tagSAVE_START_INFO_LEGACY* legacy, tagSAVED_FILE_INFO** files,
                          encodrix::SaveCancelEvent* cancel)
{
    // Failure here is SaveNoWriter, not the null or 0 of the session calls.
    if (!legacy || !legacy->pSaveSetting) return SaveNoWriter;
    tagSAVE_SETTING_EX setting;
    // Pointing at a local setting is enough here, because the save runs to its end before this
    // function returns.
    const tagSAVE_START_INFO info = fromLegacy(*legacy, setting);
    return DSMediaSaveEx(&info, files, cancel);
}

// Called every 10 ms while DSMediaSaveEx waits on the caller's thread (null: none).
QZ_EXPORT void DSSetSaveMessagePump(encodrix::SaveMessagePump pump, void* user)
{
    encodrix::SetSaveMessagePump(pump, user);
}

}  // extern "C"
