/*
 * Builds and renders the filter graph for MPEG streams in two steps. AddPreferredDecoders puts a
 * demultiplexer or splitter and the decoders into the graph; RenderSource later finds them again
 * by class id, so it relies on the first step having run. It joins the source to the upstream
 * filter and renders video, then audio, then the pins left over. The marker at the start of the
 * recording links the steps: the first keeps m_markedRecording, the second picks the front end by
 * it. While the demultiplexer is set up, ReadProgramTable fills the program table and the current
 * program and audio stream.
 */
#include "engine/player/transport_stream_player.h"

#include "engine/player/decoder_placement.h"
#include "engine/player/isdb_front_end.h"
#include "engine/player/play_flags.h"
#include "platform/dshow/media.h"
#include "platform/win/debug_output.h"

namespace player {

using namespace dshow;

namespace {

namespace ts {
constexpr GUID PreferredVideoDecoder = Guid("212690FB-83E5-4526-8FD7-74478B7939CD");
}  // namespace ts

constexpr int kMpegAudio = 2;
constexpr int kMpegStream = 257;
constexpr int kStreamBufferRecording = 274;
constexpr int kCaptionedSubtype = 103;

void Debug(const char* line) { win::OutputDebugStringA(line); }

HRESULT SetDemuxOption(IBaseFilter* demux, DWORD option, DWORD value)
{
    const ComPtr<ISplitterParameters> parameters = QueryAs<ISplitterParameters>(demux);
    // The value is handed over by address, which is valid only during the call. A filter without
    // ISplitterParameters gives E_NOINTERFACE.
    return parameters ? parameters->SetParameter(option, &value) : win::E_NOINTERFACE;
}

}  // namespace

void CTransportStreamPlayer::AddMpegSplitter()
{
    ComPtr<IBaseFilter> splitter = AddNamed(clsid::MpegSplitter, u"Veltrane Mpeg Splitter");
    if (splitter && (m_playFlags & kFlagMpegTrickPlay)) {
        // Slots 0 and 1 belong to the splitter; slot 2 is filled from the demultiplexer in
        // RenderSource. All three are set only under the trick-play flag.
        m_splitterPosition[0] = QueryNumbered(splitter.get(), iid::SplitterPositionA);
        m_splitterPosition[1] = QueryNumbered(splitter.get(), iid::SplitterPositionB);
    }
}

HRESULT CTransportStreamPlayer::AddPreferredDecoders()
{
    // 0 means there is no graph and 1 covers the other outcomes, even when single filters could
    // not be added. Neither is a failure code.
    if (!m_graph) return 0;
    const int type = m_info.mediaType;
    if (type != kMpegAudio && type != kMpegStream) return 1;
    IGraphBuilder* graph = m_graph.get();
    AddFilterByClsid(CLSID_CMpegAudioCodec, u"Mpeg Audio Decoder", graph, nullptr);
    ComPtr<IBaseFilter> audioDecoder;
    bool mpegAudioDecoder = false;
    // The post decoder is preferred and the MPEG audio decoder is the fallback. Which one was
    // taken must be remembered, because the processing switch below uses another interface and
    // operation number for each.
    if (Failed(AddPostAudioDecoder(audioDecoder.put()))) {
        AddFilterByClsid(placed::MpegAudioDecoder, u"Veltrane Mpeg Audio Decoder", graph, audioDecoder.put());
        mpegAudioDecoder = true;
    }
    if (type == kMpegStream && audioDecoder) {
        // The no-AC-3 play flag leaves the output processing to others.
        const int ownProcessing = (m_playFlags & kFlagNoAc3) ? 0 : 1;
        if (mpegAudioDecoder) {
            QueryAndCall(audioDecoder.get(), placed::MpegAudioAc3Switch, 3, ownProcessing);
        } else {
            QueryAndCall(audioDecoder.get(), iid::AudioEffect, 23, ownProcessing);
        }
    }
    // Audio files need no video filters, so they leave here. The splitter is added only if the
    // demultiplexer could not be.
    if (type == kMpegAudio) {
        if (!AddNamed(clsid::TsDemultiplexer, u"Veltrane Mpeg Demux")) AddMpegSplitter();
        return 1;
    }
    ComPtr<IBaseFilter> demux;
    // With m_flag26 set, demux stays null and the splitter branch below is taken, just as when the
    // demultiplexer cannot be added.
    if (!m_flag26) {
        const IsdbMarker marker = ReadIsdbMarker(m_path);
        // Kept for the default case of AttachIsdbFrontEnd, which switches on the demultiplexer's
        // own decoding for such a recording.
        if (marker == IsdbMarker::OwnDemux || marker == IsdbMarker::OwnDemuxAlt) m_markedRecording = true;
        demux = AddNamed(clsid::TsDemultiplexer, u"Veltrane Mpeg Demux");
        if (demux) SetDemuxOption(demux.get(), isdb::kOptionBeforeConnection, 0);
    }
    if (demux) {
        if (m_hwDecoderPreferred) AddBroadcomDecoder(nullptr);
        // RenderVideo looks this filter up by the same class id when m_flag30 is set, and renders
        // directly if it is not in the graph.
        if (m_flag30 && m_info.subType != 100 && m_info.subType != 102) {
            AddFilterByClsid(clsid::OwnPathFilter, u"Sensio Video Decoder", graph, nullptr);
        }
        PlaceVideoDecoder(*this, m_playFlags);
    } else {
        AddMpegSplitter();
        AddFilterByClsid(clsid::DecoderOutput, kMpegVideoDecoderName, graph, nullptr);
    }
    return 1;
}

// Puts the front end that the marker calls for before the demultiplexer. Failures are only written
// to the debug output, and RenderSource goes on to connect the source either way.
void CTransportStreamPlayer::AttachIsdbFrontEnd(IBaseFilter* demux)
{
    switch (ReadIsdbMarker(m_path)) {
    case IsdbMarker::TunerDevice:
        if (ComPtr<IBaseFilter> device = isdb::AddTunerDevice(m_graph.get())) {
            Debug("Add device filter success\r\n");
            // The device gets its key before it is attached; the source filter below is attached
            // first and gets its key afterwards.
            isdb::SetTunerKey(device.get());
            isdb::AttachToDemux(demux, device.get());
        } else {
            Debug("Add Device filter failed\r\n");
        }
        return;
    case IsdbMarker::IsdbSource:
        if (ComPtr<IBaseFilter> source = AddNamed(isdb::SourceClsid, u"TOYOTA ISDB Source")) {
            isdb::AttachToDemux(demux, source.get());
            isdb::HandKeyToSource(source.get());
        } else {
            Debug("Add Device filter failed\r\n");
        }
        return;
    case IsdbMarker::IsdbDecoder:
        Debug("WDM: Begin to Add LifeView ISDB Decoder\r\n");
        if (ComPtr<IBaseFilter> decoder = AddNamed(isdb::DecoderClsid, u"LifeView ISDB Decoder")) {
            if (Succeeded(isdb::AttachToDemux(demux, decoder.get()))) Debug("set Demux OK for LifeView ISDB Decoder \r\n");
        } else {
            Debug("LifeView ISDB Decoder failed\r\n");
        }
        return;
    default:
        // The own-demultiplexer markers have no case of their own and end up here, where the flag
        // set in AddPreferredDecoders tells them from an ordinary file.
        if (m_markedRecording) {
            SetDemuxOption(demux, isdb::kOptionOwnDecoding, 1);
            Debug("set Demux OK for ZV ISDB Decoder \r\n");
        } else {
            Debug("the file is NOT IDSB file \r\n");
        }
        return;
    }
}

// Tries the hardware decoder first, then one software decoder, and returns the result of the main
// video path. The caption and free-pin steps do not change that result.
HRESULT CTransportStreamPlayer::RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* upstream, IBaseFilter* captions)
{
    const GUID* video = &MEDIATYPE_Video;
    IBaseFilter* renderer = m_videoRenderer.get();
    if (m_hwDecoderPreferred) {
        if (ComPtr<IBaseFilter> hardware = FindFilter(clsid::HardwareDecoder)) {
            // Success here ends the method, so the caption and free-pin steps below apply to
            // software decoding only.
            if (Succeeded(builder->RenderStream(nullptr, video, upstream, hardware.get(), renderer))) return S_OK;
            // A hardware decoder that would not connect is taken out before the software path is
            // tried.
            RemoveFilterFromGraph(hardware.get());
        }
    }
    // The first decoder present wins. If none is in the graph, a null intermediate filter leaves
    // the choice to the graph builder.
    ComPtr<IBaseFilter> decoder = FindFilter(ts::PreferredVideoDecoder);
    if (!decoder) decoder = FindFilter(clsid::DecoderOutput);
    if (!decoder) decoder = FindFilter(clsid::VideoDecoder);
    HRESULT hr = E_FAIL;
    if (UsesOwnRenderer()) {
        hr = BuildVideoRendererPath(builder, upstream);
    } else {
        // This path takes two renders: upstream through the decoder into the extra filter, then
        // from there to the renderer. If either fails, the direct path is tried.
        ComPtr<IBaseFilter> threeD = m_flag30 ? FindFilter(clsid::OwnPathFilter) : nullptr;
        if (threeD) {
            hr = builder->RenderStream(nullptr, video, upstream, decoder.get(), threeD.get());
            if (Succeeded(hr)) hr = builder->RenderStream(nullptr, video, threeD.get(), nullptr, renderer);
        }
        if (!threeD || Failed(hr)) hr = builder->RenderStream(nullptr, video, upstream, decoder.get(), renderer);
    }
    if ((m_mixStreams & 1) && m_info.subType == kCaptionedSubtype && captions) {
        builder->RenderStream(nullptr, nullptr, decoder.get(), captions, renderer);
    }
    if (Failed(hr)) {
        // Clears connections left by a failed attempt. RenderSource renders video before audio, so
        // no audio path made by RenderAudio is cut here; changing that order would break this.
        DisconnectOutputPins(upstream);
        DisconnectOutputPins(decoder.get());
    }
    if (m_mixStreams & 2) RenderFreeOutputPins(m_graph.get(), decoder.get());
    return hr;
}

