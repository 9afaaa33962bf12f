// The application-wide filter of the camera pages: the capture engine posts its notification (0x465)
// to the window that shows the video, or to the application object; the filter hands it on to the page
// that the window belongs to, or to every page when it belongs to none. The page then lets its device
// manager handle it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AppMessageFilter : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application on first use and registers the page.
    static void AddPage(QWidget* page);
    static void RemovePage(QWidget* page);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppMessageFilter() = default;
    QWidget* pageOf(QObject* watched) const;

    QList<QPointer<QWidget>> m_pages;
};
