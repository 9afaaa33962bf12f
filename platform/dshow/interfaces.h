// The interfaces of the graph layer and their ids, the class ids it answers, and the constants
// that travel through them. Only what the players, the graph writers and the filter modules call.
// Windows are widgets; graph notifications are Qt events posted to a QObject.
#pragma once

#include "platform/dshow/com.h"

#include <string>

class QObject;
class QWidget;

namespace dshow {

class MediaType;
struct IBaseFilter;
struct IFilterGraph;
struct IPin;

enum FILTER_STATE : std::int32_t { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
enum PIN_DIRECTION : std::int32_t { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

inline constexpr int kMaxFilterName = 128;

struct FILTER_INFO {
    char16_t achName[kMaxFilterName] = {};
    IFilterGraph* pGraph = nullptr;  // carries a reference for the caller, or null
};

struct PIN_INFO {
    IBaseFilter* pFilter = nullptr;  // carries a reference for the caller
    PIN_DIRECTION dir = PINDIR_INPUT;
    char16_t achName[kMaxFilterName] = {};
};

struct ALLOCATOR_PROPERTIES {
    LONG cBuffers = 0;
    LONG cbBuffer = 0;
    LONG cbAlign = 0;
    LONG cbPrefix = 0;
};

inline constexpr HRESULT VFW_S_NO_STOP_TIME = 0x00040270;
inline constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = static_cast<HRESULT>(0x80040249u);
inline constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = static_cast<HRESULT>(0x80040251u);

// Filter merits: filters at or below "do not use" join a graph only when added by class id.
inline constexpr DWORD MERIT_PREFERRED = 0x800000;
inline constexpr DWORD MERIT_NORMAL = 0x600000;
inline constexpr DWORD MERIT_UNLIKELY = 0x400000;
inline constexpr DWORD MERIT_DO_NOT_USE = 0x200000;

inline constexpr DWORD AM_RENDEREX_RENDERTOEXISTINGRENDERERS = 1;

inline constexpr DWORD AM_SEEKING_NoPositioning = 0;
inline constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;
inline constexpr DWORD AM_SEEKING_RelativePositioning = 2;
inline constexpr DWORD AM_SEEKING_PositioningBitsMask = 3;

inline constexpr LONG OATRUE = -1;
inline constexpr LONG OAFALSE = 0;

inline constexpr DWORD VMRMode_Windowed = 1;
inline constexpr DWORD VMRMode_Windowless = 2;
inline constexpr DWORD VMR_ARMODE_NONE = 0;
inline constexpr DWORD VMR_ARMODE_LETTER_BOX = 1;

inline constexpr DWORD AMSTREAMSELECTENABLE_ENABLE = 1;
inline constexpr DWORD AMSTREAMSELECTENABLE_ENABLEALL = 2;

inline constexpr long AM_MEDIAEVENT_NONOTIFY = 1;

// Graph events.
inline constexpr long EC_COMPLETE = 0x01;
inline constexpr long EC_USERABORT = 0x02;
inline constexpr long EC_ERRORABORT = 0x03;
inline constexpr long EC_STREAM_ERROR_STILLPLAYING = 0x07;
inline constexpr long EC_PAUSED = 0x0E;
inline constexpr long EC_FULLSCREEN_LOST = 0x12;
inline constexpr long EC_DEVICE_LOST = 0x1F;
inline constexpr long EC_STEP_COMPLETE = 0x24;
inline constexpr long EC_VMR_RENDERDEVICE_SET = 0x53;
// Kept inside the graph: a renderer holds its first picture or sound while paused.
inline constexpr long EC_QZ_RENDERER_READY = 0x7F01;

struct IPersist : IUnknown {
    static constexpr IID iid = Guid("0000010C-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    virtual HRESULT GetClassID(CLSID* out) = 0;
};

struct IReferenceClock : IUnknown {
    static constexpr IID iid = Guid("56A86897-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT GetTime(REFERENCE_TIME* now) = 0;
};

struct IMediaFilter : IPersist {
    static constexpr IID iid = Guid("56A86899-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IPersist;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    virtual HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) = 0;
    // A null clock runs the filter as fast as its data comes.
    virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
    virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;
};

struct IEnumPins : IUnknown {
    static constexpr IID iid = Guid("56A86892-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
};

struct IEnumMediaTypes : IUnknown {
    static constexpr IID iid = Guid("89C31040-846B-11CE-97D3-00AA0055595A");
    using BaseInterface = IUnknown;
    virtual HRESULT Next(ULONG count, MediaType* types, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
};

struct IBaseFilter : IMediaFilter {
    static constexpr IID iid = Guid("56A86895-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IMediaFilter;
    virtual HRESULT EnumPins(IEnumPins** out) = 0;
    virtual HRESULT FindPin(const char16_t* name, IPin** out) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
    // Called by the graph; the filter keeps no reference to it.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, const char16_t* name) = 0;
};

struct IPin : IUnknown {
    static constexpr IID iid = Guid("56A86891-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    // Connects this output pin to `receiver`, with `type` (or any type that fits when null or
    // partly specified).
    virtual HRESULT Connect(IPin* receiver, const MediaType* type) = 0;
    virtual HRESULT ReceiveConnection(IPin* connector, const MediaType* type) = 0;
    // Breaks this end of the connection only; S_FALSE when not connected.
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** out) = 0;
    virtual HRESULT ConnectionMediaType(MediaType* out) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    virtual HRESULT QueryAccept(const MediaType* type) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes** out) = 0;
    virtual HRESULT EndOfStream() = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};

struct IMediaSample : IUnknown {
    static constexpr IID iid = Guid("56A8689A-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    virtual LONG GetSize() = 0;
    // S_OK with both times, VFW_S_NO_STOP_TIME with the start only, VFW_E_SAMPLE_TIME_NOT_SET.
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
    // Null start clears the times; null end keeps the start only.
    virtual HRESULT SetTime(const REFERENCE_TIME* start, const REFERENCE_TIME* end) = 0;
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(BOOL sync) = 0;
    virtual HRESULT IsPreroll() = 0;
    virtual HRESULT SetPreroll(BOOL preroll) = 0;
    virtual LONG GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(LONG length) = 0;
    // S_OK and a copy of the type that changed with this sample, S_FALSE when none.
    virtual HRESULT GetMediaType(MediaType* out) = 0;
    virtual HRESULT SetMediaType(const MediaType* type) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
    virtual HRESULT GetMediaTime(std::int64_t* start, std::int64_t* end) = 0;
    virtual HRESULT SetMediaTime(const std::int64_t* start, const std::int64_t* end) = 0;
};

struct IMemAllocator : IUnknown {
    static constexpr IID iid = Guid("56A8689C-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT SetProperties(const ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) = 0;
    virtual HRESULT Commit() = 0;
    // Wakes every caller waiting in GetBuffer with VFW_E_NOT_COMMITTED.
    virtual HRESULT Decommit() = 0;
    // Waits for a free buffer: the allocator's count bounds what a stream holds in flight.
    virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) = 0;
    virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;
};

struct IMemInputPin : IUnknown {
    static constexpr IID iid = Guid("56A8689D-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT GetAllocator(IMemAllocator** out) = 0;
    virtual HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) = 0;
    // S_OK: taken; S_FALSE: refused while flushing (stop delivering); a failure: streaming error.
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    virtual HRESULT ReceiveCanBlock() = 0;
};

// Byte access to a file source's stream, pulled by the parser downstream.
struct IAsyncReader : IUnknown {
    static constexpr IID iid = Guid("56A868AA-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    // S_OK when all `length` bytes were read, S_FALSE when the stream ended first.
    virtual HRESULT SyncRead(std::int64_t position, LONG length, BYTE* buffer) = 0;
    virtual HRESULT Length(std::int64_t* total, std::int64_t* available) = 0;
};

struct IFileSourceFilter : IUnknown {
    static constexpr IID iid = Guid("56A868A6-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT Load(const char16_t* fileName, const MediaType* type) = 0;
};

struct IEnumFilters : IUnknown {
    static constexpr IID iid = Guid("56A86893-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
};

struct IFilterGraph : IUnknown {
    static constexpr IID iid = Guid("56A8689F-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    // A name already in use is made unique (VFW_S_DUPLICATE_NAME).
    virtual HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    // Filters in the order they were added.
    virtual HRESULT EnumFilters(IEnumFilters** out) = 0;
    virtual HRESULT FindFilterByName(const char16_t* name, IBaseFilter** out) = 0;
    virtual HRESULT ConnectDirect(IPin* output, IPin* input, const MediaType* type) = 0;
    virtual HRESULT Disconnect(IPin* pin) = 0;
};

struct IGraphBuilder : IFilterGraph {
    static constexpr IID iid = Guid("56A868A9-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IFilterGraph;
    // Connects, placing filters between the two pins where they cannot connect directly.
    virtual HRESULT Connect(IPin* output, IPin* input) = 0;
    // Builds the rest of the graph from an output pin down to renderers.
    virtual HRESULT Render(IPin* output) = 0;
    virtual HRESULT RenderFile(const char16_t* file, const char16_t* playList) = 0;
    virtual HRESULT AddSourceFilter(const char16_t* file, const char16_t* name, IBaseFilter** out) = 0;
};

struct IFilterGraph2 : IGraphBuilder {
    static constexpr IID iid = Guid("36B73882-C2C8-11CF-8B46-00805F6CEF60");
    using BaseInterface = IGraphBuilder;
    virtual HRESULT RenderEx(IPin* output, DWORD flags, DWORD* context) = 0;
};

struct ICaptureGraphBuilder2 : IUnknown {
    static constexpr IID iid = Guid("93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D");
    using BaseInterface = IUnknown;
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
    virtual HRESULT GetFiltergraph(IGraphBuilder** out) = 0;
    // Connects an output pin of `source` (a filter or an output pin) whose type has the major type
    // `type` (any when null) through `intermediate` to `sink`; without a sink the stream is rendered.
    virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                 IBaseFilter* intermediate, IBaseFilter* sink) = 0;
};

struct IMediaControl : IUnknown {
    static constexpr IID iid = Guid("56A868B1-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    // VFW_S_STATE_INTERMEDIATE while a pause waits for its first pictures beyond the timeout.
    virtual HRESULT GetState(LONG timeoutMs, LONG* state) = 0;
};

struct IMediaSeeking : IUnknown {
    static constexpr IID iid = Guid("36B73880-C2C8-11CF-8B46-00805F6CEF60");
    using BaseInterface = IUnknown;
    virtual HRESULT SetPositions(std::int64_t* current, DWORD currentFlags, std::int64_t* stop, DWORD stopFlags) = 0;
    virtual HRESULT GetCurrentPosition(std::int64_t* position) = 0;
    virtual HRESULT GetDuration(std::int64_t* duration) = 0;
    virtual HRESULT SetRate(double rate) = 0;
    virtual HRESULT GetRate(double* rate) = 0;
};

struct IMediaEvent : IUnknown {
    static constexpr IID iid = Guid("56A868B6-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    // E_ABORT when no event comes within the timeout.
    virtual HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs) = 0;
    virtual HRESULT WaitForCompletion(long timeoutMs, long* code) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IMediaEventEx : IMediaEvent {
    static constexpr IID iid = Guid("56A868C0-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IMediaEvent;
    // Each new event posts a GraphNotifyEvent of type `message` to `target`; null stops posting.
    virtual HRESULT SetNotifyWindow(QObject* target, long message, LONG_PTR instance) = 0;
    virtual HRESULT SetNotifyFlags(long flags) = 0;
};

struct IMediaEventSink : IUnknown {
    static constexpr IID iid = Guid("56A868A2-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IBasicAudio : IUnknown {
    static constexpr IID iid = Guid("56A868B3-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    // Hundredths of a decibel, -10000 (silence) to 0 (full).
    virtual HRESULT put_Volume(long volume) = 0;
    virtual HRESULT get_Volume(long* volume) = 0;
};

struct IVideoWindow : IUnknown {
    static constexpr IID iid = Guid("56A868B4-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    virtual HRESULT put_Owner(QWidget* owner) = 0;
    virtual HRESULT put_WindowStyle(long style) = 0;
    virtual HRESULT SetWindowPosition(long left, long top, long width, long height) = 0;
    virtual HRESULT put_Visible(long visible) = 0;
    virtual HRESULT put_AutoShow(long autoShow) = 0;
    // Mouse and key input over the picture goes to this window instead.
    virtual HRESULT put_MessageDrain(QWidget* drain) = 0;
    virtual HRESULT put_Width(long width) = 0;
    virtual HRESULT put_Height(long height) = 0;
};

struct IBasicVideo : IUnknown {
    static constexpr IID iid = Guid("56A868B5-0AD4-11CE-B03A-0020AF0BA770");
    using BaseInterface = IUnknown;
    // The picture shown as a packed DIB; with a null buffer only its size in bytes.
    virtual HRESULT GetCurrentImage(long* bufferSize, void* buffer) = 0;
};

struct IVideoFrameStep : IUnknown {
    static constexpr IID iid = Guid("E46A9787-2B71-444D-A4B5-1FAB7B708D6A");
    using BaseInterface = IUnknown;
    virtual HRESULT Step(DWORD frames, IUnknown* filter) = 0;
    virtual HRESULT CanStep(long multiple, IUnknown* filter) = 0;
};

struct IVMRFilterConfig : IUnknown {
    static constexpr IID iid = Guid("9E5530C5-7034-48B4-BB46-0B8A6EFC8E36");
    using BaseInterface = IUnknown;
    virtual HRESULT SetNumberOfStreams(DWORD streams) = 0;
    virtual HRESULT SetRenderingPrefs(DWORD preferences) = 0;
    virtual HRESULT SetRenderingMode(DWORD mode) = 0;
};

struct IVMRFilterConfig9 : IVMRFilterConfig {
    static constexpr IID iid = Guid("5A804648-4F66-4867-9C43-4F5C822CF1B8");
    using BaseInterface = IVMRFilterConfig;
};

struct IVMRWindowlessControl : IUnknown {
    static constexpr IID iid = Guid("0EB1088C-4DCD-46F0-878F-39DAE86A51B7");
    using BaseInterface = IUnknown;
    virtual HRESULT SetVideoClippingWindow(QWidget* window) = 0;
    virtual HRESULT SetBorderColor(DWORD colorRef) = 0;
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
    virtual HRESULT SetVideoPosition(const win::RECT* source, const win::RECT* destination) = 0;
    virtual HRESULT RepaintVideo(QWidget* window) = 0;
    virtual HRESULT DisplayModeChanged() = 0;
    // A packed DIB of the picture shown, in a task-allocator block the caller frees.
    virtual HRESULT GetCurrentImage(BYTE** dib) = 0;
};

struct IVMRWindowlessControl9 : IVMRWindowlessControl {
    static constexpr IID iid = Guid("8F537D09-F85E-4414-B23B-502E54C79927");
    using BaseInterface = IVMRWindowlessControl;
};

struct IVMRAspectRatioControl : IUnknown {
    static constexpr IID iid = Guid("EDE80B5C-BAD6-4623-B537-65586C9F8DFD");
    using BaseInterface = IUnknown;
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
};

struct IVMRAspectRatioControl9 : IVMRAspectRatioControl {
    static constexpr IID iid = Guid("00D96C29-BBDE-4EFC-9901-BB5036392146");
    using BaseInterface = IVMRAspectRatioControl;
};

struct IAMStreamSelect : IUnknown {
    static constexpr IID iid = Guid("C1960960-17F5-11D1-ABE1-00A0C905F375");
    using BaseInterface = IUnknown;
    virtual HRESULT Count(DWORD* streams) = 0;
    virtual HRESULT Enable(long index, DWORD flags) = 0;
};

// A splitter's settings by number: 2 the playing rate (double), 4 the position (64-bit, 100 ns,
// read only), 7 the file's slow-motion data (accepted), 8 the slow-motion factor (32-bit).
struct ISplitterParameters : IUnknown {
    static constexpr IID iid = Guid("5FE76019-D282-4C3E-9E18-D7F95CD92C4C");
    using BaseInterface = IUnknown;
    virtual HRESULT SetParameter(DWORD id, const void* value) = 0;
    virtual HRESULT GetParameter(DWORD id, void* value) = 0;
};
inline constexpr DWORD kSplitterRate = 2;
inline constexpr DWORD kSplitterPosition = 4;
inline constexpr DWORD kSplitterSlowMotionData = 7;
inline constexpr DWORD kSplitterSlowMotionFactor = 8;

// The same settings as the Matroska splitter names them.
struct IMatroskaSplitterParameters : ISplitterParameters {
    static constexpr IID iid = Guid("FBA25ACC-C596-4308-AE76-5025F2863F07");
    using BaseInterface = ISplitterParameters;
};

// The TM splitter's list of the file's streams: their number, and a 24-byte descriptor of each
// whose byte 2 is the kind (1 video, 2 audio, 3 subtitle, 0 anything else).
struct TmStreamDescriptor {
    BYTE bytes[24] = {};
};
struct ITmStreams : IUnknown {
    static constexpr IID iid = Guid("03E98D51-DDE7-43AA-B70C-42EF84A3A23D");
    using BaseInterface = IUnknown;
    virtual DWORD StreamCount() = 0;
    // Nonzero when it filled the descriptor.
    virtual BOOL GetStreamDescriptor(DWORD index, TmStreamDescriptor* descriptor) = 0;
};

// The network stream source's control: opens a URL, says what the stream holds, starts and stops
// streaming, and is told before it is let go.
struct INetSourceControl : IUnknown {
    static constexpr IID iid = Guid("8B670720-8AD2-4A1E-93C4-2E3D6D562D9B");
    using BaseInterface = IUnknown;
    // `callback` may be null; `flags` and `reserved` are 0.
    virtual HRESULT Open(const char16_t* url, DWORD flags, IUnknown* callback, DWORD reserved) = 0;
    virtual HRESULT SetOption(DWORD id, DWORD value) = 0;
    // The stream's media type and subtype (MediaFileType codes; 0 when not recognised).
    virtual HRESULT GetStreamType(int* mediaType, int* subType) = 0;
    virtual HRESULT StartStreaming() = 0;
    virtual HRESULT StopStreaming() = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT Reserved() = 0;
    // Reads ahead one block of the stream.
    virtual HRESULT ReadAhead() = 0;
};

struct IClassFactory : IUnknown {
    static constexpr IID iid = Guid("00000001-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

// The property pages a filter offers, by class id.
struct CAUUID {
    ULONG cElems = 0;
    GUID* pElems = nullptr;  // a task-allocator block the caller frees
};

struct ISpecifyPropertyPages : IUnknown {
    static constexpr IID iid = Guid("B196B28B-BAB4-101A-B69C-00AA00341D07");
    using BaseInterface = IUnknown;
    virtual HRESULT GetPages(CAUUID* pages) = 0;
};

// The device enumerator's side: classes listed by category, named by monikers.
struct IBindCtx : IUnknown {
    static constexpr IID iid = Guid("0000000E-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
};

struct IPropertyBag : IUnknown {
    static constexpr IID iid = Guid("55272A00-42CB-11CE-8135-00AA004BB851");
    using BaseInterface = IUnknown;
    // "FriendlyName" and "CLSID" (braced text); E_INVALIDARG for anything else.
    virtual HRESULT Read(const char16_t* property, std::u16string* value) = 0;
};

struct IMoniker : IUnknown {
    static constexpr IID iid = Guid("0000000F-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    // Makes the object the moniker names (a filter).
    virtual HRESULT BindToObject(IBindCtx* context, IMoniker* left, const IID& iid, void** out) = 0;
    // The object's stored properties (IPropertyBag).
    virtual HRESULT BindToStorage(IBindCtx* context, IMoniker* left, const IID& iid, void** out) = 0;
    // A task-allocator string the caller frees.
    virtual HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, char16_t** name) = 0;
};

struct IEnumMoniker : IUnknown {
    static constexpr IID iid = Guid("00000102-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
};

struct ICreateDevEnum : IUnknown {
    static constexpr IID iid = Guid("29840822-5B84-11D0-BD3B-00A0C911CE86");
    using BaseInterface = IUnknown;
    // S_FALSE and no enumerator when the category holds no class.
    virtual HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** out, DWORD flags) = 0;
};

// A codec's settings, each named by an id. Only settings whose value is text (a string variant)
// travel through this layer.
struct ICodecAPI : IUnknown {
    static constexpr IID iid = Guid("901DB4C7-31CE-41A2-85DC-8FA0BF41B8DA");
    using BaseInterface = IUnknown;
    // S_OK when the codec has the setting, else E_NOTIMPL.
    virtual HRESULT IsSupported(const GUID& setting) = 0;
    virtual HRESULT GetValue(const GUID& setting, std::u16string* value) = 0;
    // E_NOTIMPL for a setting the codec does not have, E_INVALIDARG for a value it does not know.
    virtual HRESULT SetValue(const GUID& setting, const std::u16string& value) = 0;
};

// The output a decoder of compressed sound gives, and two of its values (braced text): PCM of the
// stream's own channels, and stereo PCM mixed down from them.
inline constexpr GUID kCodecSoundOutput = Guid("3C790028-C0CE-4256-B1A2-1B0FC8B1DCDC");
inline constexpr char16_t kSoundOutputOwnChannels[] = u"{696E1D31-548F-4036-825F-7026C60011BD}";
inline constexpr char16_t kSoundOutputStereo[] = u"{696E1D35-548F-4036-825F-7026C60011BD}";

inline constexpr GUID CLSID_VideoCompressorCategory = Guid("33D9A760-90C8-11D0-BD43-00A0C911CE86");
inline constexpr GUID CLSID_AudioCompressorCategory = Guid("33D9A761-90C8-11D0-BD43-00A0C911CE86");

// Class ids of the platform's own classes that this layer stands in for.
inline constexpr CLSID CLSID_FilterGraph = Guid("E436EBB3-524F-11CE-9F53-0020AF0BA770");
inline constexpr CLSID CLSID_CaptureGraphBuilder2 = Guid("BF87B6E1-8C27-11D0-B3F0-00AA003761C5");
inline constexpr CLSID CLSID_SystemDeviceEnum = Guid("62BE5D10-60EB-11D0-BD3B-00A0C911CE86");
inline constexpr CLSID CLSID_AsyncReader = Guid("E436EBB5-524F-11CE-9F53-0020AF0BA770");
inline constexpr CLSID CLSID_VideoRenderer = Guid("70E102B0-5556-11CE-97C0-00AA0055595A");
inline constexpr CLSID CLSID_VideoMixingRenderer = Guid("B87BEB7B-8D29-423F-AE4D-6582C10175AC");
inline constexpr CLSID CLSID_VideoMixingRenderer9 = Guid("51B4ABF3-748F-4E3B-A276-C828330E926A");
inline constexpr CLSID CLSID_EnhancedVideoRenderer = Guid("FA10746C-9B63-4B6C-BC49-FC300EA5F256");
inline constexpr CLSID CLSID_DSoundRender = Guid("79376820-07D0-11CF-A24D-0020AFD79767");
inline constexpr CLSID CLSID_AudioRender = Guid("E30629D1-27E5-11CE-875D-00608CB78066");
inline constexpr CLSID CLSID_WMAsfReader = Guid("187463A0-5BB7-11D3-ACBE-0080C75E246E");
inline constexpr CLSID CLSID_AviSplitter = Guid("1B544C20-FD0B-11CE-8C63-00AA0044B51E");
inline constexpr CLSID CLSID_MPEG1Splitter = Guid("336475D0-942A-11CE-A870-00AA002FEAB5");
inline constexpr CLSID CLSID_WAVEParser = Guid("D51BD5A1-7548-11CF-A520-0080C77EF58A");
inline constexpr CLSID CLSID_DVSplitter = Guid("4EB31670-9FC6-11CF-AF6E-00AA00B67A42");
inline constexpr CLSID CLSID_DVVideoCodec = Guid("B1B77C00-C3E4-11CF-AF79-00AA00B67A42");
inline constexpr CLSID CLSID_MjpegDec = Guid("301056D0-6DFF-11D2-9EEB-006008039E37");
inline constexpr CLSID CLSID_CMpegAudioCodec = Guid("4A2286E0-7BEF-11CE-9BD9-0000E202599C");
inline constexpr CLSID CLSID_Mp3Decoder = Guid("38BE3000-DBF4-11D0-860E-00A024CFEF6D");

// This layer's own filters, which the graph places by merit when it connects on its own.
inline constexpr CLSID CLSID_FfmpegDemultiplexer = Guid("81D14D97-A160-44DF-B296-1C71C492B0FE");
inline constexpr CLSID CLSID_FfmpegVideoDecoder = Guid("41714A70-8FD0-4242-BF69-C77D3ECD8F3E");
inline constexpr CLSID CLSID_FfmpegAudioDecoder = Guid("096858A5-638D-48DE-87DD-B8096E268CED");
// The audio renderer that plays nothing and keeps time all the same; joins a graph only by class id
// (tests put it under the audio renderer class ids).
inline constexpr CLSID CLSID_NullAudioRenderer = Guid("807A482E-E55C-475A-8284-13E9776E1A56");

// A device filter's driver properties, by property set and id.
struct IKsPropertySet : IUnknown {
    static constexpr IID iid = Guid("31EFAC30-515C-11D0-A9AA-00AA0061BE93");
    using BaseInterface = IUnknown;
    virtual HRESULT Set(const GUID& set, DWORD id, void* instance, DWORD instanceLength, void* data,
                        DWORD dataLength) = 0;
    virtual HRESULT Get(const GUID& set, DWORD id, void* instance, DWORD instanceLength, void* data,
                        DWORD dataLength, DWORD* returned) = 0;
    virtual HRESULT QuerySupported(const GUID& set, DWORD id, DWORD* support) = 0;
};
inline constexpr DWORD KSPROPERTY_SUPPORT_GET = 1;
inline constexpr DWORD KSPROPERTY_SUPPORT_SET = 2;

}  // namespace dshow
