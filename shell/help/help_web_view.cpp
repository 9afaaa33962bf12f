/*
 * Shows the HTML help in a web view, limits where that view may navigate, and tells the host when
 * going back or forward becomes possible or impossible. The constructor settles the allowed
 * folders, the charset and the word-bound rule, and Search hands the latter two to a new
 * HelpSearch each time. Result pages load into the same web view, so they join its history, and
 * their folder has to be among the allowed ones.
 */
#include "shell/help/help_web_view.h"

#include "shell/common/string_table.h"
#include "shell/help/help_search.h"
#include "shell/log.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QWebFrame>
#include <QWebHistory>
#include <QWebPage>
#include <QWebView>

namespace shell {
namespace {

// The line of the result page when no page holds the text.
constexpr int kNoHitsTextId = 88;

// Shows only the help's own pages and this view's search files; a link to anything else goes to the
// desktop's browser, and other navigation elsewhere is refused.
class HelpWebPage : public QWebPage {
public:
    HelpWebPage(QStringList allowedFolders, QObject* parent) : QWebPage(parent)
    {
        for (const QString& folder : allowedFolders) {
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            // The closing slash keeps "/opt/help" from also admitting "/opt/help2/a.html". A
            // folder that does not exist has no canonical path and is left out, so folders must
            // exist before the page is created.
            if (!canonical.isEmpty()) m_allowed << canonical + QLatin1Char('/');
        }
    }

protected:
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override
    {
        const QUrl url = request.url();
        if (isAllowed(url)) return QWebPage::acceptNavigationRequest(frame, request, type);
        if (type == NavigationTypeLinkClicked) QDesktopServices::openUrl(url);
        qCDebug(lcShell) << "help view: not shown here:" << url;
        return false;
    }

private:
    bool isAllowed(const QUrl& url) const
    {
        if (!url.isLocalFile()) return false;
        // The target is resolved like the folders, so a path with ".." or a symbolic link is
        // judged by where it ends. A missing file resolves to an empty path and is refused.
        const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
        if (path.isEmpty()) return false;
        return std::any_of(m_allowed.begin(), m_allowed.end(),
                           [&](const QString& folder) { return path.startsWith(folder); });
    }

    QStringList m_allowed;
};

}  // namespace

// The start page is kept with forward slashes because WriteResultPage cuts its folder off at the
// last "/".
HelpWebView::HelpWebView(WId parentWindow, const QString& startPage, const QStringList& helpFolders,
                         const QString& language)
    : m_helpFolders(helpFolders), m_startPage(QString(startPage).replace(QLatin1Char('\\'), QLatin1Char('/'))),
      m_searchFiles(QDir(QDir::tempPath()).filePath(QStringLiteral("qz-help-XXXXXX")))
{
    if (parentWindow != 0) {
        m_parent = std::make_unique<embed::ForeignParent>(parentWindow);
        m_embedded = m_parent->adopt(this);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_webView = new QWebView(this);
    QStringList allowed = m_helpFolders;
    allowed << QFileInfo(m_startPage).absolutePath() << m_searchFiles.path();
    // The page must be set before the load, which goes to whichever page the view has at that
    // moment.
    m_webView->setPage(new HelpWebPage(allowed, m_webView));
    if (!m_startPage.isEmpty()) m_webView->load(QUrl::fromLocalFile(m_startPage));
    layout->addWidget(m_webView);

    // When the start page declares no charset, m_charset keeps its default, "utf-8". The one value
    // serves for all pages of a search.
    HelpSearch::DetectCharset(m_startPage, m_charset);
    m_wordBounds = HelpSearch::UsesWordBounds(language);
    connect(m_webView, &QWebView::urlChanged, this, &HelpWebView::sltUrlChanged);
    m_host = suitehost::SuiteHostApp::Create();
}

HelpWebView::~HelpWebView()
{
    // Hidden before it leaves the host's window, so it never shows as a window of its own.
    hide();
    m_host.reset();
}

void HelpWebView::Back()
{
    m_webView->back();
}

void HelpWebView::Forward()
{
    m_webView->forward();
}

void HelpWebView::Search(const QString& text)
{
    if (text.isEmpty()) return;
    // The number goes into the file names, so a new search leaves the pages of earlier ones in
    // place for the history.
    ++m_searchCount;
    if (!m_searchFiles.isValid()) {
        qCWarning(lcShell) << "help search: no folder for its files";
        return;
    }
    const HelpSearch search(m_searchFiles.path(), m_startPage, m_charset, m_wordBounds);
    const QString resultPage = search.Run(text, m_helpFolders, m_searchCount, GetLocalString(kNoHitsTextId));
    // An empty path leaves the page now shown where it is.
    if (!resultPage.isEmpty()) m_webView->load(QUrl::fromLocalFile(QFileInfo(resultPage).absoluteFilePath()));
}

void HelpWebView::sltUrlChanged()
{
    QWebHistory* history = m_webView->history();
    const bool canGoBack = history->canGoBack();
    const bool canGoForward = history->canGoForward();
    // Both remembered values start as false, so a first page with no history sends nothing to the
    // host.
    if (canGoBack == m_lastCanGoBack && canGoForward == m_lastCanGoForward) return;
    m_lastCanGoBack = canGoBack;
    m_lastCanGoForward = canGoForward;
    if (m_host) m_host->SetHelpNavigation(canGoBack, canGoForward);
}

}  // namespace shell
