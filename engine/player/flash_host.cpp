#include "engine/player/flash_host.h"

#include <new>
#include <string>

namespace player {

namespace {

using dshow::ComPtr;

class CFlashHost final : public dshow::ComObject<IFlashHost> {
public:
    CFlashHost() = default;

    // Without a control nothing is ever active: the control's calls are left out.
    int GetTotalFrames() override { return 0; }
    int GetCurrentFrame() override { return 0; }
    void GotoFrame(int) override {}
    void SetObjectRects(const RECT*, const RECT*) override {}
    void LoadMovie(const char16_t*) override {}
    void LoadMovieA(const char* path) override
    {
        if (!path) return;
        const std::u16string wide = QString::fromLocal8Bit(path).toStdU16String();
        LoadMovie(wide.c_str());
    }
    void Play() override {}
    void Stop() override {}
    int IsPlaying() override { return 0; }
    HRESULT Draw(std::uint32_t, int, void*, void*, QPainter*, QPainter*, const RECT*, const RECT*, DrawContinue,
                 Word) override
    {
        return win::E_FAIL;
    }
    HRESULT Freeze(std::uint32_t, int, void*, std::uint32_t*) override { return win::E_FAIL; }
    HRESULT Unfreeze(std::uint32_t) override { return win::E_FAIL; }
    HRESULT OnWindowMessage(int, Word, Word, Word*) override { return win::S_FALSE; }

    HRESULT SetOuterSite(IFlashHostSite* site) override
    {
        if (site == m_outerSite.get()) return win::S_OK;
        if (m_outerSite) {
            ComPtr<IFlashHostSite> previous = std::move(m_outerSite);
            previous->OnHostDetached(this);
        }
        // The detached site may have set another one meanwhile: that one stays.
        if (!m_outerSite && site) {
            m_outerSite = ComPtr<IFlashHostSite>(site);
            site->OnHostAttached(this);
        }
        return win::S_OK;
    }
    void Activate() override {}
    void Close() override {}

private:
    ~CFlashHost() override = default;

    ComPtr<IFlashHostSite> m_outerSite;
};

}  // namespace

int CreateFlashHost(QWidget* window, IFlashHost** out)
{
    if (!window || !out) return 1;
    auto* host = new (std::nothrow) CFlashHost;
    if (host) host->AddRef();
    *out = host;
    return 0;
}

}  // namespace player
