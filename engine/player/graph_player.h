// The player that plays a media file or a network stream through a filter graph into its video
// window. Per-format players derive from it and supply AddPreferredDecoders and RenderSource.
#pragma once

#include "engine/player/outside_filters.h"
#include "engine/player/ts_programs.h"
#include "engine/player/window_player.h"

#include <array>
#include <list>
#include <vector>

namespace player {

using dshow::IBaseFilter;
using dshow::ICaptureGraphBuilder2;
using dshow::IGraphBuilder;
using dshow::IPin;

// Called back by the second network source on its own threads.
struct IStreamingCallback : dshow::IUnknown {
    // QueryInterface matches against this id. A source built with another value could not obtain
    // the callback by query.
    static constexpr GUID iid = Guid("6A1F3C52-7B0E-4D51-9E0A-2C4B8D17F3A6");
    using BaseInterface = dshow::IUnknown;
    // An implementation that touches player state must synchronise, because the call doesn't come
    // from the player's thread.
    virtual HRESULT OnStreamingState(int state) = 0;
    virtual HRESULT OnStreamingProgress(std::int64_t available, std::int64_t total) = 0;
};

// Failure codes of the graph player.
inline constexpr HRESULT kCannotRender = static_cast<HRESULT>(0x8F001020u);
// The codes in this group have the top bit set, so Failed() holds for them as it does for system
// codes. Test for a particular one by equality.
inline constexpr HRESULT kNetSourceMissing = static_cast<HRESULT>(0x8F001101u);
inline constexpr HRESULT kSeekRefused = static_cast<HRESULT>(0x8F001102u);
inline constexpr HRESULT kNetSourceRefused1 = static_cast<HRESULT>(0x8F001103u);
inline constexpr HRESULT kNetSourceRefused2 = static_cast<HRESULT>(0x8F001104u);
inline constexpr HRESULT kNetSourceRefused3 = static_cast<HRESULT>(0x8F001105u);
inline constexpr HRESULT kPathTooLong = static_cast<HRESULT>(0x800700CEu);  // the file name is too long

// Window styles given to the renderers' windows: a visible child, and a child the own renderer shows.
inline constexpr long kChildVisibleStyle = 0x56000000;
// This is WS_CHILD, WS_CLIPSIBLINGS and WS_CLIPCHILDREN: 0x40000000 + 0x04000000 + 0x02000000. The
// visible style above adds WS_VISIBLE, 0x10000000, so a window given this one stays hidden until
// it is shown.
inline constexpr long kChildStyle = 0x46000000;

// The path buffer of graph building: 1,039 characters and the terminator.
inline constexpr std::size_t kMaxGraphPath = 1039;

// The class is abstract, and its methods meet in m_graph, which may be null before a graph is
// built or after a failed Open, so the helpers test it. Filters and pins returned through a raw
// out pointer by AddFilterByClsid and FindPin carry a reference that the caller must release; the
// ComPtr results release themselves.
class CGraphPlayer : public CWindowPlayer {
public:
    CGraphPlayer(const PLAY_REQUEST* request, HRESULT* result);
    ~CGraphPlayer() override;

    // --- playback control and position
    int SetNotifyWindow(QObject* window) override;
    int PlayStart() override;
    int PlayPause() override;
    int PlayStop() override;
    // Positions are int milliseconds, so the largest is 2,147,483,647 ms, about 24.8 days.
    int PlaySetPosition(int ms) override;
    int PlayGetCurrPosition() override;
    int SetPlayRange(int startMs, int stopMs) override;
    int PlayCanFrameStep() override;
    int PlaySetFrameStep() override;
    HRESULT GetSpeedRange(double* max, double* min) override;
    int SetPlaySpeed(double rate) override;
    int PlaySetVolume(int volume, int unused) override;
    int PlayHandleEvent(int message, Word wParam, Word lParam) override;

