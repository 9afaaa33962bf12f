// Open: the source by media type, the video renderer by preference with its fallbacks, the
// subclass's decoders and rendering, the graph manager's own rendering as the last resort, the
// rendered streams read back and the optional filters spliced in front of the renderers.
#include "engine/player/graph_player.h"
#include "engine/player/play_flags.h"

#include "engine/evr_helper.h"
#include "mediainfo/probelet.h"
#include "mediainfo/property_ids.h"
#include "pixelmap/graph_utilities.h"
#include "platform/dshow/filter_base.h"
#include "platform/dshow/media.h"
#include "platform/dshow/registry.h"
#include "platform/ingestor/ingestor.h"

#include <cmath>
#include <cstring>

namespace player {

using namespace dshow;

namespace {


// Shifts the wanted bit down to position 0 and masks the rest away: flags 0x02000000 with bit 25
// gives 1. `bit` must lie between 0 and 31.
bool Bit(std::uint32_t flags, int bit) { return (flags >> bit) & 1u; }

}  // namespace

// The source class for the stream's media type; all zero lets the graph manager choose.
static GUID ChooseSource(const tagSTREAM_INFORMATION& info, std::uint32_t optionFlags, bool hwDecoderPreferred,
                         bool seekWhileFlagged)
{
    const int type = info.mediaType;
    const int subtype = info.subType;
    // The option moves type 768 to NetSourceB, except for subtype 257, which stays with
    // NetSourceA. Without the option every subtype of 768 gets NetSourceA.
    if (type == 768) {
        return (optionFlags & kOptionSecondNetSource) && subtype != 257 ? clsid::NetSourceB : clsid::NetSourceA;
    }
    if (type == 769) return clsid::NetSourceB;
    if (type == 268) return CLSID_AsyncReader;
    if (type == 274 || type == 262) return clsid::StreamBufferSource;
    // Type 4 is divided by subtype: 200 joins type 264 here and 300 to 302 follow below. Any other
    // subtype of type 4 falls through to the empty class at the end.
    if (type == 264 || (type == 4 && subtype == 200)) return clsid::Mp4Source;
    if (type == 4 && subtype == 300) return CLSID_AsyncReader;
    if (type == 4 && subtype == 301) return clsid::AmrSource;
    if (type == 4 && subtype == 302) return clsid::QcpSource;
    if (type == 3 || type == 258) {
        // The old source needs all three conditions together; if one is missing, the WM ASF reader
        // is taken.
        if (!hwDecoderPreferred && info.notSeekable && seekWhileFlagged) return clsid::OldWindowsMediaSource;
        return CLSID_WMAsfReader;
    }
    return GUID{};
}

// One `hr` carries the whole sequence: once a step fails, the later blocks are skipped and the
// graph is released at the end. The path, the stream information, the flags and the windows are
// read here, so they must be set before the call.
HRESULT CGraphPlayer::Open()
{
    // 1. The flags, the graph and the capture graph builder.
    const std::uint32_t flags = m_playFlags;
    // The number is the length of the fallback chain in AddRendererByPreference: 2 tries VMR7,
    // VMR9 and the plain renderer, 1 starts at VMR9, 0 takes the plain one only. kFlagVmr9First
    // wins when both flags are set.
    m_rendererPreference = (flags & kFlagVmr9First) ? 1 : (flags & kFlagPlainRenderer) ? 0 : 2;
    m_ownRendererAllowed = flags & kFlagOwnRenderer;
    m_seekWhileFlagged = flags & kFlagSeekWhileFlagged;
    m_windowedRenderer = flags & kFlagWindowedRenderer;
    m_mixStreams = (flags & kFlagMixStreams) >> 14;
    m_hwDecoderPreferred = flags & kFlagHwDecoder;
    m_flag23 = Bit(flags, 23);
    m_failMovFallback = Bit(flags, 25);
    m_flag26 = Bit(flags, 26);
    m_failMp4Fallback = Bit(flags, 27);
    m_flag29 = Bit(flags, 29);
    m_flag30 = Bit(flags, 30);
    m_flag31 = Bit(flags, 31);

    ComPtr<ICaptureGraphBuilder2> builder = CreateInstance<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    m_graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    ComPtr<IBaseFilter> source;
    // Ties the builder to this graph, so that its later RenderStream calls connect filters here.
    // If either object could not be created, E_FAIL skips all the following steps.
    HRESULT hr = builder && m_graph ? builder->SetFiltergraph(m_graph.get()) : E_FAIL;

    // 2. A path longer than the building buffer is refused rather than cut to another name.
    if (Succeeded(hr) && m_path.size() > kMaxGraphPath) hr = kPathTooLong;
    // Points into m_path, so m_path must not change while Open runs.
    const char16_t* path = m_path.c_str();

    // 3. The source.
    if (Succeeded(hr)) {
        // This splitter is only an offer: the graph manager tries filters already in the graph
        // when it connects pins. Its result is ignored, because opening can go on without it.
        if (m_info.mediaType == 2 && m_info.subType == 402 && CheckWMVCoreVersion() == S_OK) {
            AddFilterByClsid(clsid::WmvAsfSplitter, u"Veltrane WMV/ASF Splitter", m_graph.get(), nullptr);
        }
        // Without a class of its own the file gets the plain file source (AddSourceFilter).
        m_sourceClsid = ChooseSource(m_info, m_optionFlags, m_hwDecoderPreferred, m_seekWhileFlagged);
        // The result is kept apart from `hr`, since a failure here need not end the opening.
        const HRESULT added = AddSourceFilter(path, m_graph.get(), &m_sourceClsid, source.put());
        const bool network = m_sourceClsid == clsid::NetSourceA || m_sourceClsid == clsid::NetSourceB;
        // Only a network source makes the failure final, and the caller then gets the specific
        // code, such as kNetSourceMissing. A failed file source leaves `hr` successful and leads
        // to RenderByGraph below.
        if (Failed(added) && network) hr = added;
        if (Failed(added) || !source) m_sourceClsid = GUID{};  // a missing file source: the graph chooses
    }
    // 4. The video renderer, for every type that can carry video.
    if (Succeeded(hr) && m_info.mediaType != 3 && m_info.mediaType != 1 && m_info.mediaType != 1027) {
        // The result is ignored: without a renderer of ours, the rendering steps may still bring
        // in one.
        AddVideoRenderer();
    }
    // 5. The subclass's decoders.
    if (Succeeded(hr)) {
        // Decoders must be in the graph before rendering, so that the connection process can pick
        // them. The options come second because ConfigureDecoderOptions looks for a decoder that
        // is already placed.
        AddPreferredDecoders();
        ConfigureDecoderOptions();
    }
    // 6 and 7. Rendering.
    if (Succeeded(hr)) {
        if (!source) {
            hr = RenderByGraph(path, builder.get());
        } else {
            hr = RenderSource(source.get(), builder.get());
            const int type = m_info.mediaType;
            // For these media the first failure stands. Types 768, 769 and 270 and subtype 204
            // never retry; 264 is excluded only with flag bit 27, and 259 and 1026 only with bit
            // 25. So type 264 with bit 27 clear still goes through the fallbacks.
            const bool noFallback = type == 768 || type == 769 || m_info.subType == 204 ||
                                    (type == 264 && m_failMp4Fallback) ||
                                    ((type == 259 || type == 1026) && m_failMovFallback) || type == 270;
            if (Failed(hr) && !noFallback) {
                m_sourceClsid = GUID{};
                // The first retry keeps the source filter that is already loaded; only when this
                // fails too is the source given up.
                hr = RenderToExistingRenderers(m_graph.get(), source.get());
                if (Failed(hr)) {
                    // The source leaves the graph before RenderFile runs, since RenderFile adds a
                    // source of its own for the same path and the old one would stay beside it.
                    RemoveFilterFromGraph(source.get());
                    source.reset();
                    hr = RenderByGraph(path, builder.get());
                }
            }
        }
    }
    // 8. The broadcast audio decoder gives stereo.
    if (Succeeded(hr)) RewireAudioTypeDecoder();
    // 9 and 10. The graph's interfaces and what it will really play.
    if (Succeeded(hr)) {
        // These are further interfaces of the same graph object, taken only once rendering has
        // succeeded. ReleaseGraph has to drop them along with m_graph.
        m_events = m_graph.as<IMediaEventEx>();
        m_control = m_graph.as<IMediaControl>();
        m_seeking = m_graph.as<IMediaSeeking>();
        ReadSourceStreams();
        const HRESULT rendered = ReadRenderedStreams();
        // Failing to read the rendered streams fails the whole opening, although the graph was
        // built; the release at the end then takes it down.
        if (Failed(rendered)) hr = rendered;
    }
    // 11. Processing filters in front of the renderers; their failures do not count.
    if (Succeeded(hr)) {
        SetDecoderOutputOptions(2, 4);
        ApplyDeinterlaceFlag();
        // The splices work on connections that already exist, which is why they come after
        // rendering and not with the decoders.
        SpliceDeinterlace(builder.get());
        SpliceAudioDecoder(builder.get());
        SpliceVideoEffect(builder.get());
        if (!(flags & kFlagSkipSnapshot)) SpliceSnapshotFilter(builder.get());
        SpliceSubtitleFilter(builder.get());
        ComPtr<IBaseFilter> renderer;
        if (Failed(FindVideoRenderer(renderer.put())) || !renderer) m_videoShown = 0;
        // 12 and 13. The renderers' windows, the position and the events.
        AttachRendererWindows();
        // The owner window is set before the position, because the coordinates of an owned video
        // window are relative to its owner.
        UpdateVideoPosition();
        SetNotifyWindow(m_notifyWindow);
        // 15. A 240 frames-per-second clip is shown eight times slower, without sound.
        if (m_slowMotion && m_info.slowMotion == 0) {
            // The rate falls from about 240 to 240 / 8 = 30, so the playing time grows by the same
            // factor: a duration of 5000 becomes 40000. A clip whose m_info.slowMotion is already
            // non-zero keeps its values.
            m_info.videoDuration *= 8;
            m_info.frameCount *= 8;
            m_info.audioDuration = 0;
            m_info.frameRate = 30.0;
        }
    }
    // 16. The end.
    if (Failed(hr)) ReleaseGraph();
    return hr;
}

// The broadcast audio decoder, when the graph placed it, is told to mix its sound down to stereo and
// its output is connected again, so that what follows it gets the stereo format.
void CGraphPlayer::RewireAudioTypeDecoder()
{
    const ComPtr<IBaseFilter> decoder = FindFilter(clsid::AudioTypeDecoder);
    if (!decoder) return;
    for (const ComPtr<IPin>& output : PinsOf(decoder.get())) {
        ComPtr<IPin> peer;
        // Inputs and unconnected outputs are passed over. ConnectedTo also gives the peer pin,
        // which is needed for the two-sided disconnect.
        if (DirectionOf(output.get()) != PINDIR_OUTPUT || Failed(output->ConnectedTo(peer.put())) || !peer) continue;
        // The graph's Disconnect breaks only the side it is given, so both pins need a call before
        // the output can be connected again.
        m_graph->Disconnect(peer.get());
        m_graph->Disconnect(output.get());
        // Set between disconnecting and rendering, since the format is agreed when pins connect; a
        // change made later would not reach the filters that follow.
        if (const ComPtr<ICodecAPI> codec = decoder.as<ICodecAPI>()) codec->SetValue(kCodecSoundOutput, kSoundOutputStereo);
        m_graph->Render(output.get());
        // Only the first connected output is rewired, and the loop ends because the graph has just
        // changed.
        return;
    }
}

// Open calls this on any failure, so it must also work when the graph or its interfaces were never
// obtained. The interfaces taken from the graph go first, then the graph itself. Afterwards
// m_graph is empty, which SetURLSourceBufferSize tests for.
void CGraphPlayer::ReleaseGraph()
{
    m_seeking.reset();
    m_control.reset();
    m_events.reset();
    m_graph.reset();
    m_videoRenderer.reset();
}

HRESULT CGraphPlayer::RenderByGraph(const char16_t* path, ICaptureGraphBuilder2* builder)
{
    HRESULT hr = E_FAIL;
    try {
        hr = m_graph->RenderFile(path, nullptr);
    } catch (...) {
        hr = E_FAIL;  // a fault inside a filter counts as a failed rendering
    }
    // Every failure becomes kCannotRender, so the original code is lost to the caller. Success
    // codes other than S_OK, such as the one for a partly rendered file, pass through unchanged.
    if (Failed(hr)) return kCannotRender;
    // The result is ignored, so the E_NOTIMPL of the version below does not turn a rendered file
    // into a failure.
    if (m_info.mediaType == 262) CompleteRenderFile(builder);
    return hr;
}

void CGraphPlayer::AttachRendererWindows()
{
    // Without a video window there is nothing to attach to, and the renderers are left as they
    // are.
    if (!m_videoWindow) return;
    if (UsesOwnRenderer()) {
        if (m_ownVideoWindow) {
            m_ownVideoWindow->put_Owner(m_videoWindow);
            m_ownVideoWindow->put_WindowStyle(kChildStyle);
        }
        // With the own renderer the function ends here even if m_ownVideoWindow is empty; the
        // common renderers are not searched.
        return;
    }
    for (const ComPtr<IBaseFilter>& renderer : VideoRenderers()) {
        if (ComPtr<IVideoWindow> window = renderer.as<IVideoWindow>()) {
            window->put_Owner(m_videoWindow);
            window->put_WindowStyle(kChildVisibleStyle);
        } else {
            // A renderer without IVideoWindow cannot be given an owner, so the window is handed
            // over through the EVR helper.
            EvrSetVideoWindow(renderer.get(), m_videoWindow);
        }
    }
}

int CGraphPlayer::ConfigureDecoderOptions()
{
    if (m_optionFlags & kOptionDecoderOptions) {
        if (ComPtr<IBaseFilter> decoder = FindFilter(clsid::VideoDecoder)) {
            QueryAndCall(decoder.get(), iid::DecoderOptions, 3, 1);
        }
    }
    // The answer is 1 whether or not a decoder was found and set, so it says nothing about
    // success.
    return 1;
}

HRESULT CGraphPlayer::CompleteRenderFile(ICaptureGraphBuilder2*) { return E_NOTIMPL; }

HRESULT CGraphPlayer::CheckVideoConnected()
{
    ComPtr<IBaseFilter> renderer;
    if (Failed(FindVideoRenderer(renderer.put())) || !renderer) return E_FAIL;
    ComPtr<IEnumPins> pins;
    if (Failed(renderer->EnumPins(pins.put()))) return E_FAIL;
    for (ComPtr<IPin> pin; pins->Next(1, pin.put(), nullptr) == S_OK;) {
        // Starts as output, so that a pin whose direction cannot be read is skipped instead of
        // being taken for an input.
        PIN_DIRECTION direction = PINDIR_OUTPUT;
        pin->QueryDirection(&direction);
        MediaType type;
        if (direction != PINDIR_INPUT) continue;
        // This fails on an unconnected pin, so success together with the video major type proves
        // that video really arrives at the renderer.
        const HRESULT hr = pin->ConnectionMediaType(&type);
        if (Succeeded(hr) && type.majortype == MEDIATYPE_Video) return hr;
    }
    return E_FAIL;
}

HRESULT CGraphPlayer::SetURLSourceBufferSize(Word value)
{
    if (!m_graph) return E_FAIL;
    // Only NetSourceA is looked up. For files and for NetSourceB the answer is E_FAIL, as it is
    // before a graph exists.
    ComPtr<IBaseFilter> source = FindFilter(clsid::NetSourceA);
    if (!source) return E_FAIL;
    return QueryAndCall(source.get(), iid::NetSourceAControl, 5, value);
}

// --- the video renderer ---------------------------------------------------------------------------

HRESULT CGraphPlayer::AddVideoRenderer()
{
    const int type = m_info.mediaType;
    const int subtype = m_info.subType;
    // For type 257 the accepted subtypes are 100, 101 and 103 to 105, so 102 goes to the common
    // renderers. Type 769 qualifies with any subtype.
    const bool ownMedia = (type == 256 && subtype == 5) ||
                          (type == 257 && (subtype == 100 || subtype == 101 || (subtype >= 103 && subtype <= 105))) ||
                          type == 769;
    if (m_ownRendererAllowed && ownMedia) {
        // Starting from E_FAIL sends the call straight to the VMR variant when the EVR flag is not
        // set; with the flag, that variant is the fallback.
        HRESULT hr = E_FAIL;
        if (m_playFlags & kFlagEvr) {
            hr = AddFilterByClsid(clsid::OwnRendererEvr, u"Veltrane Video Render EVR", m_graph.get(),
                                  m_videoRenderer.put());
        }
        if (Failed(hr)) {
            hr = AddFilterByClsid(clsid::OwnRendererVmr, u"Veltrane Video Render VMR", m_graph.get(),
                                  m_videoRenderer.put());
        }
        if (Succeeded(hr)) return hr;
    }
    if (m_playFlags & kFlagEvr) {
        const HRESULT hr = EvrAddToGraph(m_graph.get(), u"Enhanced Video Renderer", m_videoRenderer.put());
        if (Succeeded(hr) && m_videoRenderer) {
            // The number of streams is set now, while the renderer's pins are still unconnected.
            if (m_mixStreams) EvrSetNumberOfStreams(m_videoRenderer.get(), 2);
            return hr;
        }
    }
    return AddRendererByPreference();
}

HRESULT CGraphPlayer::AddRendererByPreference()
{
    // The initial E_FAIL drives the chain. Preference 2 tries VMR7, goes on to VMR9 if that fails,
    // and then to the plain renderer; preference 0 skips both tests and reaches the plain renderer
    // directly.
    HRESULT hr = E_FAIL;
    if (m_rendererPreference == 2) hr = AddVmr7Renderer(m_videoRenderer.put());
    if (Failed(hr) && m_rendererPreference >= 1) hr = AddVmr9Renderer(m_videoRenderer.put());
    if (Failed(hr)) {
        hr = AddFilterByClsid(CLSID_VideoRenderer, u"Video Render", m_graph.get(), m_videoRenderer.put());
    }
    return hr;
}

HRESULT CGraphPlayer::AddVmr7Renderer(IBaseFilter** out)
{
    ComPtr<IBaseFilter> renderer;
    const HRESULT hr = AddFilterByClsid(CLSID_VideoMixingRenderer, u"Video Mixing Renderer 7", m_graph.get(),
                                        renderer.put());
    if (Failed(hr)) return hr;
    // The stream count and the rendering mode have to be chosen before the renderer's pins are
    // connected, so they are set right after it is added.
    if (ComPtr<IVMRFilterConfig> config = renderer.as<IVMRFilterConfig>()) {
        if (m_mixStreams) config->SetNumberOfStreams(2);
        if (m_windowedRenderer) {
            config->SetRenderingPrefs(0);
        } else {
            config->SetRenderingMode(VMRMode_Windowless);
            if (ComPtr<IVMRWindowlessControl> windowless = renderer.as<IVMRWindowlessControl>()) {
                windowless->SetVideoClippingWindow(m_videoWindow);
                windowless->SetBorderColor(0);
                // The picture fills the destination rectangle without keeping its proportions,
                // unlike the VMR9 set-up below, which letterboxes.
                windowless->SetAspectRatioMode(VMR_ARMODE_NONE);
            }
        }
    }
    // Hands our reference to the caller. With a null `out` the local pointer releases it, and the
    // graph's own reference keeps the filter alive.
    if (out) *out = renderer.detach();
    return hr;
}

HRESULT CGraphPlayer::AddVmr9Renderer(IBaseFilter** out)
{
    ComPtr<IBaseFilter> renderer;
    const HRESULT hr = AddFilterByClsid(CLSID_VideoMixingRenderer9, u"Video Mixing Renderer 9", m_graph.get(),
                                        renderer.put());
    if (Failed(hr)) return hr;
    if (ComPtr<IVMRFilterConfig9> config = renderer.as<IVMRFilterConfig9>()) {
        if (m_mixStreams) config->SetNumberOfStreams(2);
        if (!m_windowedRenderer) config->SetRenderingMode(VMRMode_Windowless);
        // Unlike with VMR7, the preferences are set in both modes. The windowless mode comes first
        // and the windowless control is used only after it.
        config->SetRenderingPrefs(0);
        if (!m_windowedRenderer) {
            if (ComPtr<IVMRWindowlessControl9> windowless = renderer.as<IVMRWindowlessControl9>()) {
                windowless->SetVideoClippingWindow(m_videoWindow);
                windowless->SetAspectRatioMode(VMR_ARMODE_LETTER_BOX);
            }
        }
    }
    if (out) *out = renderer.detach();
    return hr;
}

// --- sources --------------------------------------------------------------------------------------

HRESULT CGraphPlayer::AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID* source, IBaseFilter** out)
{
    if (!graph || !path || !out) return E_POINTER;
    // The all-zero class from ChooseSource ends here and means the plain file reader.
    if (!source || *source == GUID{}) {
        ComPtr<IBaseFilter> reader;
        if (Succeeded(AddFilterByClsid(CLSID_AsyncReader, u"Source", graph, reader.put()))) {
            ComPtr<IFileSourceFilter> file = reader.as<IFileSourceFilter>();
            const HRESULT hr = file ? file->Load(path, nullptr) : E_NOINTERFACE;
            if (Succeeded(hr)) *out = reader.detach();
            // A failed Load is returned at once. The graph manager's AddSourceFilter below is used
            // only when the reader itself could not be added.
            return hr;
        }
        return graph->AddSourceFilter(path, u"SOURCE", out);
    }
    // The helpers add to m_graph and do not receive `graph`, so the caller has to pass the
    // player's own graph, as Open does.
    if (*source == clsid::NetSourceA) return AddNetSourceA(path, out);
    if (*source == clsid::NetSourceB) return AddNetSourceB(path, out);
    return AddFileSource(path, *source, out);
}

