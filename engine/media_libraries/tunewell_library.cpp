// Our audio playback library: one filter graph per media object plays the file; the object answers
// transport control, position, state and volume, and owns a view window beside the player's. When
// the file has played to its end (or the graph gave up) the object stops, goes back to the start
// and tells the window it was made for, as the players tell theirs.
#include "engine/media_libraries/tunewell_api.h"

#include "engine/player/player_messages.h"
#include "platform/dshow/registry.h"

#include <QPointer>
#include <QWidget>

#include <cmath>
#include <memory>

#define TUNEWELL_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

using namespace dshow;

struct MediaObject;

// Receives the graph's events on the thread that made the object.
class GraphEvents final : public QObject {
public:
    static constexpr int kMessage = QEvent::User + 1;
    explicit GraphEvents(MediaObject* owner) : m_owner(owner) {}
    bool event(QEvent* event) override;

private:
    MediaObject* m_owner;
};

struct MediaObject {
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IBasicAudio> audio;
    ComPtr<IMediaEventEx> events;
    QPointer<QWidget> view;     // a child of the player's window, which may go first
    QPointer<QWidget> window;   // told of the end of playback
    GraphEvents receiver{this};
    ~MediaObject()
    {
        if (events) events->SetNotifyWindow(nullptr, 0, 0);
        delete view.data();
    }

    // The end of the file or of the graph's work: stopped at the start again, and the window told.
    void Ended(std::uintptr_t how)
    {
        if (control) control->Stop();
        std::int64_t start = 0;
        if (seeking) seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        player::PostPlayerMessage(window.data(), player::kNotifyMessage, how, 0);
    }
};

bool GraphEvents::event(QEvent* event)
{
    if (event->type() != kMessage) return QObject::event(event);
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (m_owner->events && Succeeded(m_owner->events->GetEvent(&code, &param1, &param2, 0))) {
        m_owner->events->FreeEventParams(code, param1, param2);
        if (code == EC_COMPLETE) m_owner->Ended(player::kPlaybackFinished);
        if (code == EC_ERRORABORT) m_owner->Ended(player::kErrorAbort);
    }
    return true;
}

MediaObject* ObjectOf(void* object) { return static_cast<MediaObject*>(object); }

// 0..100 as hundredths of a decibel: 100 is full, 0 silence.
long VolumeLevel(int volume)
{
    if (volume <= 0) return -10000;
    if (volume >= 100) return 0;
    return std::lround(2000.0 * std::log10(volume / 100.0));
}

}  // namespace

TUNEWELL_ENTRY HRESULT AudioCreateMediaObject(void*, QWidget* window, QWidget*, void** mediaObject)
{
    if (!mediaObject) return E_POINTER;
    auto object = std::make_unique<MediaObject>();
    object->view = new QWidget(window);
    object->view->hide();
    object->window = window;
    *mediaObject = object.release();
    return S_OK;
}

TUNEWELL_ENTRY HRESULT AudioOpenMediaFile(void* mediaObject, const char16_t* path)
{
    MediaObject* object = ObjectOf(mediaObject);
    if (!object || !path) return E_POINTER;
    if (object->graph) return E_UNEXPECTED;
    ComPtr<IGraphBuilder> graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    if (!graph) return E_FAIL;
    const HRESULT hr = graph->RenderFile(path, nullptr);
    if (Failed(hr)) return hr;
    object->graph = graph;
    object->control = graph.as<IMediaControl>();
    object->seeking = graph.as<IMediaSeeking>();
    object->audio = graph.as<IBasicAudio>();
    object->events = graph.as<IMediaEventEx>();
    if (object->events) object->events->SetNotifyWindow(&object->receiver, GraphEvents::kMessage, 0);
    return S_OK;
}

TUNEWELL_ENTRY HRESULT AudioCloseMediaObject(void* mediaObject)
{
    MediaObject* object = ObjectOf(mediaObject);
    if (!object) return E_POINTER;
    if (object->control) object->control->Stop();
    delete object;
    return S_OK;
}

