/*
 * Cycles a panel through numbered pictures from the Qt resources, driven by a repeating timer.
 * Both start methods meet in startCycle, which starts the timer, places the panel and shows it.
 * The panel sits behind a guarded pointer, as its Qt parent may delete it first; the timer then
 * keeps counting without drawing.
 */
#include "effects/effect_load.h"

#include "effects/load_panel.h"

#include <QTimer>

namespace {

constexpr int kPictureCount = 12;

QPixmap LoadingPicture(int number)
{
    return QPixmap(QStringLiteral(":/image/Loading_%1.png").arg(number));
}

}  // namespace

EffectLoad::EffectLoad(QWidget* parent, Qt::WindowFlags flags)
{
    const QPixmap first = LoadingPicture(1);
    m_panel = new LoadPanel(parent, flags);
    m_panel->setPixmap(first);
    m_panel->resize(first.size());
    m_panel->hide();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &EffectLoad::UpdateImage);
}

EffectLoad::~EffectLoad()
{
    // A panel without a parent has no other owner; if a parent has already deleted it, the pointer
    // is null and this does nothing.
    delete m_panel.data();
    delete m_timer;
}

void EffectLoad::Start(int interval)
{
    startCycle(interval, false);
}

void EffectLoad::StartWithModalMode(int interval)
{
    startCycle(interval, true);
}

void EffectLoad::startCycle(int interval, bool modal)
{
    m_timer->start(interval);
    if (!m_panel) return;
    if (const QWidget* parent = m_panel->parentWidget()) {
        // A child panel is placed in its parent's coordinates; a modal window over the parent's position.
        QPoint origin(0, 0);
        if (modal) {
            // Qt applies this attribute when a window is shown, so it has to be set before show().
            m_panel->setAttribute(Qt::WA_ShowModal);
            origin = parent->pos();
        }
        m_panel->move(origin.x() + (parent->width() - m_panel->width()) / 2,
                      origin.y() + (parent->height() - m_panel->height()) / 2);
    }
    m_panel->show();
}

void EffectLoad::Stop()
{
    m_timer->stop();
    if (m_panel) m_panel->hide();
}

void EffectLoad::UpdateImage()
{
    // Numbers run from 1 to 12, and 12 is followed by 1.
    m_picture = m_picture == kPictureCount ? 1 : m_picture + 1;
    if (!m_panel) return;
    m_panel->setPixmap(LoadingPicture(m_picture));
    m_panel->update();
}
