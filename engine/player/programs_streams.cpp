// Programs of a transport stream and the audio and subtitle streams of the current program (mapped
// on the demultiplexer's pins by PID or by stream id), the video stream among several renderers,
// the subtitle filter, and the program descriptions handed to callers. Every index into the
// program table and its stream records is bounded by the table's size.
#include "engine/player/graph_player.h"
#include "engine/player/play_flags.h"

#include "platform/dshow/media.h"

#include <algorithm>

namespace player {

using namespace dshow;

namespace {


// The stream records of an entry that are in use, never more than the entry holds.
std::size_t UsedStreams(const TsProgramEntry& entry)
{
    // The count is a field of the entry and may exceed the array, so loops over the records must
    // use this bound rather than streamCount itself.
    return std::min<std::size_t>(entry.streamCount, kMaxProgramStreams);
}

}  // namespace

// Programs are numbered in two ways here. The table index counts all entries, while the position
// callers use counts only valid ones. The clamp turns a negative m_streamCount into an empty table
// and cuts a too large one to kMaxPrograms.
int CGraphPlayer::ValidProgramCount() const
{
    const int entries = std::clamp(m_streamCount, 0, kMaxPrograms);
    return int(std::count_if(m_streams.begin(), m_streams.begin() + entries,
                             [](const TsProgramEntry& entry) { return entry.valid != 0; }));
}

// The table index of the valid program at `position`, or -1.
int CGraphPlayer::ValidProgramIndex(int position) const
{
    const int entries = std::clamp(m_streamCount, 0, kMaxPrograms);
    for (int i = 0, seen = 0; i < entries; ++i) {
        if (!m_streams[i].valid) continue;
        // With valid flags 1, 0, 1, position 0 gives index 0 and position 1 gives index 2.
        // Position 2 or a negative position never matches and ends in -1.
        if (seen++ == position) return i;
    }
    return -1;
}

bool CGraphPlayer::DemuxMapsByPid(IBaseFilter* demux) const
{
    std::uint8_t mode = 0;
    // Only the low four bits decide, so a mode byte of 0x21 counts as mapping by PID and 0x12 does
    // not. If the query fails the answer is false, and mapping goes by stream id.
    return Succeeded(QueryAndCall(demux, iid::DemuxMode, 15, &mode)) && (mode & 0x0F) == 1;
}

// The second name is returned without checking that such a pin exists; MapOnPin does nothing when
// it cannot find the pin. The demultiplexer must not be null.
const char16_t* CGraphPlayer::SubtitlePinName(IBaseFilter* demux) const
{
    ComPtr<IPin> pin;
    return Succeeded(demux->FindPin(u"Subtitle", pin.put())) && pin ? u"Subtitle" : u"DVDSubPicture";
}

// Failures are silent: a missing pin or a pin without the needed map interface leaves the mapping
// as it was, and callers get no result. The content argument matters only when mapping by PID.
void CGraphPlayer::MapOnPin(IBaseFilter* demux, bool byPid, const char16_t* pinName, const TsStreamRecord& stream,
                            int content, bool on)
{
    ComPtr<IPin> pin;
    if (Failed(demux->FindPin(pinName, pin.put())) || !pin) return;
    if (byPid) {
        ComPtr<IMPEG2PIDMap> map = pin.as<IMPEG2PIDMap>();
        if (!map) return;
        // The map interface takes an array of unsigned long, so the PID is copied into a local of
        // that type and passed as an array of one.
        const unsigned long pid = stream.pid;
        on ? map->MapPID(1, &pid, content) : map->UnmapPID(1, &pid);
    } else {
        ComPtr<IMPEG2StreamIdMap> map = pin.as<IMPEG2StreamIdMap>();
        if (!map) return;
        const unsigned long id = stream.streamId;
        // Mapping by stream id also needs the substream filter and the data offset, whereas
        // removing the mapping names the id alone.
        on ? map->MapStreamId(id, MPEG2_PROGRAM_ELEMENTARY_STREAM, stream.substreamFilter, stream.dataOffset)
           : map->UnmapStreamId(1, &id);
    }
}

// Takes a table index, not a position. Switching on maps the first video stream, the first audio
// stream and, if the play flag asks for them, all subtitle streams. Switching off removes all
// video and audio streams, because SelectStream may since have mapped an audio stream other than
// the first. S_OK does not prove that each pin was mapped.
HRESULT CGraphPlayer::SwitchProgram(int index, bool on)
{
    ComPtr<IBaseFilter> demux = FindFilter(clsid::TsDemultiplexer);
    ComPtr<INumberedOperations> mode = QueryNumbered(demux.get(), iid::DemuxMode);
    if (!mode) return E_FAIL;
    // An index outside the table is answered as success with nothing done; the test must precede
    // the array access below.
    if (index < 0 || index >= kMaxPrograms) return S_OK;
    const TsProgramEntry& entry = m_streams[std::size_t(index)];
    const bool byPid = DemuxMapsByPid(demux.get());
    const bool subtitles = m_playFlags & kFlagMapSubtitles;
    const char16_t* subtitlePin = SubtitlePinName(demux.get());
    // The demultiplexer is told the program id before any of that program's streams are mapped.
    // Switching off skips this step.
    if (on) CallOperation(mode.get(), 13, entry.programId);
    bool videoDone = false;
    bool audioDone = false;
    for (std::size_t i = 0; i < UsedStreams(entry); ++i) {
        const TsStreamRecord& stream = entry.streams[i];
        // The done flags restrict only switching on. For the records video, audio, audio, on maps
        // the first two, while off unmaps all three.
        if (IsVideoKind(stream.kind) && (!on || !videoDone)) {
            MapOnPin(demux.get(), byPid, u"Video", stream, MEDIA_ELEMENTARY_STREAM, on);
            videoDone = true;
        } else if (IsAudioKind(stream.kind) && (!on || !audioDone)) {
            MapOnPin(demux.get(), byPid, u"Audio", stream, MEDIA_ELEMENTARY_STREAM, on);
            audioDone = true;
        } else if (IsSubtitleKind(stream.kind) && subtitles) {
            MapOnPin(demux.get(), byPid, subtitlePin, stream, MEDIA_TRANSPORT_PAYLOAD, on);
        }
    }
    return S_OK;
}

// The index counts streams of the wanted kind within the current program, not records. With the
// records video, audio, audio, audio index 1 means the third record.
void CGraphPlayer::SwitchStreams(bool audio, int index, bool on)
{
    if (m_curProgram < 0 || m_curProgram >= kMaxPrograms) return;  // nothing while no program is current
    ComPtr<IBaseFilter> demux = FindFilter(clsid::TsDemultiplexer);
    if (!demux) return;
    const bool byPid = DemuxMapsByPid(demux.get());
    const char16_t* pinName = audio ? u"Audio" : SubtitlePinName(demux.get());
    const int content = audio ? MEDIA_ELEMENTARY_STREAM : MEDIA_TRANSPORT_PAYLOAD;
    const TsProgramEntry& entry = m_streams[std::size_t(m_curProgram)];
    int seen = 0;
    for (std::size_t i = 0; i < UsedStreams(entry); ++i) {
        const TsStreamRecord& stream = entry.streams[i];
        if (audio ? !IsAudioKind(stream.kind) : !IsSubtitleKind(stream.kind)) continue;
        // Switching off ignores the index and clears all streams of the kind. Switching on with -1
        // maps none, since seen starts at 0; SelectStream relies on this to hide subtitles.
        if (!on || seen == index) MapOnPin(demux.get(), byPid, pinName, stream, content, on);
        ++seen;
    }
}

HRESULT CGraphPlayer::GetTSStreamsCount(int* streams, int* programs, int index, Word)
{
    // The outputs are cleared before any check, so a caller that ignores E_FAIL reads 0.
    if (streams) *streams = 0;
    if (programs) *programs = 0;
    if (!m_graph || (!streams && !programs) || !HasFilter(clsid::TsDemultiplexer)) return E_FAIL;
    if (programs) *programs = ValidProgramCount();
    // Here index is a table index, so invalid entries count in it; pointing at one leaves the
    // stream count at 0.
    if (streams && index >= 0 && index < kMaxPrograms && m_streams[std::size_t(index)].valid) {
        *streams = int(UsedStreams(m_streams[std::size_t(index)]));
    }
    return S_OK;
}

// The descriptions are built on the first call that finds the table empty and are then handed out
// again. Array, entries and descriptor data all belong to the player, so callers must not free
// them. SelectStream later updates the current choice in the same table.
HRESULT CGraphPlayer::GetTSStreamsInfo(TsProgramInfo** out, int* count)
{
    if (!m_graph || !out || !count) return E_FAIL;
    ComPtr<IBaseFilter> demux = FindFilter(clsid::TsDemultiplexer);
    if (!demux) return E_FAIL;
    if (m_streamInfoTable.empty()) {
        const int entries = std::clamp(m_streamCount, 0, kMaxPrograms);
        m_streamInfoTable.reserve(std::size_t(ValidProgramCount()));
        for (int p = 0; p < entries; ++p) {
            const TsProgramEntry& entry = m_streams[std::size_t(p)];
            if (!entry.valid) continue;
            TsProgramInfo info;
            info.audioCount = entry.audioCount;
            info.otherCount = entry.otherCount;
            info.subtitleCount = entry.subtitleCount;
            info.streamCount = entry.streamCount;
            // The arrays hold what the entry's counts say; streams beyond them are not listed.
            std::vector<TsAudioEntry>& audio = m_audioArrays.emplace_back(entry.audioCount);
            std::vector<TsPidEntry>& other = m_pidArrays.emplace_back(entry.otherCount);
            std::vector<TsPidEntry>& subtitles = m_pidArrays.emplace_back(entry.subtitleCount);
            info.audio = audio.data();
            info.other = other.data();
            info.subtitles = subtitles.data();
            std::size_t nextAudio = 0;
            std::size_t nextOther = 0;
            std::size_t nextSubtitle = 0;
            // Fetches a stream's descriptor from the demultiplexer. On failure the slot keeps its
            // PID and simply has no descriptor data.
            const auto describe = [&](const TsStreamRecord& stream, std::uint32_t* descriptor, std::uint8_t** data) {
                TsStreamDescription description;
                if (Failed(QueryAndCall(demux.get(), iid::DemuxStreams, 16, entry.programId, stream.pid, &description))) {
                    return;
                }
                *descriptor = description.descriptor;
                if (description.data && description.length) {
                    // The bytes are copied into storage the player keeps, so the slot's pointer
                    // does not depend on the filter's own buffer after this call.
                    auto& copy = m_descriptorCopies.emplace_back(description.data, description.data + description.length);
                    *data = copy.data();
                }
            };
            for (std::size_t i = 0; i < UsedStreams(entry); ++i) {
                const TsStreamRecord& stream = entry.streams[i];
                if (IsVideoKind(stream.kind)) {
                    // If a program holds several video streams, the last one's PID is the one
                    // reported.
                    info.videoPid = stream.pid;
                } else if (IsAudioKind(stream.kind) && nextAudio < audio.size()) {
                    TsAudioEntry& slot = audio[nextAudio];
                    slot.pid = stream.pid;
                    slot.kind = stream.kind;
                    describe(stream, &slot.descriptor, &slot.data);
                    // The default is stored as a place in the audio array, not as a record number:
                    // for video, audio, audio with the third record as default, it is 1.
                    if (stream.isDefault) info.defaultAudio = std::uint32_t(nextAudio);
                    ++nextAudio;
                } else if (IsSubtitleKind(stream.kind) && nextSubtitle < subtitles.size()) {
                    TsPidEntry& slot = subtitles[nextSubtitle++];
                    slot.pid = stream.pid;
                    describe(stream, &slot.descriptor, &slot.data);
                } else if (stream.kind == kOtherKind && nextOther < other.size()) {
                    other[nextOther++].pid = stream.pid;
                }
            }
            m_streamInfoTable.push_back(info);
        }
    }
    *out = m_streamInfoTable.data();
    *count = int(m_streamInfoTable.size());
    return S_OK;
}

// Turns the table index held in m_curProgram back into the caller's position by counting the valid
// entries before it: valid flags 1, 0, 1 and index 2 give 1. Having no current program is not an
// error; the answer is then -1 with S_OK.
HRESULT CGraphPlayer::GetCurPragram(int* out)
{
    if (!out) return E_POINTER;
    *out = -1;
    const int entries = std::clamp(m_streamCount, 0, kMaxPrograms);
    if (m_curProgram < 0 || m_curProgram >= entries || !m_streams[std::size_t(m_curProgram)].valid) return S_OK;
    int position = 0;
    for (int i = 0; i < m_curProgram; ++i) position += m_streams[std::size_t(i)].valid ? 1 : 0;
    *out = position;
    return S_OK;
}

HRESULT CGraphPlayer::SetCurPragram(int position)
{
    if (!m_graph) return E_FAIL;
    if (position < 0 || position >= ValidProgramCount()) return E_INVALIDARG;  // no such program
    const int index = ValidProgramIndex(position);
    if (index < 0) return E_INVALIDARG;
    // Choosing the current program again returns before PlayStop, so playback is not interrupted
    // or rewound.
    if (index == m_curProgram) return 0;
    // The state is saved before stopping, because the restart below depends on how playback stood
    // when the call came.
    const std::uint32_t state = m_state;
    PlayStop();
    ComPtr<IBaseFilter> demux = FindFilter(clsid::TsDemultiplexer);
    if (demux) {
        // The old program must be unmapped before the new one is mapped, or the streams of both
        // would be on the same pins. In between, m_curProgram is -1, and it stays so if the new
        // program cannot be switched on.
        if (m_curProgram < 0 || Succeeded(SwitchProgram(m_curProgram, false))) m_curProgram = -1;
        if (Succeeded(SwitchProgram(index, true))) m_curProgram = index;
    }
    PlaySetPosition(0);
    if (state == 2) PlayStart();
    std::int64_t duration = 0;
    // Programs can differ in length, so the duration is read again, converted to milliseconds, and
    // the end of the play range is moved to it. If the read fails, both keep their old values.
    if (m_seeking && Succeeded(m_seeking->GetDuration(&duration))) {
        m_duration = std::uint32_t(duration / kUnitsPerMillisecond);
        m_rangeEnd = m_duration;
    }
    return demux ? S_OK : E_FAIL;
}

// With no current program the count is 0, which makes SelectStream refuse all audio indexes while
// still accepting -1 for subtitles.
int CGraphPlayer::CurrentProgramStreams(bool audio) const
{
    if (m_curProgram < 0 || m_curProgram >= kMaxPrograms) return 0;
    const TsProgramEntry& entry = m_streams[std::size_t(m_curProgram)];
    const auto begin = entry.streams.begin();
    return int(std::count_if(begin, begin + std::ptrdiff_t(UsedStreams(entry)), [audio](const TsStreamRecord& stream) {
        return audio ? IsAudioKind(stream.kind) : IsSubtitleKind(stream.kind);
    }));
}

HRESULT CGraphPlayer::SelectStream(bool audio, int index)
{
    if (!m_graph || !HasFilter(clsid::TsDemultiplexer)) return E_FAIL;
    int& current = audio ? m_curAudio : m_curSubtitle;
    if (index == current) return 0;
    // A stream of the current program, or, for subtitles, -1: none shown.
    const int lowest = audio ? 0 : -1;
    if (index < lowest || index >= CurrentProgramStreams(audio)) return E_INVALIDARG;
    const std::uint32_t state = m_state;
    PlayStop();
    // All streams of the kind are unmapped first, so the pin carries at most the chosen one. For
    // subtitle index -1 the second call maps nothing, leaving the pin empty.
    SwitchStreams(audio, -1, false);
    SwitchStreams(audio, index, true);
    current = index;
    int program = -1;
    // The description table lists only valid programs, so it is indexed by the position from
    // GetCurPragram and not by m_curProgram. If it has not been built yet, there is nothing to
    // update.
    if (!m_streamInfoTable.empty() && Succeeded(GetCurPragram(&program)) && program >= 0 &&
        std::size_t(program) < m_streamInfoTable.size()) {
        // A subtitle index of -1 is stored unsigned, so callers see 0xFFFFFFFF when none is shown.
        TsProgramInfo& info = m_streamInfoTable[std::size_t(program)];
        (audio ? info.defaultAudio : info.currentSubtitle) = std::uint32_t(index);
    }
    // Playback returns to running for state 2 and to paused for state 1; from other states it
    // stays stopped.
    if (state == 2) PlayStart();
    if (state == 1) PlayPause();
    return S_OK;
}

HRESULT CGraphPlayer::SetCurAudioStream(int index) { return SelectStream(true, index); }
HRESULT CGraphPlayer::SetCurSubtitle(int index) { return SelectStream(false, index); }

// The index counts renderers in the order VideoRenderers lists them, including those without a
// window. An index that matches none hides all windows.
HRESULT CGraphPlayer::SetCurVideoStream(int index)
{
    if (!m_graph) return E_FAIL;
    const bool evr = EvrExistsInGraph();
    HRESULT answer = S_OK;
    int position = 0;
    for (const ComPtr<IBaseFilter>& renderer : VideoRenderers()) {
        ComPtr<IVideoWindow> window = renderer.as<IVideoWindow>();
        const long shown = position++ == index ? OATRUE : OAFALSE;
        if (!window) {
            // The enhanced video renderer offers no IVideoWindow, so a renderer without one is
            // accepted when such a renderer is in the graph and is reported as E_FAIL otherwise.
            // The loop goes on either way.
            if (!evr) answer = E_FAIL;
            continue;
        }
        window->put_Visible(shown);
        // AutoShow must follow Visible: left on, it would bring a hidden window back when the
        // graph next runs or pauses.
        window->put_AutoShow(shown);
    }
    return answer;
}

// The caller receives its own reference to the filter and must release it; a filter that is not in
// the graph gives null and E_FAIL.
HRESULT CGraphPlayer::GetTmSplitterInterface(IBaseFilter** out)
{
    if (!out || !m_graph) return E_FAIL;
    *out = FindFilter(clsid::TmSplitter).detach();
    return *out ? S_OK : E_FAIL;
}

// The filter is looked up on each call and the setting is not stored here, so it acts only on a
// filter already in the graph.
HRESULT CGraphPlayer::SetSubtitleEnable(int enable)
{
    ComPtr<IBaseFilter> filter = FindFilter(clsid::SubtitleSwitch);
    if (!filter) return E_FAIL;
    return QueryAndCall(filter.get(), iid::SubtitleSwitch, 10, enable);
}

HRESULT CGraphPlayer::GetZvSubtitleFilterInterface(IBaseFilter** out)
{
    if (!out || !m_graph) return E_FAIL;
    *out = FindFilter(clsid::Subtitle).detach();
    return *out ? S_OK : E_FAIL;
}

}  // namespace player
