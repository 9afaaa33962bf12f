/*
 * Passes capture notifications on to the camera pages. AddPage creates one shared filter and
 * installs it on the application, so eventFilter sees events before their receivers do. Pages are
 * held as QPointer, so one that is deleted turns null in the list and is skipped. Copies go out
 * through postEvent and arrive later from the event loop, while the original still goes on to its
 * receiver.
 */
#include "camera/app_message_filter.h"

#include "platform/shutterbox/api/shutterbox_message_event.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

AppMessageFilter* g_filter = nullptr;

}  // namespace

void AppMessageFilter::AddPage(QWidget* page)
{
    if (!g_filter) {
        g_filter = new AppMessageFilter;
        g_filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(g_filter);
    }
    g_filter->m_pages.append(page);
}

void AppMessageFilter::RemovePage(QWidget* page)
{
    if (g_filter) g_filter->m_pages.removeAll(page);
}

QWidget* AppMessageFilter::pageOf(QObject* watched) const
{
    for (QObject* object = watched; object; object = object->parent())
        for (const QPointer<QWidget>& page : m_pages)
            if (page == object) return page;
    return nullptr;
}

bool AppMessageFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != static_cast<QEvent::Type>(shutterbox::kNotifyMessage)) return false;
    const auto* message = static_cast<const ShutterboxMessageEvent*>(event);
    if (QWidget* page = pageOf(watched)) {
        // A copy posted to a page passes through this filter again, now with the page as receiver;
        // without this test it would be posted again without end.
        if (page != watched)
            QCoreApplication::postEvent(page, new ShutterboxMessageEvent(shutterbox::kNotifyMessage, message->wParam,
                                                                         message->lParam));
        return false;
    }
    for (const QPointer<QWidget>& page : m_pages)
        if (page)
            QCoreApplication::postEvent(page, new ShutterboxMessageEvent(shutterbox::kNotifyMessage, message->wParam,
                                                                         message->lParam));
    return false;
}