namespace {

// A transport call of the object's graph.
HRESULT Control(void* mediaObject, HRESULT (IMediaControl::*call)())
{
    MediaObject* object = ObjectOf(mediaObject);
    return object && object->control ? (object->control.get()->*call)() : E_UNEXPECTED;
}

// A time of the object's graph, in milliseconds.
HRESULT ReadMs(void* mediaObject, std::uint32_t* ms, HRESULT (IMediaSeeking::*read)(std::int64_t*))
{
    MediaObject* object = ObjectOf(mediaObject);
    std::int64_t units = 0;
    if (!object || !object->seeking || !ms) return E_UNEXPECTED;
    const HRESULT hr = (object->seeking.get()->*read)(&units);
    if (Succeeded(hr)) *ms = std::uint32_t(units / kUnitsPerMillisecond);
    return hr;
}

}  // namespace

TUNEWELL_ENTRY HRESULT AudioRun(void* mediaObject, int) { return Control(mediaObject, &IMediaControl::Run); }
TUNEWELL_ENTRY HRESULT AudioPause(void* mediaObject) { return Control(mediaObject, &IMediaControl::Pause); }
TUNEWELL_ENTRY HRESULT AudioResume(void* mediaObject) { return Control(mediaObject, &IMediaControl::Run); }
TUNEWELL_ENTRY HRESULT AudioStop(void* mediaObject) { return Control(mediaObject, &IMediaControl::Stop); }

TUNEWELL_ENTRY HRESULT AudioGetDuration(void* mediaObject, std::uint32_t* ms)
{
    return ReadMs(mediaObject, ms, &IMediaSeeking::GetDuration);
}

TUNEWELL_ENTRY HRESULT AudioGetPosition(void* mediaObject, std::uint32_t* ms)
{
    return ReadMs(mediaObject, ms, &IMediaSeeking::GetCurrentPosition);
}

TUNEWELL_ENTRY HRESULT AudioSetPosition(void* mediaObject, std::uint32_t ms)
{
    MediaObject* object = ObjectOf(mediaObject);
    if (!object || !object->seeking) return E_UNEXPECTED;
    std::int64_t units = std::int64_t(ms) * kUnitsPerMillisecond;
    return object->seeking->SetPositions(&units, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

TUNEWELL_ENTRY HRESULT AudioGetState(void* mediaObject, int* state)
{
    MediaObject* object = ObjectOf(mediaObject);
    if (!object || !object->control || !state) return E_UNEXPECTED;
    LONG graphState = State_Stopped;
    const HRESULT hr = object->control->GetState(0, &graphState);
    if (Failed(hr)) return hr;
    *state = graphState == State_Running ? 2 : graphState == State_Paused ? 1 : 0;
    return S_OK;
}

TUNEWELL_ENTRY QWidget* AudioGetViewUIWindow(void* mediaObject)
{
    MediaObject* object = ObjectOf(mediaObject);
    return object ? object->view.data() : nullptr;
}

TUNEWELL_ENTRY HRESULT AudioGetVolumes(void* mediaObject, int* volume)
{
    MediaObject* object = ObjectOf(mediaObject);
    if (!object || !object->audio || !volume) return E_UNEXPECTED;
    long level = 0;
    const HRESULT hr = object->audio->get_Volume(&level);
    if (Succeeded(hr)) *volume = int(std::lround(100.0 * std::pow(10.0, level / 2000.0)));
    return hr;
}

TUNEWELL_ENTRY HRESULT AudioSetVolumes(void* mediaObject, int volume)
{
    MediaObject* object = ObjectOf(mediaObject);
    if (!object || !object->audio) return E_UNEXPECTED;
    if (volume < 0 || volume > 100) return E_INVALIDARG;
    return object->audio->put_Volume(VolumeLevel(volume));
}

TUNEWELL_ENTRY HRESULT AudioSetViewEnable(void* mediaObject, int show)
{
    MediaObject* object = ObjectOf(mediaObject);
    if (!object || !object->view) return E_UNEXPECTED;
    object->view->setVisible(show != 0);
    return S_OK;
}
