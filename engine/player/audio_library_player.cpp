/*
 * Plays a file by passing each operation to a library bound at run time by entry names.
 * TunewellBinding owns the module, the table of entries and one opaque media object;
 * CAudioLibraryPlayer owns the binding and turns the library's results into the player's own
 * return values. The order is fixed: bind, create the object, open the file, use it, close the
 * object, free the library. After construction, the player's calls into the binding are made under
 * m_lock.
 */
#include "engine/player/audio_library_player.h"

#include "engine/player/play_flags.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace player {

using win::E_FAIL;
using win::Failed;
using win::S_OK;
using win::Succeeded;

// --- the binding ----------------------------------------------------------------------------------

TunewellBinding::TunewellBinding(QWidget* window, HRESULT* result)
{
    *result = E_FAIL;
    // Each early return leaves the E_FAIL set above in place; a create call that succeeds but
    // yields no object counts as a failure too.
    if (!Bind()) return;
    void* object = nullptr;
    if (Failed(m_entries.create(m_module.handle, window, window, &object)) || !object) return;
    m_mediaObject = object;
    *result = S_OK;
}

TunewellBinding::~TunewellBinding() { Unbind(); }

// The library is loaded by absolute path from our own library folder only, never through a search
// path, so no file of another folder can stand in for it.
bool TunewellBinding::Bind()
{
    if (m_module) return true;
    // Clears leftovers of an earlier attempt, so the table never mixes entries of two loads.
    Unbind();
    m_module = modules::LoadOurLibrary(QString::fromLatin1(tunewell::kLibraryFile));
    if (!m_module) return false;
    bool complete = true;
    // The table field supplies the function type, so a name must be paired with the field of its
    // signature. One missing name makes `complete` false for good, though the rest are still
    // looked up.
    const auto bind = [&](auto& entry, const char* name) {
        entry = m_module.function<std::remove_reference_t<decltype(entry)>>(name);
        complete = complete && entry;
    };
    bind(m_entries.create, "AudioCreateMediaObject");
    bind(m_entries.open, "AudioOpenMediaFile");
    bind(m_entries.close, "AudioCloseMediaObject");
    bind(m_entries.run, "AudioRun");
    bind(m_entries.pause, "AudioPause");
    bind(m_entries.resume, "AudioResume");
    bind(m_entries.stop, "AudioStop");
    bind(m_entries.getDuration, "AudioGetDuration");
    bind(m_entries.getPosition, "AudioGetPosition");
    bind(m_entries.setPosition, "AudioSetPosition");
    bind(m_entries.getState, "AudioGetState");
    bind(m_entries.getViewWindow, "AudioGetViewUIWindow");
    bind(m_entries.getVolumes, "AudioGetVolumes");
    bind(m_entries.setVolumes, "AudioSetVolumes");
    bind(m_entries.setViewEnable, "AudioSetViewEnable");
    // All fifteen entries are required, even resume and getVolumes, which no method here calls; a
    // partly bound library is freed again.
    if (!complete) Unbind();
    return complete;
}

void TunewellBinding::Unbind()
{
    // The entries point into the module, so they are cleared along with it and Call then answers
    // E_FAIL instead of jumping into unloaded code.
    m_module.close();
    m_entries = {};
}

// Supplies the media object as the first argument of the entry, so the wrappers pass only what
// follows it.
template <typename Fn, typename... Args>
HRESULT TunewellBinding::Call(Fn entry, Args... args)
{
    if (!m_mediaObject || !entry) return E_FAIL;
    return entry(m_mediaObject, args...);
}

HRESULT TunewellBinding::OpenMediaFile(const char16_t* path) { return Call(m_entries.open, path); }

HRESULT TunewellBinding::CloseMediaObject()
{
    const HRESULT hr = Call(m_entries.close);
    // The pointer is dropped only on success; after that every call through Call fails, a second
    // close included.
    if (Succeeded(hr)) m_mediaObject = nullptr;
    return hr;
}

HRESULT TunewellBinding::Run() { return Call(m_entries.run, 0); }
HRESULT TunewellBinding::Pause() { return Call(m_entries.pause); }
HRESULT TunewellBinding::Stop() { return Call(m_entries.stop); }
HRESULT TunewellBinding::GetDuration(std::uint32_t* ms) { return Call(m_entries.getDuration, ms); }
HRESULT TunewellBinding::GetPosition(std::uint32_t* ms) { return Call(m_entries.getPosition, ms); }
HRESULT TunewellBinding::SetPosition(std::uint32_t ms) { return Call(m_entries.setPosition, ms); }

// Overwrites the caller's value with 1 first, so that is what it reads if E_FAIL comes back
// without a library call.
HRESULT TunewellBinding::GetState(int* state)
{
    *state = 1;
    return Call(m_entries.getState, state);
}

