// The filter graph manager: membership and naming of filters, connections (direct and with filters
// placed between, by merit), rendering, the graph's state and clock, seeking and rate, events posted
// to a Qt object, and the volume, window and picture of its renderers.
#pragma once

#include "platform/dshow/filter_base.h"

#include <QEvent>

#include <deque>
#include <functional>
#include <set>

namespace dshow {

// The event that the graph posts to its notify target; its type is the message that target gave.
class GraphNotifyEvent : public QEvent {
public:
    GraphNotifyEvent(int type, LONG_PTR instance) : QEvent(QEvent::Type(type)), m_instance(instance) {}
    LONG_PTR instance() const { return m_instance; }

private:
    LONG_PTR m_instance;
};

class FilterGraph final : public ComObject<IFilterGraph2, IMediaControl, IMediaSeeking, IMediaEventEx, IMediaEventSink,
                                           IMediaFilter, IBasicAudio, IVideoWindow, IBasicVideo, IVideoFrameStep> {
public:
    FilterGraph() = default;

    // IFilterGraph, IGraphBuilder, IFilterGraph2
    HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT EnumFilters(IEnumFilters** out) override;
    HRESULT FindFilterByName(const char16_t* name, IBaseFilter** out) override;
    HRESULT ConnectDirect(IPin* output, IPin* input, const MediaType* type) override;
    HRESULT Disconnect(IPin* pin) override;
    HRESULT Connect(IPin* output, IPin* input) override;
    HRESULT Render(IPin* output) override;
    HRESULT RenderFile(const char16_t* file, const char16_t* playList) override;
    HRESULT AddSourceFilter(const char16_t* file, const char16_t* name, IBaseFilter** out) override;
    HRESULT RenderEx(IPin* output, DWORD flags, DWORD* context) override;

    // IMediaControl and IMediaFilter
    HRESULT Run() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG timeoutMs, LONG* state) override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    HRESULT GetClassID(CLSID* out) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;

    // IMediaSeeking
    HRESULT SetPositions(std::int64_t* current, DWORD currentFlags, std::int64_t* stop, DWORD stopFlags) override;
    HRESULT GetCurrentPosition(std::int64_t* position) override;
    HRESULT GetDuration(std::int64_t* duration) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;

    // IMediaEvent, IMediaEventEx, IMediaEventSink
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs) override;
    HRESULT WaitForCompletion(long timeoutMs, long* code) override;
    HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT SetNotifyWindow(QObject* target, long message, LONG_PTR instance) override;
    HRESULT SetNotifyFlags(long flags) override;
    HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) override;

    // IBasicAudio (every audio renderer), IVideoWindow and IBasicVideo (the first video renderer)
    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;
    HRESULT put_Owner(QWidget* owner) override;
    HRESULT put_WindowStyle(long style) override;
    HRESULT SetWindowPosition(long left, long top, long width, long height) override;
    HRESULT put_Visible(long visible) override;
    HRESULT put_AutoShow(long autoShow) override;
    HRESULT put_MessageDrain(QWidget* drain) override;
    HRESULT put_Width(long width) override;
    HRESULT put_Height(long height) override;
    HRESULT GetCurrentImage(long* bufferSize, void* buffer) override;
    HRESULT Step(DWORD frames, IUnknown* filter) override;
    HRESULT CanStep(long multiple, IUnknown* filter) override;

private:
    ~FilterGraph() override;

    struct Member {
        ComPtr<IBaseFilter> filter;
        QString name;
    };
    struct Event {
        long code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    bool contains(IBaseFilter* filter) const;
    QString uniqueName(const QString& wanted) const;
    std::vector<ComPtr<IBaseFilter>> members() const;
    // Filters ordered so that each comes before the filters that feed it.
    std::vector<ComPtr<IBaseFilter>> downstreamFirst() const;
    template <class I>
    std::vector<ComPtr<I>> membersWith() const;
    template <class I, class Call>
    HRESULT onFirst(Call call);

    // Places filters between `output` and `target` (or down to renderers when `target` is null).
    HRESULT Build(IPin* output, IPin* target, bool existingRenderersOnly, int depth);
    HRESULT ContinueFrom(IBaseFilter* filter, IPin* target, bool existingRenderersOnly, int depth);
    HRESULT TryThrough(IBaseFilter* filter, IPin* output, IPin* target, bool existingRenderersOnly, int depth);
    void DisconnectBothEnds(IPin* pin);

    REFERENCE_TIME clockNow();
    void ChooseClock();
    REFERENCE_TIME StreamTime();
    REFERENCE_TIME CurrentPosition();
    HRESULT PauseFilters();
    HRESULT RunFilters(REFERENCE_TIME start);
    void BeginStreamingSegment();
    HRESULT Reposition(const std::function<HRESULT(IMediaSeeking*)>& apply, REFERENCE_TIME newStart, double newRate);

    void Queue(long code, LONG_PTR param1, LONG_PTR param2);

    mutable std::recursive_mutex m_lock;
    std::vector<Member> m_members;
    FILTER_STATE m_state = State_Stopped;
    ComPtr<IReferenceClock> m_clock;
    bool m_clockFixed = false;  // set by SetSyncSource: kept (a null clock runs as fast as data comes)
    REFERENCE_TIME m_start = 0;
    std::atomic<REFERENCE_TIME> m_pausedStreamTime{0};
    REFERENCE_TIME m_segmentStart = 0;
    double m_rate = 1.0;

    std::mutex m_eventMutex;
    std::condition_variable m_eventArrived;
    std::deque<Event> m_events;
    QObject* m_notifyTarget = nullptr;
    long m_notifyMessage = 0;
    LONG_PTR m_notifyInstance = 0;
    long m_notifyFlags = 0;
    std::set<LONG_PTR> m_renderers;        // renderers streaming now
    std::set<LONG_PTR> m_waitingForEnd;    // renderers yet to report EC_COMPLETE
    std::set<LONG_PTR> m_ready;            // renderers holding their first sample
    bool m_pausePending = false;
    bool m_completed = false;
    long m_completionCode = 0;
};

}  // namespace dshow
