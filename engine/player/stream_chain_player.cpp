/*
 * Builds the filter graph for a network stream, choosing its filters by the subtype in the stream
 * information. RenderSource drives the work: PlaceContainer adds decoders and a splitter,
 * ConnectSplitter joins the splitter to the source, PlaceDv inserts the DV filters for AVI, and
 * then video, audio and leftover pins are rendered from the last splitter in line. The order
 * matters, since later steps connect filters that earlier ones put into the graph. m_sourceClsid
 * tells the stream reading which splitter to look up afterwards, and m_lastError keeps a fault
 * raised while video or audio was being connected.
 */
#include "engine/player/stream_chain_player.h"

#include "engine/engine_helpers.h"
#include "engine/player/decoder_placement.h"
#include "pixelmap/graph_utilities.h"
#include "platform/dshow/filter_base.h"
#include "platform/dshow/media.h"
#include "platform/ingestor/ingestor.h"

namespace player {
namespace {

using namespace dshow;

namespace chain {
constexpr GUID LpcmParser = Guid("3D0BEBE6-8438-4C7A-BA0E-0669C9CB807D");
constexpr GUID DvrMsSplitter = Guid("81719985-2940-4577-928E-B3C08E11B4D6");
constexpr GUID LpcmFormat = Guid("72A2DBFF-FE66-4FB8-AA96-787B20640694");
}  // namespace chain

// A stream not seekable and at most this many pixels is shown through the plain video renderer.
constexpr int kPlainRendererPixels = 640 * 480;

}  // namespace

HRESULT CStreamChainPlayer::AddPreferredDecoders()
{
    // The limit is inclusive: 640x480 gives 307200 pixels and qualifies, while 720x480 gives
    // 345600 and keeps the preference already set.
    if (m_info.notSeekable && int(m_info.width) * int(m_info.height) <= kPlainRendererPixels) {
        m_rendererPreference = 0;
    }
    return 1;
}

HRESULT CStreamChainPlayer::PlaceMpeg(ComPtr<IBaseFilter>* splitter)
{
    IGraphBuilder* graph = m_graph.get();
    // The decoders go in before any splitter, because RenderStream tries filters already in the
    // graph before it looks for registered ones.
    PlaceAudioDecoders(*this, m_flag23, m_playFlags, true);
    PlaceVideoDecoder(*this, m_playFlags);
    if (m_hwDecoderPreferred) AddBroadcomDecoder(nullptr);
    if (Succeeded(AddFilterByClsid(clsid::TsDemultiplexer, u"Veltrane Mpeg Demux", graph, splitter->put()))) {
        return S_OK;
    }
    if (Failed(AddFilterByClsid(clsid::MpegSplitter, u"Mpeg Splitter", graph, splitter->put()))) {
        return kNoMpegSplitter;
    }
    // Reached only with the fallback splitter. Slot 1 is filled only when slot 0 stays null; slot
    // 2 belongs to RenderSource, which fills it after the splitter is connected.
    if (m_playFlags & 1) {
        m_splitterPosition[0] = QueryNumbered(splitter->get(), iid::SplitterPositionA);
        if (!m_splitterPosition[0]) m_splitterPosition[1] = QueryNumbered(splitter->get(), iid::SplitterPositionB);
    }
    return S_OK;
}

HRESULT CStreamChainPlayer::PlaceContainer(ComPtr<IBaseFilter>* splitter)
{
    IGraphBuilder* graph = m_graph.get();
    // S_OK as `missing` means that the container has no failure code of its own, so the caller
    // gets the code of the failed call instead.
    const auto addSplitter = [&](const GUID& id, const char16_t* name, HRESULT missing) {
        const HRESULT hr = AddFilterByClsid(id, name, graph, splitter->put());
        if (Failed(hr)) return missing == S_OK ? hr : missing;
        return hr;
    };
    switch (m_info.subType) {
    case 1:
        return addSplitter(CLSID_WAVEParser, u"Wave Parser", kNoWaveParser);
    case 2:
        if (CheckWMVCoreVersion() >= 0) {
            return addSplitter(clsid::WmvAsfSplitter, u"Veltrane WMV/ASF Splitter", kNoMpegAudioSplitter);
        }
        PlaceMp3Decoder(*this, u"MPEG Layer-3 Decoder");
        return addSplitter(CLSID_MPEG1Splitter, u"Mpeg Splitter", kNoMpegAudioSplitter);
    case 3:
    case 258:
        return addSplitter(clsid::WmvAsfSplitter, u"Veltrane WMV/ASF Splitter", S_OK);
    case 7: {
        const HRESULT hr = addSplitter(chain::LpcmParser, u"LPCM Parse", kNoLpcmParser);
        const win::WAVEFORMATEX& format = m_info.waveFormat;
        // The parser is given the announced format only when channels and sample rate are both
        // positive; otherwise it keeps its own settings.
        if (Succeeded(hr) && format.nChannels > 0 && format.nSamplesPerSec > 0) {
            QueryAndCall(splitter->get(), chain::LpcmFormat, 3, &format);
        }
        return hr;
    }
    case 256: {
        // The splitter's result is kept while the decoders are placed, because it alone decides
        // whether the AVI case succeeds; a decoder that cannot be added does not end rendering.
        const HRESULT hr = addSplitter(CLSID_AviSplitter, u"AviSplitter Splitter", S_OK);
        if (HasMjpgRdcMarkers(m_path.c_str()) == 1) {
            ComPtr<IBaseFilter> codec;
            GetCompressorByName(1, u"PICVideo MJPEG Compressor", codec.put());
            if (codec && Succeeded(hr)) graph->AddFilter(codec.get(), nullptr);
        } else {
            PlaceVideoDecoder(*this, m_playFlags);
        }
        if (m_hwDecoderPreferred) AddBroadcomDecoder(nullptr);
        return hr;
    }
    case 257:
    case 300:
        return PlaceMpeg(splitter);
    case 262:
        AddPostAudioDecoder();
        AddFilterByClsid(clsid::DecoderOutput, kMpegVideoDecoderName, graph, nullptr);
        if (m_hwDecoderPreferred) AddBroadcomDecoder(nullptr);
        return addSplitter(chain::DvrMsSplitter, u"DVRMS Splitter", kNoDvrMsSplitter);
    case 304:
        AddPostAudioDecoder();
        return addSplitter(clsid::Mp4Splitter, u"Veltrane MP4 Splitter", kNoMpegSplitter);
    default:
        return E_FAIL;
    }
}

HRESULT CStreamChainPlayer::ConnectSplitter(IBaseFilter* source, ICaptureGraphBuilder2* builder,
                                            ComPtr<IBaseFilter>* splitter)
{
    // Reads *splitter at each call, so the second try below connects the replacement and not the
    // first splitter.
    const auto connect = [&] {
        try {
            return builder->RenderStream(nullptr, nullptr, source, nullptr, splitter->get());
        } catch (...) {
            return E_FAIL;
        }
    };
    HRESULT hr = connect();
    if (Failed(hr) && m_info.subType == 2) {
        // The first splitter stays in the graph; the MPEG-1 splitter gets a second try.
        splitter->reset();
        if (Succeeded(AddFilterByClsid(CLSID_MPEG1Splitter, u"Mpeg Splitter", m_graph.get(), splitter->put()))) {
            hr = connect();
        }
    }
    // Any failure becomes kCannotRender, and success codes other than S_OK, such as a partial
    // render, are folded into S_OK.
    return Failed(hr) ? kCannotRender : S_OK;
}

HRESULT CStreamChainPlayer::PlaceDv(ICaptureGraphBuilder2* builder, IBaseFilter* aviSplitter,
                                    ComPtr<IBaseFilter>* dvSplitter, ComPtr<IBaseFilter>* dvDecoder)
{
    // Without DV both output pointers stay null, and RenderSource goes on from the AVI splitter as
    // for any other AVI.
    const int kind = DvKindOf(aviSplitter);
    if (kind == 0) return S_OK;
    const int resolution = (m_playFlags & 0x2) ? kDvHalfResolution : kDvFullResolution;
    AddFilterByClsid(CLSID_DVVideoCodec, u"DV Video Codec", m_graph.get(), dvDecoder->put());
    if (kind == kDvVideo) {
        SetDvDecoderResolution(dvDecoder->get(), resolution);
        return S_OK;
    }
    const HRESULT added = AddFilterByClsid(CLSID_DVSplitter, u"DVAVI Splitter", m_graph.get(), dvSplitter->put());
    SetDvDecoderResolution(dvDecoder->get(), resolution);
    // The filter pointer decides here, not the result of the connection, which is ignored along
    // with any fault. A DV splitter left unconnected shows up later, when RenderVideo renders from
    // it. The source class moves to the DV splitter so that codec names are read from its outputs
    // and not from the interleaved pin.
    if (*dvSplitter) {
        try {
            builder->RenderStream(nullptr, &MEDIATYPE_Interleaved, aviSplitter, nullptr, dvSplitter->get());
        } catch (...) {
        }
        m_sourceClsid = CLSID_DVSplitter;
        return S_OK;
    }
    return Failed(added) ? added : E_FAIL;
}

HRESULT CStreamChainPlayer::RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* splitter, IBaseFilter* upstream,
                                        IBaseFilter* dvSplitter, IBaseFilter* dvDecoder)
{
    const GUID* video = &MEDIATYPE_Video;
    HRESULT hr = E_FAIL;
    try {
        bool hardwareInUse = false;
        // The hardware decoder gets the first try, but not behind a DV splitter. If it fails it
        // leaves the graph before the second try, so that RenderStream cannot pick it again. A
        // fault in either try skips the rest and counts as failure.
        if (m_hwDecoderPreferred && !dvSplitter) {
            if (ComPtr<IBaseFilter> hardware = FindFilter(clsid::HardwareDecoder)) {
                hr = UsesOwnRenderer() ? BuildVideoRendererPath(builder, splitter)
                                       : builder->RenderStream(nullptr, video, splitter, hardware.get(),
                                                               m_videoRenderer.get());
                hardwareInUse = Succeeded(hr);
                if (!hardwareInUse) RemoveFilterFromGraph(hardware.get());
            }
        }
        if (!hardwareInUse) {
            hr = UsesOwnRenderer() ? BuildVideoRendererPath(builder, upstream)
                                   : builder->RenderStream(nullptr, video, upstream, dvDecoder, m_videoRenderer.get());
        }
    } catch (...) {
        m_lastError = kVideoFault;
        hr = E_FAIL;
    }
    // An audio container without a picture: the video renderer goes, and so do the loose ends.
    if (Failed(hr) && (m_info.subType == 2 || m_info.subType == 3)) {
        if (m_videoRenderer) DropVideoRenderer();
        DisconnectOutputPins(upstream);
    }
    return hr;
}