HRESULT CGraphPlayer::AddNetSourceA(const char16_t* path, IBaseFilter** out)
{
    ComPtr<IBaseFilter> source;
    if (Failed(AddFilterByClsid(clsid::NetSourceA, u"URL source", m_graph.get(), source.put()))) return kNetSourceMissing;
    // Tells the source what kind of data the stream holds. A subType not listed below leaves it
    // all zero, and it is passed on in that form.
    GUID subtype{};
    switch (m_info.subType) {
    case 1: subtype = FourCCSubtype(MakeFourCC('W', 'A', 'V', 'E')); break;
    case 2: subtype = Guid("E436EB87-524F-11CE-9F53-0020AF0BA770"); break;  // MPEG-1 audio
    case 3:
    case 258: subtype = Guid("F029FA34-33AB-425A-AFEE-A7789B3F79D3"); break;
    case 7: subtype = Guid("18360A62-EFD3-4F6E-9E28-F85699FDC27C"); break;
    case 256: subtype = Guid("E436EB88-524F-11CE-9F53-0020AF0BA770"); break;  // AVI
    case 262: subtype = Guid("23AE4525-686B-47D0-BD49-9088992D14F3"); break;
    default: break;
    }
    HRESULT hr = QueryAndCall(source.get(), iid::NetSourceAControl, 3, path, &subtype);
    // The control answers with small negative numbers, which are turned into the player's own
    // codes. Other values pass unchanged. All three count as failures, so `out` stays unset and
    // the local reference is released.
    if (hr == -1) hr = kNetSourceRefused1;
    if (hr == -2) hr = kNetSourceRefused2;
    if (hr == -3) hr = kNetSourceRefused3;
    if (Succeeded(hr)) *out = source.detach();
    return hr;
}