// Tries the post decoder first and falls back to the system MPEG audio decoder with the same
// renderer. The second result is returned only after the first attempt failed.
HRESULT CTransportStreamPlayer::RenderAudio(ICaptureGraphBuilder2* builder, IBaseFilter* upstream)
{
    ComPtr<IBaseFilter> systemDecoder = FindFilter(CLSID_CMpegAudioCodec);
    ComPtr<IBaseFilter> decoder = FindAudioPostDecoder();
    ComPtr<IBaseFilter> renderer = AddSettingsAudioRenderer();
    const HRESULT hr = builder->RenderStream(nullptr, &MEDIATYPE_Audio, upstream, decoder.get(), renderer.get());
    if (Succeeded(hr)) return hr;
    return builder->RenderStream(nullptr, &MEDIATYPE_Audio, upstream, systemDecoder.get(), renderer.get());
}

HRESULT CTransportStreamPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder) return E_FAIL;
    HRESULT result = E_FAIL;
    // 1 to 3. The upstream filter: the demultiplexer, else the MPEG splitter, else for a stream-buffer
    // recording its source.
    ComPtr<IBaseFilter> upstream;
    // The branches depend on which filter is in the graph, not on whether it connects. A
    // demultiplexer that cannot be connected therefore leaves upstream null, and the splitter is
    // not tried.
    if (ComPtr<IBaseFilter> demux = FindFilter(clsid::TsDemultiplexer)) {
        if (m_mixStreams & 1) QueryAndCall(demux.get(), iid::DemuxMode, 9, 1);
        // The front end is attached before the source is connected to the demultiplexer.
        AttachIsdbFrontEnd(demux.get());
        const HRESULT connected = GuardedRender(builder, nullptr, source, nullptr, demux.get());
        if (m_playFlags & kFlagMpegTrickPlay) m_splitterPosition[2] = QueryNumbered(demux.get(), iid::DemuxPosition);
        m_sourceClsid = clsid::TsDemultiplexer;
        // The table is read whatever the connection returned, and its own result does not affect
        // rendering.
        ReadProgramTable(demux.get());
        if (Succeeded(connected)) upstream = demux;
    } else if (ComPtr<IBaseFilter> splitter = FindFilter(clsid::MpegSplitter)) {
        m_sourceClsid = clsid::MpegSplitter;
        if (Succeeded(GuardedRender(builder, nullptr, source, nullptr, splitter.get()))) {
            upstream = splitter;
        } else {
            // An unconnected splitter leaves the graph, and m_sourceClsid is cleared so that it
            // does not name a filter that is gone.
            RemoveFilterFromGraph(splitter.get());
            m_sourceClsid = GUID{};
        }
    } else if (m_info.mediaType == kStreamBufferRecording) {
        upstream = FindFilter(clsid::StreamBufferSource);
    }
    // 4. Nothing to render from: an audio renderer is left for the graph player's own fallback.
    if (!upstream) {
        AddSettingsAudioRenderer();
        return E_FAIL;
    }
    // 5 to 8. The streams.
    ReadStreamKinds(upstream.get());
    ComPtr<IBaseFilter> captions;
    if (m_mixStreams & 1) captions = AddNamed(clsid::SubtitleSwitch, u"Veltrane Text Decoder");
    bool videoRendered = false;
    if (m_videoFound) {
        // An exception in one stream must not stop the others, so video and audio are guarded
        // separately. One successful part, the free pins included, is enough for S_OK.
        try {
            videoRendered = Succeeded(RenderVideo(builder, upstream.get(), captions.get()));
        } catch (...) {
        }
        if (videoRendered) result = S_OK;
    }
    if (m_audioFound) {
        try {
            if (Succeeded(RenderAudio(builder, upstream.get()))) result = S_OK;
        } catch (...) {
        }
    }
    if (Succeeded(RenderFreeOutputPins(m_graph.get(), upstream.get()))) result = S_OK;
    // 9. A video renderer that shows nothing leaves the graph.
    if (!videoRendered && Failed(CheckVideoConnected())) DropVideoRenderer();
    return result;
}