QWidget* TunewellBinding::GetViewWindow()
{
    return m_mediaObject && m_entries.getViewWindow ? m_entries.getViewWindow(m_mediaObject) : nullptr;
}

HRESULT TunewellBinding::SetVolume(int volume) { return Call(m_entries.setVolumes, volume); }
HRESULT TunewellBinding::SetViewEnable(bool show) { return Call(m_entries.setViewEnable, show ? 1 : 0); }

// --- the player -----------------------------------------------------------------------------------

CAudioLibraryPlayer::CAudioLibraryPlayer(const PLAY_REQUEST* request, HRESULT* result)
    : CWindowPlayer(request, result)
{
    // When the base class failed, m_binding stays null, which is why the other methods test it.
    if (!result || Failed(*result)) return;
    m_binding = std::make_unique<TunewellBinding>(m_videoWindow, result);
    if (Failed(*result)) {
        m_binding.reset();  // nothing was opened: the library goes at once
        return;
    }
    *result = m_binding->OpenMediaFile(m_path.c_str());
    // The binding is kept here, unlike above: the media object exists and the destructor still has
    // to close it.
    if (Failed(*result)) return;
    m_binding->SetViewEnable(m_playFlags & kFlagLibraryView);
    std::uint32_t length = 0;
    m_binding->GetDuration(&length);
    // Keeps the longer of the two durations, so a length of 0 cannot erase a known one. The
    // library's value is capped before the signed conversion: 3000000000 becomes 2147483647 rather
    // than a negative number.
    m_info.audioDuration = std::max(m_info.audioDuration, std::int32_t(std::min<std::uint32_t>(length, INT32_MAX)));
    *result = S_OK;
}

CAudioLibraryPlayer::~CAudioLibraryPlayer()
{
    if (!m_binding) return;
    std::lock_guard lock(m_lock);
    if (m_playFlags & kFlagLibraryView) m_binding->SetViewEnable(false);
    // Must come before the reset, because closing needs the library's code still loaded.
    m_binding->CloseMediaObject();
    m_binding.reset();
}

int CAudioLibraryPlayer::UpdateVideoPosition()
{
    if (!m_videoWindow) return 0;
    RECT rect{};
    if (m_info.noVideo) {
        if (!m_parentWindow) return 0;
        const QRect area = m_parentWindow->rect();
        // QRect's right() and bottom() lie one inside the edge: a parent 640 wide gives 639, and
        // adding 1 restores the exclusive edge, so the width below is 640 again.
        rect = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    } else if (!GetVideoRect(&rect)) {
        return 0;
    }
    const QRect geometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_videoWindow->setGeometry(geometry);
    if (!m_binding) return 0;
    std::lock_guard lock(m_lock);
    // The library's own view is laid over the same area as the video window, so both must be moved
    // together.
    if (QWidget* view = m_binding->GetViewWindow()) view->setGeometry(geometry);
    return 0;
}

// The transport calls answer 1 whatever the library said.
int CAudioLibraryPlayer::Transport(HRESULT (TunewellBinding::*call)())
{
    std::lock_guard lock(m_lock);
    if (m_binding) (m_binding.get()->*call)();
    return 1;
}

int CAudioLibraryPlayer::PlayStart() { return Transport(&TunewellBinding::Run); }
int CAudioLibraryPlayer::PlayPause() { return Transport(&TunewellBinding::Pause); }
int CAudioLibraryPlayer::PlayStop() { return Transport(&TunewellBinding::Stop); }

int CAudioLibraryPlayer::PlaySetPosition(int ms)
{
    std::lock_guard lock(m_lock);
    if (m_binding) m_binding->SetPosition(std::uint32_t(ms));
    return 1;
}

int CAudioLibraryPlayer::PlayGetCurrPosition()
{
    std::uint32_t position = 0;
    std::lock_guard lock(m_lock);
    if (m_binding) m_binding->GetPosition(&position);
    return int(position);
}

HRESULT CAudioLibraryPlayer::GetSpeedRange(double* max, double* min)
{
    // Either pointer may be null, but not both; the range reported is fixed at 0.0 to 1.0.
    if (!max && !min) return E_FAIL;
    if (max) *max = 1.0;
    if (min) *min = 0.0;
    return S_OK;
}

int CAudioLibraryPlayer::PlaySetVolume(int volume, int)
{
    // Remembered even when the library refuses the volume or there is no binding; only the return
    // value tells the difference.
    m_volume = volume;
    std::lock_guard lock(m_lock);
    return m_binding && Succeeded(m_binding->SetVolume(volume)) ? 1 : 0;
}

std::uint32_t CAudioLibraryPlayer::PlayGetState()
{
    int state = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_binding) m_binding->GetState(&state);
    }
    // Only 0, 1 and 2 pass through; a library state of 5 or -1 is reported as 0, as is a missing
    // binding.
    return state >= 0 && state <= 2 ? std::uint32_t(state) : 0;
}

}  // namespace player
