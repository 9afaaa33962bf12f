/*
 * Chooses a player class by the media type and subtype in a request's stream information, makes
 * it, and falls back to another class where the type allows one. CreatePlayer starts Dispatch,
 * which combines steps that make, or make and open, a player from the shared table of makers. The
 * steps all write to the caller's *hr, and the fallbacks are decided by reading it, so their order
 * matters. One road also changes the request's stream information while it tries a player.
 */
#include "engine/player/player_factory.h"

#include "engine/engine_helpers.h"
#include "engine/player/default_player.h"
#include "engine/media_library_binding.h"
#include "engine/player/mp4_player.h"
#include "engine/player/realmedia_player.h"
#include "engine/player/sami_player.h"
#include "engine/player/quicktime_player.h"
#include "engine/player/flash_player.h"
#include "engine/player/audio_file_player.h"
#include "engine/player/audio_library_player.h"
#include "engine/player/elementary_stream_player.h"
#include "engine/player/stream_chain_player.h"
#include "engine/player/audio_stream_players.h"
#include "engine/player/flv_player.h"
#include "engine/player/mkv_player.h"
#include "engine/player/net_mp4_player.h"
#include "engine/player/ogg_player.h"
#include "engine/player/tm_player.h"
#include "mediainfo/probelet.h"
#include "mediainfo/property_ids.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/graph_utilities.h"

#include "engine/player/avi_player.h"
#include "engine/player/recorded_tv_player.h"
#include "engine/player/transport_stream_player.h"
#include "engine/player/windows_media_player.h"

namespace player {
namespace {

using win::E_NOTIMPL;
using win::Failed;
using Player = std::unique_ptr<CWindowPlayer>;

template <typename T>
PlayerMaker MakerOf()
{
    return [](const PLAY_REQUEST* request, HRESULT* hr) -> Player { return std::make_unique<T>(request, hr); };
}

// Make answers E_NOTIMPL for a kind whose slot is empty, so a new PlayerKind needs its line here.
// Its class must take the request and the HRESULT pointer in its constructor.
PlayerMakers BuiltMakers()
{
    PlayerMakers makers;
    makers[std::size_t(PlayerKind::Default)] = MakerOf<CDefaultPlayer>();
    makers[std::size_t(PlayerKind::Mp4)] = MakerOf<CMp4Player>();
    makers[std::size_t(PlayerKind::RealMedia)] = MakerOf<CRealMediaPlayer>();
    makers[std::size_t(PlayerKind::Sami)] = MakerOf<CSamiPlayer>();
    // Windows Media, AVI and DV, recorded TV, transport streams and ISDB.
    makers[std::size_t(PlayerKind::WindowsMedia)] = MakerOf<CWindowsMediaPlayer>();
    makers[std::size_t(PlayerKind::Avi)] = MakerOf<CAviPlayer>();
    makers[std::size_t(PlayerKind::RecordedTv)] = MakerOf<CRecordedTvPlayer>();
    makers[std::size_t(PlayerKind::TransportStream)] = MakerOf<CTransportStreamPlayer>();
    makers[std::size_t(PlayerKind::QuickTime)] = MakerOf<CQuickTimePlayer>();
    makers[std::size_t(PlayerKind::Flash)] = MakerOf<CFlashPlayer>();
    // Audio files, the audio library, stream chains and elementary streams.
    makers[std::size_t(PlayerKind::AudioFile)] = MakerOf<CAudioFilePlayer>();
    makers[std::size_t(PlayerKind::AudioLibrary)] = MakerOf<CAudioLibraryPlayer>();
    makers[std::size_t(PlayerKind::StreamChain)] = MakerOf<CStreamChainPlayer>();
    makers[std::size_t(PlayerKind::ElementaryStream)] = MakerOf<CElementaryStreamPlayer>();
    makers[std::size_t(PlayerKind::Ogg)] = MakerOf<COggPlayer>();
    makers[std::size_t(PlayerKind::Mkv)] = MakerOf<CMkvPlayer>();
    makers[std::size_t(PlayerKind::Flv)] = MakerOf<CFlvPlayer>();
    makers[std::size_t(PlayerKind::Flac)] = MakerOf<CFlacPlayer>();
    makers[std::size_t(PlayerKind::Dts)] = MakerOf<CDtsPlayer>();
    makers[std::size_t(PlayerKind::TmSplitter)] = MakerOf<CTmPlayer>();
    makers[std::size_t(PlayerKind::NetworkMp4)] = MakerOf<CNetMp4Player>();
    return makers;
}

// The roads of one request: every step keeps *hr as the last result.
class Roads {
public:
    Roads(PLAY_REQUEST* request, HRESULT* hr) : m_request(request), m_hr(hr) {}