// --- the program table ----------------------------------------------------------------------------

namespace {

// A program whose first stream has one of these kinds keeps its slot in the table, but its streams
// are not counted and valid stays 0.
constexpr bool IsUncountedProgram(std::uint32_t firstKind)
{
    return firstKind == 0x501 || firstKind == 0x503 || firstKind == 0x504;
}

}  // namespace

// Uses operation 3 for the program count, 7 for the program ids, then for each id 3 again for its
// stream count and 4 for the stream records.
HRESULT CTransportStreamPlayer::ReadProgramTable(IBaseFilter* demux)
{
    ComPtr<INumberedOperations> programs = QueryNumbered(demux, iid::DemuxMode);
    if (!programs) return 0;
    std::uint32_t first = 0;
    std::uint32_t programCount = 0;
    const HRESULT counted = CallOperation(programs.get(), 3, &first, &programCount, 0, 0);
    if (counted != 0) return counted;
    m_tsProgramValue = first;
    // No programs: the table keeps what it held before the call.
    if (first == 0) return 0;
    // Only as many programs as the table holds are asked for.
    std::vector<std::uint32_t> ids(std::min<std::uint32_t>(programCount, kMaxPrograms));
    std::uint32_t idCount = 0;
    CallOperation(programs.get(), 7, std::uint32_t(ids.size()), ids.data(), &idCount);
    // The reported count is cut to the size of the vector, so ids[p] below stays in range.
    idCount = std::min<std::uint32_t>(idCount, std::uint32_t(ids.size()));

    m_streamCount = 0;
    for (std::uint32_t p = 0; p < idCount && m_streamCount < kMaxPrograms; ++p) {
        std::uint32_t streamCount = 0;
        std::uint32_t unused = 0;
        CallOperation(programs.get(), 3, &streamCount, &unused, ids[p], 1);
        // At least one record is allocated, because the program id is passed in through records[0]
        // even when the program reports no streams.
        std::vector<TsStreamRecord> records(std::max<std::uint32_t>(streamCount, 1));
        records[0].programId = ids[p];
        std::uint32_t filled = 0;
        CallOperation(programs.get(), 4, streamCount, records.data(), &filled, 1);

        const int index = m_streamCount++;
        TsProgramEntry& entry = m_streams[std::size_t(index)];
        // Clears the counts and records a former call may have left in this slot.
        entry = TsProgramEntry{};
        entry.programId = ids[p];
        // The full list is fetched but only the first kMaxProgramStreams records are kept: with 25
        // streams, 25 are read and 20 stored.
        entry.streamCount = std::min<std::uint32_t>(streamCount, kMaxProgramStreams);
        std::copy_n(records.begin(), entry.streamCount, entry.streams.begin());
        if (entry.streamCount == 0 || IsUncountedProgram(entry.streams[0].kind)) continue;
        bool media = false;
        for (std::uint32_t k = 0; k < entry.streamCount; ++k) {
            const TsStreamRecord& stream = entry.streams[k];
            bool counted = true;
            if (IsVideoKind(stream.kind)) {
                media = true;
            } else if (IsAudioKind(stream.kind)) {
                // audioCount before the increment is the index among this program's audio streams.
                // For video, audio and a default second audio stream, m_curAudio becomes 1. A
                // later default overwrites an earlier one.
                if (stream.isDefault) m_curAudio = int(entry.audioCount);
                ++entry.audioCount;
                media = true;
            } else if (IsSubtitleKind(stream.kind)) {
                ++entry.subtitleCount;
            } else if (stream.kind == kOtherKind) {
                ++entry.otherCount;
            } else {
                counted = false;
            }
            // A default stream of an unlisted kind does not select its program. If several
            // programs qualify, the last one stays current.
            if (counted && stream.isDefault) m_curProgram = index;
        }
        // A program with subtitles alone keeps its counts but is not valid.
        entry.valid = media ? 1 : 0;
    }
    return 0;
}

}  // namespace player
