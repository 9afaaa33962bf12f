/*
 * Carries out the host's calls on two independent views: a camera page and a help view, each
 * placed in a window of the host. The page is built on demand by CreateView or RenderViewToBytes,
 * from the host value and home style stored until then, and lives until DestroyView. Help searches
 * take a detour: SearchHelp queues a transaction on the help thread, whose signal brings it back
 * to DoSearchInHelp. Most calls that find no page or help view do nothing and still return S_OK.
 */
#include "shell/qvx_camera_plugin.h"

#include "camera/page_messages.h"
#include "shell/common/string_table.h"
#include "shell/help/help_web_view.h"
#include "shell/help/transaction_thread.h"
#include "shell/log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPixmap>

namespace shell {
namespace {

// A VARIANT_BOOL is true with all 16 bits set, which reads as -1 in a signed type; a plain 1 does
// not match.
constexpr std::int16_t kVariantTrue = -1;
const QString kHelpStartPage = QStringLiteral("CameraOverview.html");

bool IsRenderSide(std::int32_t side)
{
    return side >= CQVXCameraPlugin::kMinRenderSide && side <= CQVXCameraPlugin::kMaxRenderSide;
}

bool IsRenderSize(std::int32_t width, std::int32_t height)
{
    // Both limits count: 16384 x 1024 is exactly the largest area, 16777216, and passes, while
    // 16384 x 1025 is refused although each side is in range.
    return IsRenderSide(width) && IsRenderSide(height) && qint64(width) * height <= CQVXCameraPlugin::kMaxRenderArea;
}

// Ends the loops of the page's modal dialogs; each returns into the page's code, which goes on with
// the page still there.
void EndOpenDialogs(QWidget* page)
{
    // The search covers nested children as well, so a dialog opened from another dialog of the
    // page is ended too.
    for (QDialog* dialog : page->findChildren<QDialog*>())
        if (dialog->isVisible()) dialog->reject();
}

}  // namespace

CQVXCameraPlugin::CQVXCameraPlugin() = default;

// DestroyView only queues the deletion of the page, so the page outlives this object until the
// event loop runs again or posted events are sent by hand.
CQVXCameraPlugin::~CQVXCameraPlugin()
{
    CloseHelp();
    DestroyView();
}

win::HRESULT CQVXCameraPlugin::SetHostParam(std::int32_t hostValue)
{
    // Read only when a page is built; a page that already exists keeps the value it was given.
    m_hostValue = hostValue;
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::DestroyView()
{
    if (CQvxCameraMainPage* page = m_page) {
        // Cleared before the dialogs and the page are closed, so that code run by those steps sees
        // no page and a nested DestroyView does not close it a second time.
        m_page = nullptr;
        EndOpenDialogs(page);
        page->close();
        // The call may come from inside one of the page's dialogs, whose loop ends with the pass it is
        // in: the page is deleted from a later pass, once the loop that ran the dialog has it again.
        QMetaObject::invokeMethod(page, &QObject::deleteLater, Qt::QueuedConnection);
    }
    m_pageParent.reset();
    return win::S_OK;
}

void CQVXCameraPlugin::onViewParentDestroyed()
{
    qCWarning(lcShell) << "the host's window of the view is gone: the view goes with it";
    DestroyView();
}

bool CQVXCameraPlugin::createPageIfMissing()
{
    if (m_page) return true;
    // Without its window layouts the page cannot be built.
    if (!camera::FormsAvailable()) return false;
    // The page has no Qt parent at this point; CreateView puts it into the host's window, and
    // DestroyView is what deletes it.
    m_page = new CQvxCameraMainPage(m_hostValue, nullptr, Qt::SubWindow | Qt::FramelessWindowHint, QString());
    m_page->setHomeBackground(m_homeStyle);
    m_page->setPluginMode(true);
    return true;
}

win::HRESULT CQVXCameraPlugin::CreateView(WId parentWindow)
{
    auto parent = std::make_unique<embed::ForeignParent>(parentWindow);
    // The new window is checked before the current view is touched, so a bad handle leaves an
    // earlier view as it was.
    if (!parent->valid()) {
        qCWarning(lcShell) << "CreateView: window" << Qt::hex << parentWindow << "cannot hold the page";
        return win::E_FAIL;
    }
    if (!createPageIfMissing()) return win::E_FAIL;
    const QRect rect = parent->geometry();
    if (!parent->adopt(m_page)) {
        qCWarning(lcShell) << "CreateView: the view could not be put into window" << Qt::hex << parentWindow;
        // Unlike the failures above, this one also takes down a page that was already showing in
        // an earlier window, so no half-moved page remains.
        DestroyView();
        return win::E_FAIL;
    }
    connect(parent.get(), &embed::ForeignParent::windowDestroyed, this, &CQVXCameraPlugin::onViewParentDestroyed);
    // The page has left any earlier host window, which can now be let go.
    m_pageParent = std::move(parent);
    // The page fills the host's window from its top left corner: a host window of 800 x 600 at any
    // position gives 0, 0, 800, 600.
    m_page->setGeometry(0, 0, rect.width(), rect.height());
    m_page->show();
    // Posted rather than sent, so the page starts its work from the event loop after this call has
    // returned. Showing an existing page again posts it again.
    QCoreApplication::postEvent(m_page, new QEvent(QEvent::Type(kPageStartEvent)));
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::CreateViewEx(WId parentWindow, std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
    return CreateView(parentWindow);
}

win::HRESULT CQVXCameraPlugin::HideView()
{
    if (m_page) m_page->hide();
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::ResizeView(std::int32_t, std::int32_t, std::int32_t width, std::int32_t height)
{
    // The position is ignored, because the page always sits at the origin of the host's window.
    if (m_page) m_page->setGeometry(0, 0, width, height);
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::ShowHelp(WId parentWindow)
{
    CStringTable finder;
    QString startPage, helpFolder, language;
    finder.FindHelpFile(kHelpStartPage, &startPage, nullptr, &helpFolder, &language);

    // The new view is built and checked while the old help is still open, so a failed call leaves
    // the old help in place.
    auto view = std::make_unique<HelpWebView>(parentWindow, startPage, QStringList{helpFolder}, language);
    if (!view->embedded()) {
        qCWarning(lcShell) << "ShowHelp: window" << Qt::hex << parentWindow << "cannot hold the help";
        return win::E_FAIL;
    }
    // A second call replaces the help that is open rather than leaving it behind.
    CloseHelp();
    auto thread = std::make_unique<TransactionThread>();
    connect(thread.get(), &TransactionThread::doTransaction, this, &CQVXCameraPlugin::DoSearchInHelp);
    connect(view->hostWindow(), &embed::ForeignParent::windowDestroyed, this, &CQVXCameraPlugin::CloseHelp);
    const QRect rect = view->parentGeometry();
    view->setGeometry(0, 0, rect.width(), rect.height());
    view->show();
    m_helpThread = std::move(thread);
    // From here the object owns the view through a guarded pointer that becomes null when the view
    // is deleted, so CloseHelp can be called repeatedly.
    m_helpView = view.release();
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::CloseHelp()
{
    // The source of searches is cut off and ended before the view they act on is deleted.
    if (m_helpThread) {
        disconnect(m_helpThread.get(), &TransactionThread::doTransaction, this, &CQVXCameraPlugin::DoSearchInHelp);
        m_helpThread.reset();
    }
    delete m_helpView;
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::SearchHelp(const QString& text)
{
    if (m_helpThread) m_helpThread->addTransaction(new QSearchTransaction(text));
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::HelpBack()
{
    if (m_helpView) m_helpView->Back();
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::HelpForward()
{
    if (m_helpView) m_helpView->Forward();
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::ResizeHelp(std::int32_t, std::int32_t, std::int32_t width, std::int32_t height)
{
    if (m_helpView) m_helpView->setGeometry(0, 0, width, height);
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::Reserved15(std::int32_t)
{
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::Reserved16()
{
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::Reserved17(std::int32_t)
{
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::Reserved18(std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::RenderViewToBytes(QByteArray* jpeg, std::int16_t create, std::int32_t width,
                                                 std::int32_t height)
{
    if (!jpeg) return win::E_POINTER;
    if (!IsRenderSize(width, height)) {
        qCWarning(lcShell) << "RenderViewToBytes: refused size" << width << "x" << height;
        return win::E_INVALIDARG;
    }
    // A page made here has no host window and is not shown; a later CreateView takes over the same
    // page.
    if (create == kVariantTrue) {
        if (!createPageIfMissing()) return win::E_FAIL;
        m_page->setGeometry(0, 0, width, height);
        m_page->adjustSize();
        // adjustSize has changed the size to what the page's contents prefer, so the requested
        // size is set again.
        m_page->resize(width, height);
    }
    if (!m_page) return win::S_OK;

    QPixmap picture(width, height);
    if (picture.isNull()) return win::E_OUTOFMEMORY;
    m_page->render(&picture, QPoint(0, 0), QRegion(m_page->rect()),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The picture is encoded into a separate buffer, so the caller's bytes stay unchanged if
    // encoding fails.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG")) return win::E_FAIL;
    *jpeg = buffer.data();
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::DeactivateView(std::int32_t)
{
    return HideView();
}

win::HRESULT CQVXCameraPlugin::SetHomeBackground(const QString& path, std::int32_t)
{
    QString url = path;
    // A style sheet treats a backslash as an escape character, so C:\pics\a.png has to become
    // C:/pics/a.png. The finished rule is applied when the next page is built, not to an existing
    // one.
    url.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_homeStyle = QStringLiteral("QFrame#homeFrame{border-image: url(\"%1\");}").arg(url);
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::GetViewWindow(WId* window)
{
    // winId makes Qt create a native window if the page has none yet. Without a page the result is
    // still S_OK, so the caller has to set its variable beforehand.
    if (m_page && window) *window = m_page->winId();
    return win::S_OK;
}

win::HRESULT CQVXCameraPlugin::GetInterfaceVersion(std::uint16_t* version)
{
    if (version) *version = 1;
    return win::S_OK;
}

void CQVXCameraPlugin::DoSearchInHelp(Transaction* transact)
{
    // Takes ownership at once, so the request is freed even when the help has been closed or it is
    // not a search.
    std::unique_ptr<Transaction> request(transact);
    if (!m_helpView) return;
    if (const auto* search = dynamic_cast<const QSearchTransaction*>(request.get())) m_helpView->Search(search->text());
}

}  // namespace shell