    // --- video output and snapshots
    int UpdateVideoPosition() override;
    win::HGLOBAL PlaySnap(std::uint32_t position) override;
    int PlaySetStrechMode(int mode) override;
    int PlayRepaint(QPainter* painter, const RECT* rect) override;
    void OnDisplayChange() override;
    HRESULT GetVelRenderIVRFVMRInterface(void** out) override;
    HRESULT GetInformationInterface(void** out) override;
    HRESULT GetInformationExInterface(void** out) override;
    HRESULT GetSpecialInterface(int which, IBaseFilter** out) override;
    HRESULT FindVideoRenderer(IBaseFilter** out);
    int RefreshAspect();

    // --- graph building
    HRESULT Open() override;
    HRESULT SetURLSourceBufferSize(Word value) override;
    // Pure, like RenderSource, so neither may be called while this class's constructor or
    // destructor runs: the derived part doesn't exist then.
    virtual HRESULT AddPreferredDecoders() = 0;
    virtual int ConfigureDecoderOptions();
    virtual HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) = 0;
    virtual HRESULT CompleteRenderFile(ICaptureGraphBuilder2* builder);
    virtual HRESULT AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID* source, IBaseFilter** out);
    virtual HRESULT AddVmr7Renderer(IBaseFilter** out);
    virtual HRESULT AddVmr9Renderer(IBaseFilter** out);
    virtual HRESULT BuildVideoRendererPath(ICaptureGraphBuilder2* builder, IBaseFilter* source);
    virtual HRESULT CheckVideoConnected();

    // --- graph helpers
    virtual HRESULT AddFilterByClsid(const GUID& clsid, const char16_t* name, IGraphBuilder* graph, IBaseFilter** out);
    // In this class it fails for any input and leaves the out pointer unwritten, so callers must
    // go by the return code and need another decoder to fall back on.
    virtual HRESULT AddWmfDecoderDmo(const GUID& dmo, const char16_t* kind, IGraphBuilder* graph, IBaseFilter** out);
    // Succeeds when at least one free output pin could be rendered. A filter without a free output
    // pin gives E_FAIL, whereas RenderFreeOutputPins answers 1 in that case.
    virtual HRESULT RenderToExistingRenderers(IGraphBuilder* graph, IBaseFilter* filter);
    // Both possible results are failures, so a caller must treat the resolution as optional.
    virtual HRESULT SetDvDecoderResolution(IBaseFilter* filter, int value);
    // The flags are only ever set to 1, not cleared, so the caller must zero them first. Either
    // pointer may be null when that answer isn't wanted. S_OK doesn't mean that a stream was
    // found.
    virtual HRESULT GetFilterStreamKinds(IBaseFilter* filter, int* audio, int* video);
    // The index starts at 0 and counts only pins of the given direction. When no pin matches, the
    // out pointer is set to null and the result is E_FAIL; a null argument gives E_POINTER.
    virtual HRESULT FindPin(IBaseFilter* filter, dshow::PIN_DIRECTION direction, int index, IPin** out);
    // Returns 1 when there was no free output pin to render. Succeeded() holds for 1 too, so
    // compare the value itself to tell "nothing to do" from "rendered".
    virtual HRESULT RenderFreeOutputPins(IGraphBuilder* graph, IBaseFilter* filter);
    // Works on m_graph rather than on a graph passed in, unlike the adding and rendering helpers.
    // The caller's own reference stays valid, so the filter can be added again.
    virtual HRESULT RemoveFilterFromGraph(IBaseFilter* filter);
    // Leaves the input side connected, so the part of the graph below the filter can be rebuilt
    // while its source stays attached. It returns S_OK even when nothing was connected.
    virtual HRESULT DisconnectOutputPins(IBaseFilter* filter);
    virtual HRESULT SaveGraphFile(IGraphBuilder* graph, const char16_t* path);
    // Does nothing and answers 0 unless a derived class overrides it.
    virtual int Reserved109() { return 0; }
    virtual int Reserved120() { return 0; }
    HRESULT AddBroadcomDecoder(IBaseFilter** out);
    // Handles a limited number of filters per call and returns 1, not a failure code, when there
    // is no graph. Call it only after the wanted connections are made, because a filter added but
    // not yet connected is removed as well.
    HRESULT RemoveUnconnectedFilters();

    // --- processing settings
    HRESULT SetDeinterlaceParam(Word a, Word b) override;
    int GetDVDAudioDecState() override;
    HRESULT GetDMOEnable(Word a, Word b, Word c) override;
    HRESULT SetDMOEnable(Word a, Word b, Word c) override;
    HRESULT GetDSPParamter(int* count, Word a, Word b) override;
    // The array is taken by reference with its length in the type, so an array of any other length
    // doesn't compile. The count travels separately and isn't tied to that length by the compiler;
    // the other setters with array parameters work the same way.
    HRESULT SetDSPParamter(int count, const Word (&values)[22]) override;
    HRESULT GetOwnerSurroundPara(int* count, Word a) override;
    HRESULT SetOwnerSurroundPara(int count, const Word (&values)[9]) override;
    HRESULT GetSRSSurroundTXPara(int* record, std::uint32_t mask) override;
    HRESULT SetSRSSurroundTXPara(int count, const Word (&values)[7], std::uint32_t mask) override;
    HRESULT GetOwnerChannelsPara(int* count, Word a, Word b) override;
    HRESULT SetOwnerChannelsPara(int count, const Word (&values)[24]) override;
    HRESULT GetAudioOutputMode(int* out) override;
    HRESULT SetAudioOutputMode(int mode) override;
    HRESULT SetTimeStretchEnable(int enable) override;
    HRESULT SetTimeStretchDegree(double degree) override;
    HRESULT SetDuMode(int value) override;
    HRESULT GetDuMode(int* out) override;
    HRESULT SetVideoEffect(Word a, Word b, Word c, Word d) override;
    HRESULT GetVideoEffect(Word a, Word b) override;
    HRESULT SetAutoEnhanceEnable(Word a) override;
    HRESULT GetAutoEnhanceEnable(int* out) override;
    HRESULT GetVideoEffectOriginalDib(Word a) override;
    HRESULT SetMirrorXEnable(Word a) override;
    HRESULT GetMirrorXEnable(int* out) override;
    HRESULT IsSupportVideoEffect() override;
    HRESULT ZVGetProcAmpEnabled() override;
    HRESULT ZVSetProcAmpEnabled(Word a) override;
    HRESULT ZVGetProcAmpControlRange(Word a) override;
    HRESULT ZVGetProcAmpControl(Word a) override;
    HRESULT ZVSetProcAmpControl(Word a) override;
    HRESULT GetZVVIDInterface(IBaseFilter** out) override;
    HRESULT GetAutoEnhanceEnabled() override;
    HRESULT SetAutoEnhanceEnabled(Word a) override;
    HRESULT GetAutoEnhanceMode(Word a) override;
    HRESULT SetAutoEnhanceMode(Word a) override;
    HRESULT GetAutoEnhanceControlRange(Word a) override;
    HRESULT GetAutoEnhanceControl(Word a) override;
    HRESULT SetAutoEnhanceControl(Word a) override;
    HRESULT GetZvAudioInterface(IBaseFilter** out) override;
    HRESULT IsSupportAudioEffect() override;
    HRESULT SetEqualizer(Word a) override;
    HRESULT GetEqualizer(Word a) override;
    HRESULT SetEquLevels(Word a) override;
    virtual HRESULT ConfigureFilterOption(IBaseFilter* filter, int value);
    virtual HRESULT SetDecoderOutputOptions(int a, int b);
    virtual HRESULT SetDeinterlaceMode(int a, int b);
    virtual HRESULT ApplyDeinterlaceFlag();
    virtual HRESULT SetDecoderOption(IBaseFilter* decoder, int on);

    // --- programs, streams and subtitles
    HRESULT GetTSStreamsCount(int* streams, int* programs, int index, Word unused) override;
    HRESULT GetTSStreamsInfo(TsProgramInfo** out, int* count) override;
    HRESULT GetCurPragram(int* out) override;
    HRESULT SetCurPragram(int position) override;
    HRESULT SetCurAudioStream(int index) override;
    HRESULT SetCurVideoStream(int index) override;
    HRESULT GetTmSplitterInterface(IBaseFilter** out) override;
    HRESULT SetSubtitleEnable(int enable) override;
    HRESULT SetCurSubtitle(int index) override;
    HRESULT GetZvSubtitleFilterInterface(IBaseFilter** out) override;

    // --- stream information and filter splices
    static int CodecNameForSubtype(const GUID* subtype, char16_t* text);
    void ReadSourceStreams();
    HRESULT ReadRenderedStreams();
    void FindDecoders(IBaseFilter** audio, IBaseFilter** video);
    int ReadInputCodecNames(IBaseFilter* filter);
    // The audio and video codec names (and the MPEG-1 subtype) that one media type tells.
    void NoteCodecNames(const dshow::MediaType& type);
    int ReadOutputFormats(IBaseFilter* filter);
    HRESULT SpliceDeinterlace(ICaptureGraphBuilder2* builder);
    HRESULT SpliceAudioDecoder(ICaptureGraphBuilder2* builder);
    HRESULT SpliceVideoEffect(ICaptureGraphBuilder2* builder);
    HRESULT SpliceSnapshotFilter(ICaptureGraphBuilder2* builder);
    HRESULT SpliceSubtitleFilter(ICaptureGraphBuilder2* builder);

    // Read access for the per-format players and tests.
    IGraphBuilder* graph() const { return m_graph.get(); }
    // This refers to the player's own record: it shows later changes and must not be used after
    // the player is destroyed. The pointer from graph() is likewise lent, without a reference for
    // the caller.
    const tagSTREAM_INFORMATION& streamInfo() const { return m_info; }

