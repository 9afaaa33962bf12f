// The SAMI caption player: a root player that drives the SAMI playback library, which draws the
// captions into the video window.
#pragma once

#include "engine/media_library_binding.h"
#include "engine/player/window_player.h"

namespace player {

class CSamiPlayer : public CWindowPlayer {
public:
    // Opens the request's file with the SAMI library and attaches the video window; *result is 0
    // only when all of that succeeded.
    CSamiPlayer(const PLAY_REQUEST* request, HRESULT* result);
    ~CSamiPlayer() override;

    int UpdateVideoPosition() override;
    int PlayStart() override;
    int PlayPause() override;
    int PlayStop() override;
    int PlaySetPosition(int ms) override;
    win::HGLOBAL PlaySnap(std::uint32_t position) override;
    int PlayGetCurrPosition() override;
    int SetPlayRange(int startMs, int stopMs) override;
    int PlayCanFrameStep() override { return 0; }
    int PlaySetFrameStep() override { return 0; }
    HRESULT GetSpeedRange(double*, double*) override { return win::E_NOTIMPL; }
    int SetPlaySpeed(double) override { return 0; }
    int PlaySetVolume(int volume, int unused) override;
    int PlaySetStrechMode(int mode) override;
    int PlayRepaint(QPainter* painter, const RECT* rect) override;
    std::uint32_t PlayGetState() override;

private:
    MediaLibraryValue m_media = 0;
    MediaLibraryBinding* m_library = nullptr;
};

}  // namespace player