HRESULT CGraphPlayer::AddNetSourceB(const char16_t* path, IBaseFilter** out)
{
    ComPtr<IBaseFilter> source;
    if (Failed(AddFilterByClsid(clsid::NetSourceB, u"ZV URL Source", m_graph.get(), source.put()))) return kNetSourceMissing;
    ComPtr<INetSourceControl> control = source.as<INetSourceControl>();
    if (!control) return kNetSourceRefused1;
    if (Failed(control->Open(path, 0, m_streamingCallback, 0))) return kNetSourceRefused1;
    int first = 0;
    int second = 0;
    // With the option, any stream type that can be read is accepted. Without it, only type 264
    // with subtype 200 passes, so 264 with 300 ends in kNetSourceRefused1.
    if (m_optionFlags & kOptionSecondNetSource) {
        control->SetOption(11, 4);
        if (Failed(control->GetStreamType(&first, &second))) return kNetSourceRefused1;
    } else {
        if (Failed(control->GetStreamType(&first, &second)) || first != 264 || second != 200) {
            return kNetSourceRefused1;
        }
        // Three reads ahead are made before streaming starts; their results are not looked at.
        for (int i = 0; i < 3; ++i) control->ReadAhead();
    }
    const HRESULT hr = control->StartStreaming();
    *out = source.detach();
    // The source has been handed over even if StartStreaming failed, so callers must judge by this
    // code. Open does so and treats a failure as final.
    return hr;
}

