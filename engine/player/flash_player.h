// The Flash player: a root player that drives a Flash host embedded windowless in its video
// window. Every repaint draws the host into an off-screen 24-bit picture, clipped to the area to be
// painted, and copies that area to the window. Start, pause and stop only.
#pragma once

#include "engine/player/flash_host.h"
#include "engine/player/window_player.h"

#include <QImage>

namespace player {

class CFlashPlayer : public CWindowPlayer {
public:
    // *result is the player base's; a player without a host is made all the same and does nothing.
    CFlashPlayer(const PLAY_REQUEST* request, HRESULT* result);
    ~CFlashPlayer() override;

    // The end-of-movie check, then the message goes to the host (E_FAIL without one).
    int OnWindowMessage(int message, Word wParam, Word lParam, Word* out) override;
    int UpdateVideoPosition() override;
    int PlayStart() override;
    int PlayPause() override;
    int PlayStop() override;
    int PlaySetPosition(int) override { return 0; }
    win::HGLOBAL PlaySnap(std::uint32_t) override { return nullptr; }
    int PlayGetCurrPosition() override { return 0; }
    int SetPlayRange(int, int) override { return 0; }
    int PlayCanFrameStep() override { return 0; }
    int PlaySetFrameStep() override { return 0; }
    HRESULT GetSpeedRange(double*, double*) override { return 0; }
    int SetPlaySpeed(double) override { return 0; }
    int PlaySetVolume(int, int) override { return 0; }
    int PlaySetStrechMode(int) override { return 0; }
    int PlayRepaint(QPainter* painter, const RECT* area) override;
    std::uint32_t PlayGetState() override { return m_flashState; }

private:
    void DropDrawingBuffer() { m_buffer = QImage(); }

    IFlashHost* m_host = nullptr;
    QImage m_buffer;  // the drawing buffer: the video window's client size, 24 bits per pixel
    std::uint32_t m_flashState = 0;
    int m_timer = 0;
};

}  // namespace player
