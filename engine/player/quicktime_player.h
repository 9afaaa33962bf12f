// The QuickTime player: a root player that opens the file as a movie of the movie toolbox on its
// video window and drives it from a 25 ms window timer, without a filter graph of its own.
#pragma once

#include "engine/player/window_player.h"
#include "platform/quicktime/movies.h"

namespace player {

// The movie toolbox could not be started.
inline constexpr HRESULT kQuickTimeNotStarted = static_cast<HRESULT>(0x8F002104u);

class CQuickTimePlayer : public CWindowPlayer {
public:
    // *result is S_OK only when the movie is open on the video window.
    CQuickTimePlayer(const PLAY_REQUEST* request, HRESULT* result);
    ~CQuickTimePlayer() override;

    // The movie task: notes the end of the movie and reports it (0x900 with 0x906).
    int OnWindowMessage(int message, Word wParam, Word lParam, Word* out) override;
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
    HRESULT GetSpeedRange(double* max, double* min) override;
    int SetPlaySpeed(double rate) override;
    int PlaySetVolume(int volume, int unused) override;
    int PlaySetStrechMode(int mode) override;
    int PlayRepaint(QPainter* painter, const RECT* rect) override;
    HRESULT FilterWindowMessage(QWidget* window, int message, Word wParam, Word lParam) override;

    qt::Movie movie() const { return m_movie; }

private:
    bool OpenMovie();
    void CreateController();
    void WorkOutAudioBitrate();

    qt::CGrafPtr m_port = nullptr;
    qt::Movie m_movie = nullptr;
    qt::MovieController m_controller = nullptr;
    int m_timer = 0;
};

}  // namespace player