HRESULT CGraphPlayer::AddFileSource(const char16_t* path, const GUID& id, IBaseFilter** out)
{
    ComPtr<IBaseFilter> source;
    HRESULT hr = AddFilterByClsid(id, u"file source", m_graph.get(), source.put());
    if (Failed(hr)) return hr;
    // Done before Load, so that the splitter already has the slow-motion data when it opens the
    // file.
    if (id == clsid::Mp4Source) ReadSlowMotionData(source.get(), path);
    ComPtr<IFileSourceFilter> file = source.as<IFileSourceFilter>();
    hr = file ? file->Load(path, nullptr) : E_NOINTERFACE;
    if (Failed(hr)) {
        // Takes the unusable source out again, because Open then lets the graph manager render the
        // same path in this graph.
        m_graph->RemoveFilter(source.get());
        return hr;
    }
    *out = source.detach();
    return hr;
}

void CGraphPlayer::ReadSlowMotionData(IBaseFilter* source, const char16_t* path)
{
    if (MFI_HANDLE file = MFI_OpenFile(path)) {
        int type = 0;
        void* data = nullptr;
        int size = 0;
        // The size test comes before the copy, since four bytes are read from `data`. A shorter
        // property counts as absent.
        if (Succeeded(MFI_GetProperty(file, MFI_PROP_AMBA_ATOM, &type, &data, &size)) && data &&
            size >= int(sizeof(std::uint32_t))) {
            std::uint32_t code = 0;
            // Copied bytewise because `data` need not be aligned for a 32-bit read.
            std::memcpy(&code, data, sizeof code);
            if (code != 0) {
                m_slowMotionCode = code;
                if (ComPtr<ISplitterParameters> parameters = QueryAs<ISplitterParameters>(source)) {
                    // The data is handed over while the file handle it came from is still open.
                    parameters->SetParameter(kSplitterSlowMotionData, data);
                }
            }
        }
        MFI_Close(file);
    }
    // Needs a non-zero code and either a rate near 240 or a slow-motion mark in the stream
    // information. A rate of 239.76 differs by 0.24 and counts; 120 counts only with the mark.
    m_slowMotion = m_slowMotionCode != 0 && (std::fabs(m_info.frameRate - 240.0) <= 1.5 || m_info.slowMotion != 0);
}