    // Construct only: the constructor's result alone decides.
    Player Make(PlayerKind kind)
    {
        const PlayerMaker& maker = RegisteredPlayerMakers()[std::size_t(kind)];
        if (!maker) {
            *m_hr = E_NOTIMPL;
            return nullptr;
        }
        Player made = maker(m_request, m_hr);
        if (!made && !Failed(*m_hr)) *m_hr = win::E_OUTOFMEMORY;  // no object is never a success
        return made;
    }
    // Construct, and open what was constructed without a fault; a refused construction leaves no object.
    Player MakeAndOpen(PlayerKind kind)
    {
        Player made = Make(kind);
        if (made && Failed(*m_hr)) made.reset();
        // A failed Open leaves the object in place beside the failed result. OrElse relies on this
        // to tell a file that was refused from a player that could not be made.
        if (made) *m_hr = made->Open();
        return made;
    }
    // `first`; when it failed and left an object, that object is dropped for `second`.
    template <typename First, typename Second>
    Player OrElse(First first, Second second)
    {
        Player made = first();
        // With no object from `first`, `second` is not tried and the failure stands. The failed
        // player is destroyed before the next is made, so the two never exist together.
        if (made && Failed(*m_hr)) {
            made.reset();
            made = second();
        }
        return made;
    }
    // `first`; on any failure `second`.
    template <typename First, typename Second>
    Player OnAnyFailure(First first, Second second)
    {
        Player made = first();
        // Unlike OrElse, this also goes on to `second` when `first` could not even be constructed.
        if (Failed(*m_hr)) {
            made.reset();
            made = second();
        }
        return made;
    }

    Player Dispatch();

private:
    // Wraps the step in a lambda, so that a fallback's player is constructed only if the road
    // reaches it.
    auto open(PlayerKind kind)
    {
        return [this, kind] { return MakeAndOpen(kind); };
    }
    auto make(PlayerKind kind)
    {
        return [this, kind] { return Make(kind); };
    }
    Player Avi();
    Player Mp4Attempt();
    Player Mp4WithQuickTimeFallback();
    Player RealMedia();