protected:
    // A filter class with the friendly name it is added under.
    struct NamedClass {
        GUID clsid;
        // Only the pointer is stored, so the text must outlive this struct, as a string literal
        // does.
        const char16_t* name;
    };
    // The one audio renderer the settings choose: the own one (play flag 31), else WaveOut (29), else
    // DirectSound.
    NamedClass SettingsAudioRenderer() const;
    // That renderer, added to the graph; null when it cannot be created or added.
    ComPtr<IBaseFilter> AddSettingsAudioRenderer();

    // Only declared here, which is enough for Splice to take it by reference. Code that creates or
    // reads a rule needs the full definition first.
    struct SpliceRule;
    HRESULT Splice(const SpliceRule& rule, ICaptureGraphBuilder2* builder);
    HRESULT AddVideoRenderer();
    HRESULT AddRendererByPreference();
    HRESULT AddNetSourceA(const char16_t* path, IBaseFilter** out);
    HRESULT AddNetSourceB(const char16_t* path, IBaseFilter** out);
    HRESULT AddFileSource(const char16_t* path, const GUID& source, IBaseFilter** out);
    void ReadSlowMotionData(IBaseFilter* source, const char16_t* path);
    HRESULT RenderByGraph(const char16_t* path, ICaptureGraphBuilder2* builder);
    void RewireAudioTypeDecoder();
    void AttachRendererWindows();
    void ReleaseGraph();
    ComPtr<IBaseFilter> FindFilter(const GUID& clsid) const;
    ComPtr<IBaseFilter> FindAudioPostDecoder() const;
    std::vector<ComPtr<IBaseFilter>> VideoRenderers() const;
    // The graph is searched on each call and nothing is cached, so the answer follows filters
    // being added and removed. Without a graph it is false.
    bool HasFilter(const GUID& clsid) const { return bool(FindFilter(clsid)); }
    // There is no separate flag: holding m_ownRenderer is what selects the own renderer's window
    // over the graph's. Resetting that member early therefore changes which window teardown
    // detaches.
    bool UsesOwnRenderer() const { return bool(m_ownRenderer); }
    bool EvrExistsInGraph() const;
    void PostAspectChange();
    void SetWindowlessDestination(const RECT& destination);
    // Programs
    int ValidProgramCount() const;
    int ValidProgramIndex(int position) const;
    HRESULT SwitchProgram(int entry, bool on);
    void SwitchStreams(bool audio, int index, bool on);
    void MapOnPin(IBaseFilter* demux, bool byPid, const char16_t* pinName, const TsStreamRecord& stream, int content,
                  bool on);
    bool DemuxMapsByPid(IBaseFilter* demux) const;
    const char16_t* SubtitlePinName(IBaseFilter* demux) const;
    // The audio (or subtitle) streams of the current program; 0 while none is current.
    int CurrentProgramStreams(bool audio) const;
    HRESULT SelectStream(bool audio, int index);

    // A raw pointer that owns one reference, taken in the constructor and given back in the
    // destructor. Code that passes it on must not release that reference.
    IStreamingCallback* m_streamingCallback = nullptr;

    // IMediaSeeking counts in units of 100 nanoseconds by default, while the position methods take
    // milliseconds: 1,500 ms is 15,000,000 units.
    ComPtr<dshow::IMediaSeeking> m_seeking;
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IBaseFilter> m_videoRenderer;
    // The three slots are filled and released independently, so one may be empty while another is
    // set; test each before use.
    std::array<ComPtr<INumberedOperations>, 3> m_splitterPosition{};
    int m_rendererPreference = 2;
    bool m_ownRendererAllowed = false;
    bool m_audioFound = false;
    bool m_videoFound = false;
    bool m_seekWhileFlagged = false;
    HRESULT m_lastError = 0;
    GUID m_sourceClsid{};
    bool m_flag23 = false;
    bool m_flag26 = false;
    bool m_failMp4Fallback = false;
    bool m_failMovFallback = false;
    bool m_flag29 = false;
    bool m_flag31 = false;
    std::uint32_t m_slowMotionCode = 0;
    bool m_slowMotion = false;
    std::uint32_t m_tsProgramValue = 0;
    int m_streamCount = 0;
    // Starts with kMaxPrograms default entries, so size() doesn't tell how many programs were
    // found. The vector is written out in full because a member initialiser can't use bare
    // parentheses, and braces could be read as a list of elements.
    std::vector<TsProgramEntry> m_streams = std::vector<TsProgramEntry>(kMaxPrograms);
    std::uint32_t m_mixStreams = 0;
    // In this and the two indexes below, -1 means that none is chosen, since 0 is a valid index.
    // Test for it before indexing.
    int m_curProgram = -1;
    int m_curAudio = -1;
    int m_curSubtitle = -1;
    std::vector<TsProgramInfo> m_streamInfoTable;
    // A list doesn't move its existing elements when one is added, so pointers into an earlier
    // array stay valid until that array itself is resized or erased. The two lists below share
    // this property.
    std::list<std::vector<TsAudioEntry>> m_audioArrays;
    std::list<std::vector<TsPidEntry>> m_pidArrays;
    std::list<std::vector<std::uint8_t>> m_descriptorCopies;
    bool m_hwDecoderPreferred = false;
    bool m_flag30 = false;
    // Kept beside m_ownRenderer: when that is set, the destructor detaches this window in place of
    // the one the graph offers.
    ComPtr<dshow::IVideoWindow> m_ownVideoWindow;
    ComPtr<INumberedOperations> m_ownRenderer;
    ComPtr<INumberedOperations> m_information;
    ComPtr<INumberedOperations> m_informationEx;
    ComPtr<dshow::IMediaControl> m_control;
    // Its notification window has to be cleared before the pointer is released, as the destructor
    // does.
    ComPtr<dshow::IMediaEventEx> m_events;
    bool m_audioEffectReady = false;
    ComPtr<INumberedOperations> m_audioEffect;
    ComPtr<INumberedOperations> m_surround;
    int m_savedVolume = 100;
    bool m_effectReady = false;
    bool m_windowedRenderer = true;
    ComPtr<INumberedOperations> m_effect;
    bool m_mutedForRate = false;
};

}  // namespace player
