// Run, pause and stop, seeking, the play range, the rate with its trick-play roads, frame
// stepping, the volume, and the graph events that the video window receives.
#include "engine/player/graph_player.h"
#include "engine/player/play_flags.h"

#include "engine/engine_helpers.h"
#include "engine/player/player_messages.h"

#include <cmath>
#include <cstring>

namespace player {

using namespace dshow;

namespace {

// REFERENCE_TIME counts units of 100 ns, while the player's own positions are whole milliseconds:
// times going to the graph are multiplied by this, and times coming back are divided, which cuts
// off the part of a millisecond.
constexpr REFERENCE_TIME kMs = kUnitsPerMillisecond;

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

}  // namespace

void CGraphPlayer::PostAspectChange()
{
    PostPlayerMessage(m_videoWindow, kNotifyMessage, kVideoSizeChanged, 0);
    PostPlayerMessage(m_videoWindow, kAspectMessage, AspectWord(m_info.aspectX, m_info.aspectY), 0);
}

int CGraphPlayer::PlayStart()
{
    if (!m_graph || !m_control) return 0;
    const bool aspectChanged = RefreshAspect();
    if (aspectChanged) SetWindowlessDestination(RECT{});
    const HRESULT hr = m_control->Run();
    if (aspectChanged) {
        UpdateVideoPosition();
        PostAspectChange();
    }
    // States are 0 stopped, 1 paused, 2 running. Run may answer S_FALSE while the graph is still
    // on its way, and that counts as success below.
    m_state = 2;
    return Succeeded(hr) ? 1 : 0;
}

int CGraphPlayer::PlayPause()
{
    if (!m_graph || !m_control) return 0;
    PlayGetCurrPosition();
    const bool aspectChanged = RefreshAspect();
    if (aspectChanged) SetWindowlessDestination(RECT{});
    const HRESULT hr = m_control->Pause();
    if (aspectChanged) {
        UpdateVideoPosition();
        PostAspectChange();
    }
    m_state = 1;
    return Succeeded(hr) ? 1 : 0;
}

int CGraphPlayer::PlayStop()
{
    if (!m_graph || !m_control) return 0;
    const HRESULT hr = m_control->Stop();
    // A stopped player stands at the start of its play range, not at 0: with a range of 5000 to
    // 20000, m_position becomes 5000.
    m_position = m_rangeStart;
    m_state = 0;
    if (ComPtr<IBaseFilter> source = FindFilter(clsid::NetSourceA)) {
        QueryAndCall(source.get(), iid::NetSourceAControl, 6, 3);
    }
    return Succeeded(hr) ? 1 : 0;
}

int CGraphPlayer::PlaySetPosition(int ms)
{
    // In slow motion the caller's milliseconds are eight times the graph's, so 80000 becomes 10000
    // before any range check is made.
    if (m_slowMotion) ms /= 8;
    if (!m_graph || !m_control || !m_seeking) return 0;
    // Both ends of the range are allowed: with 5000 to 20000 a seek to either passes, provided it
    // lies within m_duration.
    if (ms < 0 || std::uint32_t(ms) < m_rangeStart || std::uint32_t(ms) > m_rangeEnd || std::uint32_t(ms) > m_duration) {
        return 0;
    }
    if (m_info.notSeekable && !(m_playFlags & kFlagSeekWhileFlagged)) return 0;
    // startOffset is the earliest place sought: with an offset of 1500 a seek to 0 goes to 1500
    // ms, or 15000000 units.
    std::int64_t target = std::int64_t(std::max<std::uint32_t>(std::uint32_t(ms), m_info.startOffset)) * kMs;
    const HRESULT hr = m_seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    std::int64_t now = 0;
    if (Succeeded(m_seeking->GetCurrentPosition(&now))) m_position = std::uint32_t(now / kMs);
    // A stopped graph delivers no samples; pausing it lets the renderer show the picture at the
    // new position. The state is then 1, so MPPlayResume accepts the player.
    if (m_state == 0) {
        m_control->Pause();
        m_state = 1;
    }
    return Succeeded(hr) ? 1 : 0;
}

int CGraphPlayer::PlayGetCurrPosition()
{
    const int type = m_info.mediaType;
    if (type == 257 || type == 768) {
        INumberedOperations* splitter = m_splitterPosition[2] ? m_splitterPosition[2].get() : m_splitterPosition[1].get();
        if (splitter) {
            std::int64_t position = 0;
            CallOperation(splitter, 9, &position);
            m_position = std::uint32_t(position / kMs);
            return int(m_position);
        }
        const bool trickPlay = (m_playFlags & kFlagMpegTrickPlay) && !m_info.noVideo && m_splitterPosition[0] &&
                               (m_rate > 1.01 || m_rate < 0.99);
        if (trickPlay && m_seeking) {
            INumberedOperations* first = m_splitterPosition[0].get();
            std::int64_t position = 0;
            std::int64_t duration = 0;
            // Operations 7 and 8 bracket the use of this splitter here and in SetPlaySpeed, so an
            // early return between them would leave the pair open.
            CallOperation(first, 7);
            CallOperation(first, 9, &position);
            m_seeking->GetDuration(&duration);
            CallOperation(first, 8);
            if (duration > 0) {
                // The splitter's position counts only as a share of the duration the graph gives,
                // scaled to m_duration: a quarter of the way through 600000 ms gives 150000, and
                // 0.5 rounds to the nearest.
                m_position = std::uint32_t(double(position) / double(duration) * m_duration + 0.5);
                // Close to an end the estimate snaps to it: with a duration of 600000, 598000
                // becomes 600000, and in reverse 1999 becomes 0.
                if (m_position + 2000 >= m_duration) m_position = m_duration;
                if (m_rate < -0.000001 && m_position < 2000) m_position = 0;
            }
            return int(m_position);
        }
    }
    if (type == 258 && (m_rate > 1.1 || m_rate < 0.9)) {
        if (ComPtr<IBaseFilter> splitter = FindFilter(clsid::WmvAsfSplitter)) {
            std::int64_t position = 0;
            if (Succeeded(QueryAndCall(splitter.get(), iid::WmvRate, 4, &position))) {
                m_position = std::uint32_t(position / kMs);
                return int(m_position);
            }
        }
    }
    // Every road keeps what it read: pausing and the trick-play return rely on it.
    std::int64_t position = 0;
    if (!m_seeking || Failed(m_seeking->GetCurrentPosition(&position))) return -1;
    m_position = std::uint32_t(position / kMs);
    return int(m_position);
}

int CGraphPlayer::SetPlayRange(int startMs, int stopMs)
{
    if (!m_graph || !m_control || !m_seeking) return 0;
    const std::int64_t start = std::max(startMs, 0);
    std::int64_t stop = stopMs;
    // An end before the start collapses the range to one point: 5000 to 3000 becomes 5000 to 5000.
    if (start > stop) stop = start;
    if (stop > std::int64_t(m_duration)) stop = m_duration;
    std::int64_t startUnits = start * kMs;
    std::int64_t stopUnits = stop * kMs;
    if (Failed(m_seeking->SetPositions(&startUnits, AM_SEEKING_AbsolutePositioning, &stopUnits,
                                       AM_SEEKING_AbsolutePositioning))) {
        return 0;
    }
    // The range is stored only after the graph has accepted it, since PlaySetPosition and PlayStop
    // go by these members.
    m_rangeStart = std::uint32_t(start);
    m_rangeEnd = std::uint32_t(stop);
    return 1;
}

int CGraphPlayer::PlayCanFrameStep()
{
    ComPtr<IVideoFrameStep> step = m_graph.as<IVideoFrameStep>();
    return step && Succeeded(step->CanStep(0, nullptr)) ? 1 : 0;
}

int CGraphPlayer::PlaySetFrameStep()
{
    ComPtr<IVideoFrameStep> step = m_graph.as<IVideoFrameStep>();
    return step && Succeeded(step->Step(1, nullptr)) ? 1 : 0;
}

HRESULT CGraphPlayer::GetSpeedRange(double* max, double* min)
{
    if (!max && !min) return E_FAIL;
    double high = 1.0;
    double low = 0;
    const int type = m_info.mediaType;
    const int subtype = m_info.subType;
    if (m_slowMotion) {
        high = 0;
    } else if (type == 1 || type == 2 || type == 4) {
        high = 2.0;
    } else if (type == 264 || type == 270) {
        high = 8.0, low = -8.0;
    } else if (type == 257) {
        if (m_playFlags & kFlagMpegTrickPlay) {
            high = 60.0, low = -60.0;
        } else {
            high = 2.0;
        }
    } else if (type == 258) {
        // The area limit admits 720 by 576 (414720 pixels) and shuts out 1280 by 720 (921600),
        // which keeps the default 0 to 1.
        if (HasFilter(clsid::WmvAsfSplitter) && !m_info.notSeekable &&
            int(m_info.width) * int(m_info.height) <= 777600) {
            high = 5.0, low = -5.0;
        }
    } else if (type == 768 && (subtype == 2 || subtype == 256)) {
        high = 2.0;
    } else if (type == 768 && subtype == 257) {
        high = 8.0, low = -8.0;
    }
    if (max) *max = high;
    if (min) *min = low;
    return S_OK;
}

// Sets the rate by one of three roads: MPEG trick play through a splitter slot, Windows Media
// through its splitter, or SetRate on the graph for the rest. A result of 1 can also mean that the
// request was passed over, so m_rate tells the speed in force.
int CGraphPlayer::SetPlaySpeed(double r)
{
    // A NaN fails every comparison, so the range tests below would let it through.
    if (std::isnan(r)) return 0;
    const int type = m_info.mediaType;
    const auto volumeRule = [this](double rate) {
        if (rate >= 0.999999 && rate <= 1.000001) {
            PlaySetVolume(m_savedVolume, 50);
            m_mutedForRate = false;
        } else if (!m_mutedForRate) {
            // The flag keeps a second rate change from saving the muted volume. From volume 70,
            // rate 2.0 saves 70 and mutes, 4.0 changes nothing, and 1.0 brings 70 back.
            m_savedVolume = PlayGetVolume();
            PlaySetVolume(0, 50);
            m_mutedForRate = true;
        }
    };
    // MPEG trick play through the splitter.
    if ((m_playFlags & kFlagMpegTrickPlay) && (type == 257 || (type == 768 && m_info.subType == 257))) {
        if (r < -100 || r > 100 || !m_graph) return 0;
        if (Near(r, m_rate, 0.0001)) return 1;
        if (Near(r, 0, 0.0001)) r = 1.0;
        double rate = r;
        if (m_splitterPosition[2]) {
            CallOperation(m_splitterPosition[2].get(), 3, &rate);
        } else if (m_splitterPosition[1] && m_seeking && m_control) {
            // The position is read once the graph is paused and sought again after the new rate is
            // set, so play goes on from the same place.
            const bool running = m_state == 2;
            if (running) m_control->Pause();
            std::int64_t position = 0;
            CallOperation(m_splitterPosition[1].get(), 9, &position);
            CallOperation(m_splitterPosition[1].get(), 3, &rate);
            m_seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            if (running) m_control->Run();
        } else if (m_splitterPosition[0] && m_seeking) {
            INumberedOperations* first = m_splitterPosition[0].get();
            std::int64_t position = 0;
            CallOperation(first, 7);
            CallOperation(first, 9, &position);
            CallOperation(first, 3, &rate);
            m_seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            CallOperation(first, 8);
            if (r > 0.99 && r < 1.01) {
                // Back at normal speed a second seek goes to m_position, the place last stored, as
                // the splitter's own position served only as a share while trick play ran.
                std::int64_t shown = std::int64_t(m_position) * kMs;
                m_seeking->SetPositions(&shown, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            }
        } else {
            return 0;
        }
        if (ComPtr<IBaseFilter> source = FindFilter(clsid::NetSourceA)) {
            QueryAndCall(source.get(), iid::NetSourceAControl, 6, r >= 0 ? 1 : 6);
        }
        m_rate = r;
        return 1;
    }
    // Windows Media through the splitter's rate interface.
    if (type == 258) {
        ComPtr<IBaseFilter> splitter = FindFilter(clsid::WmvAsfSplitter);
        ComPtr<INumberedOperations> rateControl = QueryNumbered(splitter.get(), iid::WmvRate);
        if (!rateControl) return 1;
        // Read before Stop and before m_rate changes: PlayGetCurrPosition picks its source by the
        // old rate.
        std::int64_t position = std::int64_t(PlayGetCurrPosition()) * kMs;
        const bool running = m_state == 2;
        if (running && m_control) m_control->Stop();
        double rate = r;
        if (Succeeded(CallOperation(rateControl.get(), 3, &rate))) {
            if (m_seeking) {
                m_seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            }
            m_rate = r;
        }
        if (running && m_control) m_control->Run();
        volumeRule(r);
        return 1;
    }
    if (m_info.notSeekable) return 1;
    if (r < 0 || r > 2.0) return 0;
    // A difference under 0.01 is not sent on, so 1.005 after 1.0 leaves the graph alone.
    if (Near(r, m_rate, 0.01)) return 1;
    if (!m_seeking || Failed(m_seeking->SetRate(r))) return 0;  // the graph has no second rate interface
    if (type == 256 || type == 264) volumeRule(r);
    m_rate = r;
    return 1;
}

// put_Volume takes hundredths of a decibel from -10000 to 0, so 0 to 100 is bent onto that scale
// in two pieces. Volume 0 gives -10000; 10 gives level 55 and -4500; 50 gives level 90 and -1000;
// 100 gives 0.
int CGraphPlayer::PlaySetVolume(int volume, int)
{
    ComPtr<IBasicAudio> audio = m_graph.as<IBasicAudio>();
    if (!audio) return 0;
    int level = 0;
    if (volume >= 11) {
        level = volume / 5 + 80;
    } else if (volume >= 1) {
        level = volume / 2 + 50;
    }
    if (Failed(audio->put_Volume(long(level * 5 - 500) * 20))) return 0;
    m_volume = volume;
    return 1;
}

int CGraphPlayer::SetNotifyWindow(QObject*)
{
    if (!m_events) return 0;
    m_events->SetNotifyFlags(0);
    // Events always go to the player's own window, which hands them to PlayHandleEvent.
    return Succeeded(m_events->SetNotifyWindow(m_videoWindow, kGraphEventMessage, 1)) ? 1 : 0;
}

// Empties the event queue on one window message, as several events may be waiting behind it, and
// answers 1 if at least one was taken.
int CGraphPlayer::PlayHandleEvent(int message, Word, Word)
{
    if (message != kGraphEventMessage || !m_events) return 0;
    int handled = 0;
    bool stop = false;
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    const auto notify = [this](std::uintptr_t what, std::uintptr_t lParam = 0) {
        PostPlayerMessage(m_videoWindow, kNotifyMessage, what, lParam);
    };
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    while (Succeeded(m_events->GetEvent(&code, &param1, &param2, 0))) {
        handled = 1;
        switch (code) {
        case EC_COMPLETE:
            notify(kPlaybackFinished);
            stop = true;
            break;
        case EC_USERABORT:
            notify(kUserAbort);
            break;
        case EC_ERRORABORT:
            // This code ends playback as EC_COMPLETE does; other errors only tell the window,
            // except E_UNEXPECTED from Windows Media, which is dropped.
            if (std::uint32_t(param1) == 0xC00D0BC1u) {
                notify(kErrorStopped);
                stop = true;
            } else if (!(m_info.mediaType == 258 && std::uint32_t(param1) == 0x8000FFFFu)) {
                notify(kErrorAbort);
            }
            break;
        case EC_STREAM_ERROR_STILLPLAYING:
            notify(kStreamErrorStillPlaying, self);
            break;
        case EC_PAUSED:
            if (RefreshAspect()) PostAspectChange();
            break;
        case EC_VMR_RENDERDEVICE_SET:
            RefreshAspect();
            PostAspectChange();
            break;
        case EC_FULLSCREEN_LOST:
            notify(kFullScreenLost, self);
            break;
        case EC_DEVICE_LOST:
            notify(kDeviceLost, self);
            break;
        case 0x84CB:
            if (param1) {
                // param1 is the address of at least 64 readable bytes whose last two words hold
                // the aspect. The message goes out only if the reduced ratio differs from the
                // stored one.
                std::uint32_t words[16];
                std::memcpy(words, reinterpret_cast<const void*>(param1), sizeof words);
                std::uint32_t x = words[14];
                std::uint32_t y = words[15];
                ReduceRatio(&x, &y);
                if (std::int32_t(x) != m_info.aspectX || std::int32_t(y) != m_info.aspectY) {
                    m_info.aspectX = std::int32_t(x);
                    m_info.aspectY = std::int32_t(y);
                    PostAspectChange();
                }
            }
            break;
        case 0x8001: notify(0x909); break;
        case 0x8002: PostPlayerMessage(m_videoWindow, kFilterValueMessage, std::uintptr_t(param1), 0); break;
        case 0x8003: notify(0x90A); break;
        case 0x8004: notify(0x90B); break;
        case 0x8006: notify(0x90C); break;
        case 0x8007: notify(0x90D); break;
        default: break;
        }
        // Each event taken must be given back, and only after the switch, which may still read
        // through param1.
        m_events->FreeEventParams(code, param1, param2);
    }
    // Stopping waits until the queue is empty, so the events behind the completion are still
    // handled and freed.
    if (stop) {
        PlayStop();
        m_state = 0;
    }
    return handled;
}

}  // namespace player