// --- the own renderer path ------------------------------------------------------------------------

namespace {

// The 60-byte stream set-up record of the own renderer.
struct OwnStreamSetup {
    // Fifteen words of four bytes make the 60 bytes that the constructor also writes into
    // words[0]. Everything it does not set stays zero.
    std::uint32_t words[15] = {};
    OwnStreamSetup(std::uint32_t word7, std::uint32_t word10)
    {
        words[0] = 60;
        words[1] = 14;
        words[7] = word7;
        words[10] = word10;
    }
};
// The record is passed by address to a separate component, so its size must not change unnoticed.
static_assert(sizeof(OwnStreamSetup) == 60);

}  // namespace

HRESULT CGraphPlayer::BuildVideoRendererPath(ICaptureGraphBuilder2* builder, IBaseFilter* source)
{
    if (!builder || !source || !m_videoRenderer) return E_FAIL;
    ComPtr<IBaseFilter> decoder = FindFilter(clsid::VideoDecoder);
    if (!decoder) {
        // Without the video decoder the own renderer is replaced. Clearing m_ownRendererAllowed
        // before AddVideoRenderer matters: otherwise it would choose the own renderer again.
        // RenderStream then connects the source to the new renderer with filters the graph finds.
        RemoveFilterFromGraph(m_videoRenderer.get());
        m_videoRenderer.reset();
        m_ownRendererAllowed = false;
        if (Failed(AddVideoRenderer()) || !m_videoRenderer) return E_FAIL;
        return builder->RenderStream(nullptr, &MEDIATYPE_Video, source, nullptr, m_videoRenderer.get());
    }
    m_ownRenderer = QueryNumbered(m_videoRenderer.get(), iid::OwnRenderer);
    if (!m_ownRenderer) return E_FAIL;
    // The option is a negative one, so it is turned round: set gives 0, clear gives 1. A variable
    // is needed because the operation takes the value by address.
    const std::uint32_t secondary = (m_optionFlags & kOptionNoSecondaryStream) ? 0 : 1;
    CallOperation(m_ownRenderer.get(), 17, &secondary);
    const std::uint32_t one = 1;
    QueryAndCall(m_videoRenderer.get(), iid::OwnRendererSetup, 3, &one);

    // Two calls in a fixed order: the first sets up the stream with its kind, the second fetches
    // its interface. Their codes are not checked; a failure shows as an empty result, which the
    // callers test.
    const auto streamInterface = [&](int stream, int kind, const IID& iid) {
        ComPtr<IUnknown> result;
        CallOperation(m_ownRenderer.get(), 8, stream, kind);
        CallOperation(m_ownRenderer.get(), 10, stream, &iid, result.putVoid());
        return result;
    };
    // The record exists only during the call, so the receiver cannot keep its address.
    const auto setUp = [](IUnknown* stream, std::uint32_t word7, std::uint32_t word10) {
        OwnStreamSetup record(word7, word10);
        QueryAndCall(stream, iid::OwnRendererStream, 9, &record, 1);
    };
    ComPtr<IUnknown> stream0 = streamInterface(0, 2, iid::OwnRendererStream);
    if (stream0) setUp(stream0.get(), 0, 5);
    ComPtr<IUnknown> stream1 = streamInterface(1, 1, iid::OwnRendererStream);
    if (stream1) setUp(stream1.get(), 0, 1);
    // Stream 1 is also a filter of its own, and it is the end point to which the video is
    // connected below.
    ComPtr<IBaseFilter> input = QueryAs<IBaseFilter>(stream1.get());
    ComPtr<IUnknown> stream6 = streamInterface(6, 2, iid::OwnRendererStream);
    ComPtr<IUnknown> stream7 = streamInterface(7, 2, iid::OwnRendererStream);
    m_informationEx = QueryNumbered(stream6.get(), iid::OwnRendererStream);
    m_information = QueryNumbered(stream7.get(), iid::OwnRendererStream);
    if (stream6) setUp(stream6.get(), 1, 6);
    if (stream7) setUp(stream7.get(), 1, 6);
    m_ownVideoWindow = m_videoRenderer.as<IVideoWindow>();
    // Only stream 1 and its filter are required. Streams 0, 6 and 7 may be missing, and each is
    // set up only if it exists.
    if (!stream1 || !input) return E_FAIL;

    QueryAndCall(decoder.get(), iid::DecoderStreamLink, 3, stream1.get(), 0);
    HRESULT hr = E_FAIL;
    // The extra filter takes part only with flag bit 30 and when it is already in the graph.
    ComPtr<IBaseFilter> between = m_flag30 ? FindFilter(clsid::OwnPathFilter) : nullptr;
    if (between) {
        // The path is built in two parts, source through decoder to the extra filter and from
        // there to the input. The second part is tried only when the first one holds.
        hr = builder->RenderStream(nullptr, &MEDIATYPE_Video, source, decoder.get(), between.get());
        if (Succeeded(hr)) hr = builder->RenderStream(nullptr, &MEDIATYPE_Video, between.get(), nullptr, input.get());
    }
    // The direct path serves both when there is no extra filter and when the route through it
    // failed.
    if (!between || Failed(hr)) hr = builder->RenderStream(nullptr, &MEDIATYPE_Video, source, decoder.get(), input.get());
    return hr;
}

CGraphPlayer::NamedClass CGraphPlayer::SettingsAudioRenderer() const
{
    // Bit 31 goes before bit 29: with both set the HD renderer is chosen, and with neither
    // DirectSound.
    if (m_flag31) return {clsid::HdAudioRenderer, u"Veltrane Audio Render"};
    if (m_flag29) return {dshow::CLSID_AudioRender, u"WaveOut Audio Render"};
    return {dshow::CLSID_DSoundRender, u"Audio Render"};
}

ComPtr<IBaseFilter> CGraphPlayer::AddSettingsAudioRenderer()
{
    const NamedClass renderer = SettingsAudioRenderer();
    ComPtr<IBaseFilter> filter;
    // An empty pointer tells the caller that the renderer could not be added. Otherwise the caller
    // gets its own reference beside the graph's.
    if (Failed(AddFilterByClsid(renderer.clsid, renderer.name, m_graph.get(), filter.put()))) return nullptr;
    return filter;
}

}  // namespace player
