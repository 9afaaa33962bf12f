// The plug-in object that the host suite drives: it embeds a camera page in a window of the host, moves,
// hides, pictures and destroys it, and shows and searches the help inside another window of the host.
// Results are HRESULTs; the bus face of the object (plugin_bus_object.h) passes them on.
#pragma once

#include "camera/camera_main_page.h"
#include "platform/embed/foreign_parent.h"
#include "platform/win/types.h"
#include "shell/help/help_web_view.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace shell {

class Transaction;
class TransactionThread;

class CQVXCameraPlugin : public QObject {
    Q_OBJECT
public:
    // The picture sizes that RenderViewToBytes accepts: each side, and the area, which bounds the time
    // the picture takes on the GUI thread (where every client's calls and the preview run).
    static constexpr int kMinRenderSide = 1;
    static constexpr int kMaxRenderSide = 16384;
    static constexpr qint64 kMaxRenderArea = qint64(4096) * 4096;

    CQVXCameraPlugin();
    // Destroys the page and closes the help, so that nothing of a released object stays behind.
    ~CQVXCameraPlugin() override;

    // DestroyView (and so the release of the object) ends the page's open dialogs and deletes the page
    // from the event loop, once the dialogs' own loops have returned into the page's code. CreateView,
    // CreateViewEx and ShowHelp fail for a window that cannot hold the view (gone, or one of this
    // program's own); when the host destroys the window that holds the view or the help, that goes too.

    win::HRESULT SetHostParam(std::int32_t hostValue);
    win::HRESULT DestroyView();
    win::HRESULT CreateView(WId parentWindow);
    win::HRESULT CreateViewEx(WId parentWindow, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
    win::HRESULT HideView();
    win::HRESULT ResizeView(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    win::HRESULT ShowHelp(WId parentWindow);
    win::HRESULT CloseHelp();
    win::HRESULT SearchHelp(const QString& text);
    win::HRESULT HelpBack();
    win::HRESULT HelpForward();
    win::HRESULT ResizeHelp(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    win::HRESULT Reserved15(std::int32_t);
    win::HRESULT Reserved16();
    win::HRESULT Reserved17(std::int32_t);
    win::HRESULT Reserved18(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
    // `create` is a VARIANT_BOOL: only -1 creates the page. `jpeg` is left alone when there is no page.
    win::HRESULT RenderViewToBytes(QByteArray* jpeg, std::int16_t create, std::int32_t width, std::int32_t height);
    win::HRESULT DeactivateView(std::int32_t);
    win::HRESULT SetHomeBackground(const QString& path, std::int32_t);
    // Writes nothing when there is no page or `window` is null.
    win::HRESULT GetViewWindow(WId* window);
    win::HRESULT GetInterfaceVersion(std::uint16_t* version);

    CQvxCameraMainPage* page() const { return m_page; }
    HelpWebView* helpView() const { return m_helpView; }
    TransactionThread* helpThread() const { return m_helpThread.get(); }
    const QString& homeStyle() const { return m_homeStyle; }

private slots:
    void DoSearchInHelp(shell::Transaction* transact);

private:
    // False when the page cannot be built (its window layouts are missing).
    bool createPageIfMissing();
    void onViewParentDestroyed();

    // The window of the host that holds the page; it outlives the page inside it.
    std::unique_ptr<embed::ForeignParent> m_pageParent;
    QPointer<CQvxCameraMainPage> m_page;
    std::unique_ptr<TransactionThread> m_helpThread;
    QPointer<HelpWebView> m_helpView;
    std::int32_t m_hostValue = 0;
    QString m_homeStyle;
};

}  // namespace shell