HRESULT CStreamChainPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    if (!source || !builder || !m_graph) return E_FAIL;
    ComPtr<IBaseFilter> splitter;
    HRESULT hr = PlaceContainer(&splitter);
    if (Failed(hr)) return hr;
    if (!splitter) return E_FAIL;
    m_sourceClsid = ClassIdOf(splitter.get());
    hr = ConnectSplitter(source, builder, &splitter);
    if (Failed(hr)) return hr;
    // Asked only now because ConnectSplitter may have replaced the splitter.
    if (m_playFlags & 1) m_splitterPosition[2] = QueryNumbered(splitter.get(), iid::DemuxPosition);

    ComPtr<IBaseFilter> dvSplitter;
    ComPtr<IBaseFilter> dvDecoder;
    if (m_info.subType == 256) {
        hr = PlaceDv(builder, splitter.get(), &dvSplitter, &dvDecoder);
        if (Failed(hr)) return hr;
    }
    // For interleaved DV the elementary streams come out of the DV splitter, so everything from
    // here on starts there.
    IBaseFilter* upstream = dvSplitter ? dvSplitter.get() : splitter.get();
    ReadStreamKinds(upstream);
    hr = E_FAIL;
    if (m_videoFound) hr = RenderVideo(builder, splitter.get(), upstream, dvSplitter.get(), dvDecoder.get());
    if (m_audioFound) {
        ComPtr<IBaseFilter> renderer = AddSettingsAudioRenderer();
        // The audio result replaces the video result, so a stream whose picture failed still plays
        // when its sound connects. kAudioFault is turned into E_FAIL after it is recorded, which
        // keeps the steering code away from the caller.
        hr = GuardedRender(builder, nullptr, upstream, nullptr, renderer.get(), kAudioFault);
        if (hr == kAudioFault) {
            m_lastError = kAudioFault;
            hr = E_FAIL;
        }
    }
    // Rendering the remaining free pins can still turn a failure into success, including when
    // neither stream kind was found.
    if (Succeeded(RenderFreeOutputPins(m_graph.get(), upstream))) hr = S_OK;
    return hr;
}

}  // namespace player
