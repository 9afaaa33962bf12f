/*
 * Turns player calls into calls on the Flash host and keeps a play state beside it: 2 playing, 1
 * paused, 0 stopped or ended. The constructor starts a timer on the video window and creates the
 * host; each window message then polls the host to notice the end of the movie. Repaints go
 * through an off-screen buffer that is made on demand and dropped when the window is repositioned.
 */
#include "engine/player/flash_player.h"

#include <QPainter>

namespace player {

namespace {
constexpr int kTimerPeriodMs = 25;
constexpr std::uint32_t kDrawContent = 0x20;
}  // namespace

CFlashPlayer::CFlashPlayer(const PLAY_REQUEST* request, HRESULT* result) : CWindowPlayer(request, result)
{
    if (!result || win::Failed(*result)) return;
    if (m_videoWindow) {
        // The end of the movie is noticed on this timer as well as on every repaint.
        m_timer = m_videoWindow->startTimer(kTimerPeriodMs);
        CreateFlashHost(m_videoWindow, &m_host);
    }
    if (m_host) m_host->LoadMovie(m_path.c_str());  // activates the control at 800 x 600
    m_info.videoDuration = 0;
    m_info.audioDuration = 0;
    *result = win::S_OK;
}

CFlashPlayer::~CFlashPlayer()
{
    if (m_timer && m_videoWindow) m_videoWindow->killTimer(m_timer);
    if (m_host) {
        m_host->Close();
        m_host->Release();
        m_host = nullptr;
    }
    DropDrawingBuffer();
}

int CFlashPlayer::OnWindowMessage(int message, Word wParam, Word lParam, Word* out)
{
    if (!m_host) return win::E_FAIL;
    // Only state 2 can fall to 0 here, so a paused movie, which is not playing either, keeps its
    // 1.
    if (m_host->IsPlaying()) {
        m_flashState = 2;
    } else if (m_flashState == 2) {
        m_flashState = 0;  // the movie has ended
    }
    return m_host->OnWindowMessage(message, wParam, lParam, out);
}

int CFlashPlayer::UpdateVideoPosition()
{
    if (!m_host || !m_videoWindow) return 0;
    if (m_parentWindow) m_videoWindow->setGeometry(m_parentWindow->rect());
    const RECT area{0, 0, m_videoWindow->width(), m_videoWindow->height()};
    m_host->SetObjectRects(&area, &area);
    // The next PlayRepaint then allocates a buffer that fits the new client size.
    DropDrawingBuffer();
    return 0;
}

int CFlashPlayer::PlayStart()
{
    if (!m_host) return 0;
    m_host->Play();
    m_flashState = 2;
    return 1;
}

int CFlashPlayer::PlayPause()
{
    if (m_host) m_host->Stop();
    m_flashState = 1;
    return 0;
}

int CFlashPlayer::PlayStop()
{
    if (!m_host) return 0;
    m_host->Stop();
    m_flashState = 0;
    return 1;
}

int CFlashPlayer::PlayRepaint(QPainter* painter, const RECT* area)
{
    if (!m_host || !area || !painter || !m_videoWindow) return 0;
    const QRect client = m_videoWindow->rect();
    if (m_buffer.isNull()) {
        m_buffer = QImage(client.size(), QImage::Format_RGB888);
        if (m_buffer.isNull()) return 0;
    }
    // RECT excludes its right and bottom edges, QRect includes its corner points: 0, 0, 100, 50
    // gives corners (0, 0) and (99, 49), still 100 x 50 pixels.
    const QRect dirty(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1));
    {
        // The inner scope ends this painter before the buffer is read below.
        QPainter memory(&m_buffer);
        memory.setClipRect(dirty);
        memory.fillRect(QRect(QPoint(0, 0), client.size()), Qt::black);
        m_host->Draw(kDrawContent, 0, nullptr, nullptr, &memory, &memory, nullptr, nullptr, nullptr, 0);
    }
    painter->drawImage(dirty.translated(client.topLeft()), m_buffer, dirty);
    return 1;
}

}  // namespace player
