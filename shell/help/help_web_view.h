// The help view: the program's HTML help inside a window of the host suite, with history, the host told
// whether going back and forward is possible, and the offline search shown in the same view.
#pragma once

#include "platform/embed/foreign_parent.h"
#include "platform/suitehost/suite_host_app.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class QWebView;

namespace shell {

class HelpWebView : public QWidget {
    Q_OBJECT
public:
    // `parentWindow` is the host's native window (0: a top-level window of our own).
    HelpWebView(WId parentWindow, const QString& startPage, const QStringList& helpFolders,
                const QString& language);
    // Releases the host object; the search's files go with their private folder.
    ~HelpWebView() override;

    // False when the host's window could not be used as the parent.
    bool embedded() const { return m_embedded; }
    QRect parentGeometry() const { return m_parent ? m_parent->geometry() : QRect(); }
    // The host's window that holds the view; null for a window of our own.
    const embed::ForeignParent* hostWindow() const { return m_parent.get(); }

    void Back();
    void Forward();
    void Search(const QString& text);

    QWebView* webView() const { return m_webView; }
    // The folder that holds this view's search files.
    QString searchFolder() const { return m_searchFiles.path(); }

private slots:
    void sltUrlChanged();

private:
    std::unique_ptr<embed::ForeignParent> m_parent;
    bool m_embedded = false;
    QWebView* m_webView = nullptr;
    QStringList m_helpFolders;
    QString m_startPage;
    QString m_charset = QStringLiteral("utf-8");
    bool m_wordBounds = true;
    int m_searchCount = 0;
    std::unique_ptr<suitehost::SuiteHostApp> m_host;
    bool m_lastCanGoBack = false;
    bool m_lastCanGoForward = false;
    // Private to this view (mode 0700) and removed with it.
    QTemporaryDir m_searchFiles;
};

}  // namespace shell
