// Saving through the older interface: sessions started from the older format record, pictures
// pushed as DIBs or surfaces, and the compressor profile questions.
#include "engine/older_entry_points.h"

#include "engine/encodrix_catalogue.h"
#include "pixelmap/rastrum.h"
#include "platform/win/utf16.h"

#include <QString>

#include <map>
#include <mutex>

namespace {

// One picture record per session: a push names the picture's kind and the session's size each time,
// so DIBs and surfaces can be mixed and sessions never share a record.
std::mutex g_framesLock;
std::map<void*, MapDib*> g_frames;

// Creates the record on a session's first push and returns the same one afterwards. If creation
// fails the map keeps a null entry, so the next push tries again.
MapDib* frameOf(void* session)
{
    std::lock_guard lock(g_framesLock);
    MapDib*& frame = g_frames[session];
    if (!frame) frame = CreateNewMapDib();
    return frame;
}

// Takes the record out of the map under the lock and frees it after the lock is released, so other
// sessions need not wait for the freeing. A session that never pushed a picture has no entry and
// nothing happens.
void freeFrameOf(void* session)
{
    MapDib* frame = nullptr;
    {
        std::lock_guard lock(g_framesLock);
        const auto found = g_frames.find(session);
        if (found == g_frames.end()) return;
        frame = found->second;
        g_frames.erase(found);
    }
    FreeMapDib(frame, 0);
}

// Returns 1 or 0. The size comes from the session's own save setting, not from the picture, so the
// picture must match what the session was started with. A null session or picture is refused
// before the session is asked.
int pushPicture(void* session, void* picture, MapKind kind, int count)
{
    if (!session || !picture) return 0;
    tagSAVE_SETTING_EX setting{};
    setting.cbSize = sizeof setting;
    if (win::Failed(MEGetSaveSetting(session, &setting))) return 0;
    MapDib* frame = frameOf(session);
    if (!frame) return 0;
    frame->kind = kind;
    frame->width = setting.body.width;
    frame->height = setting.body.height;
    frame->ownsObject = 0;
    // The record points at the caller's picture itself, with no copy made here, so the picture has
    // to stay alive for the whole push.
    frame->object = picture;
    // Nothing to push is not a failure.
    int pushed = 1;
    // The same record is submitted count times, which lets one picture fill several frames. A
    // negative count behaves like zero.
    for (int i = 0; i < count; ++i) pushed = win::Succeeded(MESavingUpdateVideo(session, frame)) ? 1 : 0;
    return pushed;
}

// The result of ending is kept before the release, because the session cannot be asked afterwards.
// Dropping the picture record last also keeps a later session that gets the same address from
// finding an old one. The session pointer must not be used again, even when 0 comes back.
int endSession(void* session, int flag)
{
    const win::HRESULT ended = MESavingEnd(session, flag);
    MESavingRelease(session);
    freeFrameOf(session);
    return win::Succeeded(ended) ? 1 : 0;
}

// The compressor list behind a profile kind: audio of type 2, or video of types 256, 258, 259.
struct ProfileList {
    bool audio;
    std::uint16_t type;
};

// Kinds outside the list give no value, and the callers turn that into their own answer, such as a
// count of 0. Kind 8, for example, leads to the video list of type 256.
std::optional<ProfileList> profileList(int kind)
{
    switch (kind) {
    case 2: return ProfileList{true, 2};
    case 8: return ProfileList{false, 256};
    case 10: return ProfileList{false, 258};
    case 11: return ProfileList{false, 259};
    default: return std::nullopt;
    }
}

// A failed query counts as an empty list, so loops over the profiles simply do not run.
int profileCount(const ProfileList& list)
{
    int count = 0;
    const win::HRESULT result =
        list.audio ? MEGetAudioCompressorNumb(list.type, &count) : MEGetVideoCompressorNumb(list.type, &count);
    return win::Succeeded(result) ? count : 0;
}

bool profileName(const ProfileList& list, int index, char16_t* name)
{
    return win::Succeeded(list.audio ? MEGetAudioCompressorName(list.type, index, name)
                                     : MEGetVideoCompressorName(list.type, index, name));
}

// Shared by all callers of VLibGetProfileName. The pointer handed out stays valid, but the text is
// replaced by a later call, so a caller who wants to keep a name must copy it.
char16_t g_profileName[128];

// Failure is -1 because 0 ms is a real answer for a session that has saved nothing yet.
int savedTime(void* session, win::HRESULT (*query)(void*, int*))
{
    int ms = 0;
    return win::Succeeded(query(session, &ms)) ? ms : -1;
}

}  // namespace

