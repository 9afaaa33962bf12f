// The player of MPEG audio layer III files through our audio playback library instead of a filter
// graph: every playback operation is handed, under a lock, to the library's media object.
#pragma once

#include "engine/media_libraries/tunewell_api.h"
#include "engine/player/window_player.h"

#include "platform/modules/modules.h"

#include <mutex>

namespace player {

// The library bound by its entry names, with one media object.
class TunewellBinding {
public:
    // Binds the library and creates the media object on `window`; *result is S_OK only when both worked.
    TunewellBinding(QWidget* window, HRESULT* result);
    TunewellBinding(const TunewellBinding&) = delete;
    TunewellBinding& operator=(const TunewellBinding&) = delete;
    // Frees the library; the media object must have been closed first.
    virtual ~TunewellBinding();

    // Each call fails (E_FAIL) without calling anything when there is no media object.
    HRESULT OpenMediaFile(const char16_t* path);
    HRESULT CloseMediaObject();  // on success the media object is gone
    HRESULT Run();
    HRESULT Pause();
    HRESULT Stop();
    HRESULT GetDuration(std::uint32_t* ms);
    HRESULT GetPosition(std::uint32_t* ms);
    HRESULT SetPosition(std::uint32_t ms);
    HRESULT GetState(int* state);
    QWidget* GetViewWindow();
    HRESULT SetVolume(int volume);
    HRESULT SetViewEnable(bool show);

private:
    bool Bind();
    void Unbind();
    template <typename Fn, typename... Args>
    HRESULT Call(Fn entry, Args... args);

    modules::Library m_module;
    void* m_mediaObject = nullptr;
    struct Entries {
        tunewell::CreateMediaObject create = nullptr;
        tunewell::OpenMediaFile open = nullptr;
        tunewell::CloseMediaObject close = nullptr;
        tunewell::Run run = nullptr;
        tunewell::MediaCall pause = nullptr;
        tunewell::MediaCall resume = nullptr;
        tunewell::MediaCall stop = nullptr;
        tunewell::GetMs getDuration = nullptr;
        tunewell::GetMs getPosition = nullptr;
        tunewell::SetPosition setPosition = nullptr;
        tunewell::GetState getState = nullptr;
        tunewell::GetViewWindow getViewWindow = nullptr;
        tunewell::GetVolumes getVolumes = nullptr;
        tunewell::SetVolumes setVolumes = nullptr;
        tunewell::SetViewEnable setViewEnable = nullptr;
    } m_entries;
};

class CAudioLibraryPlayer : public CWindowPlayer {
public:
    // Opens the request's file with the library; the player is then stopped at the start.
    CAudioLibraryPlayer(const PLAY_REQUEST* request, HRESULT* result);
    ~CAudioLibraryPlayer() override;

    int UpdateVideoPosition() override;
    int PlayStart() override;
    int PlayPause() override;
    int PlayStop() override;
    int PlaySetPosition(int ms) override;
    win::HGLOBAL PlaySnap(std::uint32_t) override { return nullptr; }
    int PlayGetCurrPosition() override;
    int SetPlayRange(int, int) override { return 0; }
    int PlayCanFrameStep() override { return 0; }
    int PlaySetFrameStep() override { return 0; }
    HRESULT GetSpeedRange(double* max, double* min) override;
    int SetPlaySpeed(double) override { return 0; }
    int PlaySetVolume(int volume, int unused) override;
    int PlaySetStrechMode(int) override { return 0; }
    int PlayRepaint(QPainter*, const RECT*) override { return 0; }
    std::uint32_t PlayGetState() override;

private:
    int Transport(HRESULT (TunewellBinding::*call)());

    std::unique_ptr<TunewellBinding> m_binding;
    std::mutex m_lock;
};

}  // namespace player
