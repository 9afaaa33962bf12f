#include "platform/dshow/gui_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace dshow {
namespace {

const QEvent::Type kWorkWaits = QEvent::Type(QEvent::registerEventType());

// Lives on the application's thread; made on first use and kept for the whole run.
class GuiMailbox final : public QObject {
public:
    static GuiMailbox* instance()
    {
        static GuiMailbox* const mailbox = [] {
            auto* made = new GuiMailbox;
            made->moveToThread(QCoreApplication::instance()->thread());
            return made;
        }();
        return mailbox;
    }

    void Post(std::function<void()> work)
    {
        auto* event = new QEvent(kWorkWaits);  // made before the lock is let go: see event()
        {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(work));
        }
        QCoreApplication::postEvent(this, event);
    }

protected:
    bool event(QEvent* event) override
    {
        std::deque<std::function<void()>> work;
        bool ours = false;
        {
            // Taken before the event is looked at, so that its making is seen to come first.
            std::lock_guard lock(m_mutex);
            ours = event->type() == kWorkWaits;
            if (ours) work.swap(m_work);
        }
        if (!ours) return QObject::event(event);
        for (const std::function<void()>& each : work) each();
        return true;
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_work;
};

}  // namespace

void RunOnGuiThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    GuiMailbox::instance()->Post([&] {
        work();
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return done; });
}

void PostToGuiThread(std::function<void()> work)
{
    if (QCoreApplication::instance()) GuiMailbox::instance()->Post(std::move(work));
}

}  // namespace dshow