extern "C" {

// Fills in just what the caller left open: a zero size or duration, or a frame rate below 0.001,
// is taken from the stream. A width of 640 already set stays 640. The audio format is the
// exception, since setAudio replaces it whatever it held.
int VLibGetSaveFormat(VLIB_SAVE_FORMAT* format, VLIB_STREAM_INFO info, win::BOOL setAudio)
{
    if (!format) return 0;
    if (format->frameRate < 0.001) format->frameRate = info.frameRate;
    if (format->audioDurationMs == 0) format->audioDurationMs = info.audioDurationMs;
    if (format->videoDurationMs == 0) format->videoDurationMs = info.videoDurationMs;
    if (format->width == 0) format->width = info.width;
    if (format->height == 0) format->height = info.height;
    if (setAudio) format->audioFormat = info.audioFormat;
    return 1;
}

// The engine parameters are read during this call, so they must be set before the session starts.
// A null return means no session.
void* VLibSaveStart(const VLIB_SAVE_FORMAT* format)
{
    if (!format) return nullptr;
    tagSAVE_SETTING_EX setting = vlib::SettingFromFormat(*format, nullptr);
    ME_SAVE_START_INFO start;
    start.pSaveSetting = &setting;
    return MESavingStart(&start, nullptr);
}

// Translates the engine's need into the older codes: 2 for audio, 1 for video. A failed query and
// any other need both give 0.
int VLibSaveGetRequirement(void* session)
{
    int need = 0;
    if (win::Failed(MESavingGetSampleRequirement(session, &need))) return 0;
    return need == NeedAudio ? 2 : need == NeedVideo ? 1 : 0;
}

int VLibSaveUpdateVideo(void* session, win::HGLOBAL dib, int count)
{
    return pushPicture(session, dib, MapKindHDib, count);
}

int VLibSaveUpdateVideoS(void* session, void* surface, int count)
{
    return pushPicture(session, surface, MapKindDDSurface, count);
}

int VLibSaveUpdateAudio(void* session, const void* data, std::uint32_t length)
{
    return win::Succeeded(MESavingUpdateAudio(session, data, length)) ? 1 : 0;
}

int VLibSaveEnd(void* session, int flag) { return endSession(session, flag); }
int VLibSaveEnd2(void* session, int flag) { return endSession(session, flag); }

int VLibGetVideoSavedTime(void* session) { return savedTime(session, MESavingGetCurrVideoTime); }
int VLibGetAudioSavedTime(void* session) { return savedTime(session, MESavingGetCurrAudioTime); }

int VLibSaveMP3FileInfo(void* session, void* data)
{
    return win::Succeeded(MESavingSetExtraData(session, data)) ? 1 : 0;
}

// Builds the setting in the same way as VLibSaveStart, so the check covers the current engine
// parameters as well as the format.
int VLibTestAVICompressor(const VLIB_SAVE_FORMAT* format)
{
    if (!format) return 0;
    const tagSAVE_SETTING_EX setting = vlib::SettingFromFormat(*format, nullptr);
    return win::Succeeded(MEIsAVISaveSettingValid(&setting)) ? 1 : 0;
}

int VLibGetProfileCount(int kind)
{
    const std::optional<ProfileList> list = profileList(kind);
    return list ? profileCount(*list) : 0;
}

const char16_t* VLibGetProfileName(int kind, int index)
{
    const std::optional<ProfileList> list = profileList(kind);
    if (!list) return index < 0 ? nullptr : g_profileName;
    return profileName(*list, index, g_profileName) ? g_profileName : nullptr;
}

// Walks the list and compares names without regard to case. The local buffer leaves the text last
// returned by VLibGetProfileName alone, and zeroing it on each pass keeps one name's tail out of
// the next.
int VLibIsProfileExist(int kind, const char16_t* name)
{
    const std::optional<ProfileList> list = profileList(kind);
    if (!list || !name) return 0;
    const QString wanted = win::FromUtf16(name);
    const int count = profileCount(*list);
    for (int i = 0; i < count; ++i) {
        char16_t candidate[128] = {};
        if (profileName(*list, i, candidate) &&
            win::FromUtf16Field(candidate, 128).compare(wanted, Qt::CaseInsensitive) == 0)
            return 1;
    }
    return 0;
}

// The question needs a complete setting, so this one describes a plausible two-second AVI at 25
// frames per second with PCM sound. The compressor name is the one part taken from the caller.
int VLibAVICompressorQualityExist(const char16_t* name)
{
    tagSAVE_SETTING_EX setting{};
    setting.cbSize = sizeof setting;
    tagSAVE_SETTING& body = setting.body;
    body.targetType = 256;
    body.width = 240;
    body.height = 320;
    body.frameRate = 25.0;
    body.videoDurationMs = body.audioDurationMs = 2000;
    // The figures must agree with each other: 2 channels of 16 bits make a 4-byte block, and 44100
    // blocks a second make 176400 bytes.
    body.audioFormat = {win::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    win::CopyToField(body.audioCompressor, 128, QStringLiteral("PCM"));
    win::CopyToFieldCut(body.videoCompressor, 128, win::FromUtf16(name));
    return win::Succeeded(MEVideoCompressorQualityExist(&setting)) ? 1 : 0;
}

// Three answers: 0 when the index names no compressor of type 259, -2 when the compressor exists
// but rejects the format, 1 when it accepts it. If the count query leaves count at 0, every index
// is turned away.
int VLibIsMovAudioCompressValid(int index, const win::WAVEFORMATEX* format)
{
    int count = 0;
    MEGetAudioCompressorNumb(259, &count);
    char16_t name[128] = {};
    if (index < 0 || index >= count || win::Failed(MEGetAudioCompressorName(259, index, name))) return 0;
    return win::Failed(MEIsMovAudioFormatValid(name, format)) ? -2 : 1;
}

win::HRESULT VLibQueryWMAAudioFormat(void* a, void* b)
{
    return MEQueryWMAAudioFormatSupported(a, b);
}

// The catalogue entry may be null, which is reported as a failure like a missing path. The entry
// answers nonzero for success, the reverse of an HRESULT, hence the conversion.
win::HRESULT MIGetWMVAttributeFromFile(const char16_t* path, void* attribute)
{
    const auto entry = Catalogue().wmvAttributeFromFile;
    if (!path || !path[0] || !attribute || !entry) return win::E_FAIL;
    return entry(path, attribute) ? 0 : win::E_FAIL;
}

int VLibGetWMVFileAttribute(const char16_t* path, void* attribute)
{
    return path && path[0] && win::Succeeded(MIGetWMVAttributeFromFile(path, attribute)) ? 1 : 0;
}

}  // extern "C"