    PLAY_REQUEST* m_request;
    HRESULT* m_hr;
};

Player Roads::Avi()
{
    if (HasMjpgRdcMarkers(m_request->path) == 1) {
        dshow::IBaseFilter* compressor = nullptr;
        *m_hr = GetCompressorByName(1, u"PICVideo MJPEG Compressor", &compressor);
        // Only the presence of the compressor matters, so the reference is given back at once.
        // Without it QuickTime is tried first, and if that fails the usual order below still runs.
        if (compressor) compressor->Release();
        if (Failed(*m_hr)) {
            Player quickTime = Make(PlayerKind::QuickTime);
            if (!Failed(*m_hr)) return quickTime;
        }
    }
    return OrElse(open(PlayerKind::Avi), make(PlayerKind::QuickTime));
}

// A MOV or DV file offered to the MP4 player first, kept there only when it plays both streams.
Player Roads::Mp4Attempt()
{
    tagSTREAM_INFORMATION& info = *m_request->streamInfo;
    const int subType = info.subType;
    const HRESULT onEntry = *m_hr;
    // The request itself is changed for the attempt: 264 is the type that Dispatch sends to the
    // MP4 player. A kept player leaves it so, while the fallback puts the old subType back before
    // QuickTime is given the request.
    info.mediaType = 264;
    info.subType = 204;
    Player made = MakeAndOpen(PlayerKind::Mp4);
    if (made && !Failed(*m_hr)) {
        tagSTREAM_INFORMATION played{};
        played.cbSize = sizeof played;
        // Opening is not enough: a file that reports 60000 ms of video and 0 of audio goes on to
        // QuickTime.
        if (made->GetPlayInfo(&played) && played.videoDuration != 0 && played.audioDuration != 0) return made;
    }
    info.mediaType = 259;
    info.subType = subType;
    *m_hr = onEntry;
    made.reset();
    return Make(PlayerKind::QuickTime);
}

Player Roads::Mp4WithQuickTimeFallback()
{
    const HRESULT onEntry = *m_hr;
    Player made = MakeAndOpen(PlayerKind::Mp4);
    // Success alone decides here; the durations are not asked for and the stream information is
    // not touched.
    if (!Failed(*m_hr)) return made;
    *m_hr = onEntry;
    made.reset();
    return Make(PlayerKind::QuickTime);
}

Player Roads::RealMedia()
{
    // A file whose RealMedia streams the information library could not parse is refused here.
    if (MFI_HANDLE file = MFI_OpenFile(m_request->path)) {
        int type = 0;
        void* data = nullptr;
        int size = 4;
        const bool unparsed = win::Succeeded(MFI_GetProperty(file, MFI_PROP_RM_UNPARSED, &type, &data, &size)) &&
                              data && *static_cast<const std::int32_t*>(data) == 1;
        // The answer is already in `unparsed`, so nothing reads through data once the handle is
        // closed. A file that cannot be opened here, or lacks the property, is not refused by this
        // check.
        MFI_Close(file);
        if (unparsed) {
            *m_hr = kRealMediaUnsupported;
            return nullptr;
        }
    }
    // The two numbers are only places for the library to write; the result alone decides, and a
    // negative one ends the road before a player is made.
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    *m_hr = MIGetRMCoreVersion(reinterpret_cast<MediaLibraryValue>(&major), reinterpret_cast<MediaLibraryValue>(&minor));
    if (*m_hr < 0) return nullptr;
    return MakeAndOpen(PlayerKind::RealMedia);
}

Player Roads::Dispatch()
{
    const tagSTREAM_INFORMATION* info = m_request->streamInfo;
    // Without stream information the type is 0, which ends at the default player.
    const int type = info ? info->mediaType : 0;
    const int subType = info ? info->subType : 0;
    const std::uint32_t flags = m_request->playFlags;
    switch (type) {
    case 1:
    case 4:
        return OnAnyFailure(open(PlayerKind::AudioFile), make(PlayerKind::QuickTime));
    case 2:
        if (subType != 402) return MakeAndOpen(PlayerKind::TransportStream);
        // This is the bit play_flags.h names kFlagAudioEffectHd; with it set the audio library is
        // not tried at all.
        if (flags & 0x100000u) return MakeAndOpen(PlayerKind::AudioFile);
        // An audio library player that could not even be made (no library) falls back as one that
        // refused the file.
        return OrElse([this] { return OnAnyFailure(open(PlayerKind::AudioLibrary), make(PlayerKind::QuickTime)); },
                      open(PlayerKind::AudioFile));
    case 3:
    case 258:
        return MakeAndOpen(PlayerKind::WindowsMedia);
    case 5:
    case 265:
        return RealMedia();
    case 6:
        return OrElse(make(PlayerKind::QuickTime), open(PlayerKind::AudioFile));
    case 8:
    case 269:
        return MakeAndOpen(PlayerKind::Ogg);
    case 256:
        if (subType == 7) return Make(PlayerKind::QuickTime);
        return Avi();
    case 257:
    case 274:
        return MakeAndOpen(PlayerKind::TransportStream);
    case 259:
    case 1026:
        if (!(flags & 0x2000000u)) return Make(PlayerKind::QuickTime);
        return Mp4Attempt();
    case 262:
        return MakeAndOpen(PlayerKind::RecordedTv);
    case 264:
        if (!(flags & 0x8000000u)) return MakeAndOpen(PlayerKind::Mp4);
        return Mp4WithQuickTimeFallback();
    case 266:
        return Make(PlayerKind::Sami);
    case 267:
    case 268:
        return MakeAndOpen(PlayerKind::ElementaryStream);
    case 270:
        return MakeAndOpen(PlayerKind::Mkv);
    case 271:
        return MakeAndOpen(PlayerKind::Flac);
    case 272:
        return MakeAndOpen(PlayerKind::TmSplitter);
    case 768:
        // Only subtype 2 has a fallback. For the others null leaves the stream chain's failure in
        // *m_hr, which CreatePlayer reports.
        return OrElse(open(PlayerKind::StreamChain), [this, subType]() -> Player {
            if (subType == 2) return Make(PlayerKind::QuickTime);
            return nullptr;
        });
    case 769:
        return MakeAndOpen(PlayerKind::NetworkMp4);
    case 1024:
        return Make(PlayerKind::Flash);
    case 1025:
        return MakeAndOpen(PlayerKind::Flv);
    case 1027:
        return MakeAndOpen(PlayerKind::Dts);
    default:
        return MakeAndOpen(PlayerKind::Default);
    }
}

}  // namespace

// The table is built on the first call and then shared. It is returned by reference, so an entry
// changed through it counts for players made later.
PlayerMakers& RegisteredPlayerMakers()
{
    static PlayerMakers makers = BuiltMakers();
    return makers;
}

CWindowPlayer* CreatePlayer(PLAY_REQUEST* request, HRESULT* hr)
{
    HRESULT local = win::E_FAIL;
    if (!hr) hr = &local;
    if (!request) {
        *hr = win::E_INVALIDARG;
        return nullptr;
    }
    Player made = Roads(request, hr).Dispatch();
    // An object may still be in hand after a failed Open; the unique_ptr deletes it here, so the
    // caller never gets a player with a failed result.
    if (Failed(*hr)) return nullptr;
    // From here the caller owns the player, and MPPlayRelease deletes it.
    return made.release();
}

}  // namespace player
