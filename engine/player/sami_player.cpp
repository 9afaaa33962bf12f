/*
 * Plays captions by passing each request to a SAMI library reached through m_library, with m_media
 * as the handle of the opened file. The constructor acquires the library, opens the file and
 * attaches the window in that order, as each step uses the one before. The playback methods then
 * use both members without checking them, so they need a player whose construction succeeded.
 */
#include "engine/player/sami_player.h"

namespace player {

namespace {
template <class T>
MediaLibraryValue ValueOf(T* pointer)
{
    return reinterpret_cast<MediaLibraryValue>(pointer);
}
}  // namespace

CSamiPlayer::CSamiPlayer(const PLAY_REQUEST* request, HRESULT* result) : CWindowPlayer(request, result)
{
    if (!result || win::Failed(*result)) return;
    *result = win::E_FAIL;
    if (win::Failed(MediaLibraryBinding::Acquire(MediaLibraryKind::Sami, &m_library))) return;
    if (win::Failed(m_library->OpenMediaObject(ValueOf(m_path.c_str()), ValueOf(&m_media), 0))) return;
    if (!UpdateVideoPosition()) return;
    // The captions' own length where the stream information knows none.
    win::DWORD length = 0;
    // The range end follows the length, so the whole file is in range. A failed query is no error
    // here: the length just stays 0.
    if (m_duration == 0 && win::Succeeded(m_library->GetDuration(m_media, &length))) m_duration = m_rangeEnd = length;
    *result = 0;
}

CSamiPlayer::~CSamiPlayer()
{
    if (m_library) {
        // This also runs after a construction that stopped halfway, hence both tests. The file is
        // closed through the library, so the library is released last.
        if (m_media) m_library->CloseMediaObject(m_media);
        m_library->Release();
    }
}

int CSamiPlayer::UpdateVideoPosition()
{
    if (!m_library || !m_media || !m_videoWindow) return 0;
    if (m_parentWindow) m_videoWindow->setGeometry(m_parentWindow->rect());
    m_videoWindow->show();
    // ValueOf does no base-class adjustment, so the window is converted to QWidget* before its
    // address becomes a number.
    return win::Succeeded(m_library->SetWindow(m_media, ValueOf(static_cast<QWidget*>(m_videoWindow)),
                                               ValueOf(m_notifyWindow.data()), int(m_displayMode)));
}

int CSamiPlayer::PlayStart() { return win::Succeeded(m_library->Run(m_media, -1, 0, 0)); }
int CSamiPlayer::PlayPause() { return win::Succeeded(m_library->Pause(m_media)); }
int CSamiPlayer::PlayStop() { return win::Succeeded(m_library->Stop(m_media)); }
int CSamiPlayer::PlaySetPosition(int ms) { return win::Succeeded(m_library->SetPosition(m_media, win::DWORD(ms))); }

win::HGLOBAL CSamiPlayer::PlaySnap(std::uint32_t position)
{
    win::HGLOBAL dib = nullptr;
    if (win::Failed(m_library->GetFrameData(m_media, &dib, position))) return nullptr;
    return dib;
}

int CSamiPlayer::PlayGetCurrPosition()
{
    win::DWORD ms = 0;
    m_library->GetPosition(m_media, &ms);
    return int(ms);
}

int CSamiPlayer::SetPlayRange(int startMs, int stopMs)
{
    m_library->SetStartTime(m_media, win::DWORD(startMs));
    if (win::Failed(m_library->SetEndTime(m_media, win::DWORD(stopMs)))) return 0;
    // The range fields change only once the library has accepted the end time.
    m_rangeStart = std::uint32_t(startMs);
    m_rangeEnd = std::uint32_t(stopMs);
    return 1;
}

int CSamiPlayer::PlaySetVolume(int volume, int)
{
    if (win::Failed(m_library->SetVolume(m_media, volume))) return 0;
    m_volume = volume;
    return 1;
}

int CSamiPlayer::PlaySetStrechMode(int mode) { return SetDisplayMode(std::uint32_t(mode)); }

int CSamiPlayer::PlayRepaint(QPainter* painter, const RECT*) { return m_library->Paint(m_media, ValueOf(painter)); }

std::uint32_t CSamiPlayer::PlayGetState()
{
    int state = 0;
    if (win::Failed(m_library->GetStreamState(m_media, &state))) return 0;
    // Only 1 and 2 pass through; another value, 3 for example, is reported as 0, just like a
    // failed query.
    return state == 1 || state == 2 ? std::uint32_t(state) : 0;
}

}  // namespace player
