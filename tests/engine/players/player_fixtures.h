// What the player tests share: a graph player with the smallest per-format part, an outside filter
// that records the numbered calls it receives, and stream information for the fixtures.
#pragma once

#include "engine/player/graph_player.h"
#include "engine/player/player_messages.h"
#include "tests/platform/dshow/fake_filters.h"
#include "tests/support/temp_home.h"

#include "platform/win/utf16.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace playertest {

using namespace dshow;
using player::CGraphPlayer;
using win::RECT;

// The per-format part: no decoders of its own; rendering renders every free output pin of the
// source and notes which kinds of stream it found. Tests can make rendering fail and hook Open.
class TestGraphPlayer : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;

    HRESULT AddPreferredDecoders() override
    {
        calls.push_back("AddPreferredDecoders");
        if (slowMotion) m_slowMotion = true;
        return S_OK;
    }
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2*) override
    {
        calls.push_back("RenderSource");
        if (Failed(renderSourceResult)) return renderSourceResult;
        const HRESULT hr = RenderFreeOutputPins(m_graph.get(), source);
        int audio = 0;
        int video = 0;
        GetFilterStreamKinds(source, &audio, &video);
        m_audioFound = audio;
        m_videoFound = video;
        return hr;
    }
    HRESULT RenderToExistingRenderers(IGraphBuilder* graph, IBaseFilter* filter) override
    {
        calls.push_back("RenderToExistingRenderers");
        if (Failed(renderExistingResult)) return renderExistingResult;
        return CGraphPlayer::RenderToExistingRenderers(graph, filter);
    }

    // Gives the player a graph of the test's making, as Open would.
    void UseGraph(ComPtr<IGraphBuilder> graph)
    {
        m_graph = std::move(graph);
        m_control = m_graph.as<IMediaControl>();
        m_seeking = m_graph.as<IMediaSeeking>();
        m_events = m_graph.as<IMediaEventEx>();
    }
    std::vector<player::TsProgramEntry>& programs() { return m_streams; }
    int& programCount() { return m_streamCount; }
    void setEffectFilter(IUnknown* filter)
    {
        m_audioEffect = player::QueryNumbered(filter, player::iid::AudioEffect);
        m_audioEffectReady = true;
        m_surround = player::QueryNumbered(filter, player::iid::Surround);
    }
    void setVideoEffectFilter(IUnknown* filter)
    {
        m_effect = player::QueryNumbered(filter, player::iid::VideoEffect);
        m_effectReady = true;
    }
    bool effectReady() const { return m_effectReady; }
    bool slowMotionActive() const { return m_slowMotion; }
    tagSTREAM_INFORMATION& info() { return m_info; }
    std::uint32_t position() const { return m_position; }

    std::vector<std::string> calls;
    HRESULT renderSourceResult = S_OK;
    HRESULT renderExistingResult = S_OK;
    bool slowMotion = false;
};

// One numbered call an outside filter received.
struct NumberedCall {
    GUID iid;
    unsigned operation;
    std::vector<std::intptr_t> args;
};

// An outside filter without pins that answers the listed interface ids and records every call with
// the interface it came through; a handler may answer an operation (its result) and write through
// the arguments.
class RecordingFilter final : public BaseFilter {
public:
    using Handler = std::function<HRESULT(const GUID& iid, unsigned operation, const std::intptr_t* args)>;
    RecordingFilter(const CLSID& clsid, std::vector<GUID> interfaces, Handler handler = {})
        : BaseFilter(clsid), m_handler(std::move(handler))
    {
        for (const GUID& iid : interfaces) m_faces.push_back(std::make_unique<Face>(this, iid));
    }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }
    int GetPinCount() override { return 0; }
    BasePin* GetPin(int) override { return nullptr; }

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        for (const auto& face : m_faces) {
            if (face->iid == iid) {
                *out = static_cast<player::INumberedOperations*>(face.get());
                AddRef();
                return S_OK;
            }
        }
        return BaseFilter::QueryInterface(iid, out);
    }

    std::vector<NumberedCall> calls;

private:
    // One listed interface: its calls are the filter's, told apart by the id.
    struct Face final : player::INumberedOperations {
        Face(RecordingFilter* owner, const GUID& iid) : owner(owner), iid(iid) {}
        ULONG AddRef() override { return owner->AddRef(); }
        ULONG Release() override { return owner->Release(); }
        HRESULT QueryInterface(const IID& id, void** out) override { return owner->QueryInterface(id, out); }
        HRESULT Invoke(unsigned operation, const std::intptr_t* args, std::size_t count) override
        {
            owner->calls.push_back({iid, operation, std::vector<std::intptr_t>(args, args + count)});
            return owner->m_handler ? owner->m_handler(iid, operation, args) : S_OK;
        }
        RecordingFilter* owner;
        GUID iid;
    };

    ~RecordingFilter() override = default;
    Handler m_handler;
    std::vector<std::unique_ptr<Face>> m_faces;
};

// Stream information of a fixture as the media information would give it.
inline tagSTREAM_INFORMATION StreamInfo(int mediaType, int subType, int width, int height, int durationMs,
                                        bool audio = true)
{
    tagSTREAM_INFORMATION info{};
    info.mediaType = mediaType;
    info.subType = subType;
    info.width = std::int16_t(width);
    info.height = std::int16_t(height);
    info.videoDuration = durationMs;
    info.audioDuration = audio ? durationMs : 0;
    info.frameRate = 25;
    return info;
}

// A filter class that makes recording filters and hands each one to `made`.
inline FilterClass RecordingClass(std::vector<GUID> interfaces, std::function<void(RecordingFilter*)> made,
                                  RecordingFilter::Handler handler = {})
{
    FilterClass filterClass;
    filterClass.name = QStringLiteral("Outside filter");
    filterClass.create = [=](const CLSID& clsid) {
        auto* filter = new RecordingFilter(clsid, interfaces, handler);
        ComPtr<IBaseFilter> held(filter);
        if (made) made(filter);
        return held;
    };
    return filterClass;
}

// A request for `path` shown in `window`.
struct Request {
    Request(const QString& file, tagSTREAM_INFORMATION streamInfo, QWidget* window, std::uint32_t playFlags = 0)
        : path(win::ToU16String(file)), info(streamInfo)
    {
        request.path = path.c_str();
        request.window = window;
        request.streamInfo = &info;
        request.playFlags = playFlags;
    }
    std::u16string path;
    tagSTREAM_INFORMATION info;
    PLAY_REQUEST request;
};

inline std::unique_ptr<TestGraphPlayer> MakePlayer(Request& request, HRESULT* result = nullptr)
{
    HRESULT hr = E_FAIL;
    auto made = std::make_unique<TestGraphPlayer>(&request.request, &hr);
    if (result) *result = hr;
    return made;
}

// Collects the player messages posted to it.
class MessageSink : public QObject {
public:
    struct Message {
        int number;
        std::uintptr_t wParam;
        std::uintptr_t lParam;
    };
    bool event(QEvent* event) override
    {
        if (const auto* message = dynamic_cast<const player::PlayerMessageEvent*>(event)) {
            messages.push_back({int(event->type()), message->wParam, message->lParam});
            return true;
        }
        return QObject::event(event);
    }
    bool has(int number, std::uintptr_t wParam) const
    {
        for (const Message& m : messages) {
            if (m.number == number && m.wParam == wParam) return true;
        }
        return false;
    }
    std::vector<Message> messages;
};

}  // namespace playertest
