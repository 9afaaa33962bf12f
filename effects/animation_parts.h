// What every animated effect owns: the time line that drives it and the panel that shows its picture.
// The panel is held through a guarded pointer, because a caller may give it a Qt parent that deletes it
// first; the effect then neither touches nor deletes it again.
#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QTimeLine>

namespace effects {

// Pace and frame range of one animation; an interval of 0 keeps the time line's default (40 ms).
struct TimeLineShape {
    int duration;
    QEasingCurve::Type curve;  // Linear, or InOutSine for easing in and out
    int firstFrame;
    int lastFrame;
    int interval = 0;
};

template <class Panel>
class AnimationParts {
public:
    AnimationParts() = default;
    explicit AnimationParts(Panel* panel) : m_panel(panel) {}
    AnimationParts(const AnimationParts&) = delete;
    AnimationParts& operator=(const AnimationParts&) = delete;
    // The time line goes first, then the panel.
    ~AnimationParts()
    {
        delete m_timeLine;
        delete m_panel.data();
    }

    Panel* panel() const { return m_panel.data(); }
    QTimeLine* timeLine() const { return m_timeLine; }

    void replacePanel(Panel* panel)
    {
        delete m_panel.data();
        m_panel = panel;
    }

    // Deletes the earlier time line and makes a new one, a child of the effect, whose frames go to
    // onFrame and whose end goes to onEnd (a slot or a signal of the effect).
    template <class Effect, class FrameSlot, class EndSlot>
    QTimeLine* replaceTimeLine(Effect* effect, const TimeLineShape& shape, FrameSlot onFrame, EndSlot onEnd)
    {
        delete m_timeLine;
        m_timeLine = new QTimeLine(shape.duration, effect);
        m_timeLine->setEasingCurve(shape.curve);
        m_timeLine->setFrameRange(shape.firstFrame, shape.lastFrame);
        if (shape.interval > 0) m_timeLine->setUpdateInterval(shape.interval);
        QObject::connect(m_timeLine, &QTimeLine::frameChanged, effect, onFrame);
        QObject::connect(m_timeLine, &QTimeLine::finished, effect, onEnd);
        return m_timeLine;
    }

    // Starts the time line; false when there is none or it runs already (a run is never restarted).
    bool start()
    {
        if (!m_timeLine || m_timeLine->state() == QTimeLine::Running) return false;
        m_timeLine->start();
        return true;
    }

    // Shows the panel's new state.
    void showFrame()
    {
        if (!m_panel) return;
        m_panel->update();
        m_panel->show();
    }

    void hidePanel()
    {
        if (m_panel) m_panel->hide();
    }

private:
    QTimeLine* m_timeLine = nullptr;
    QPointer<Panel> m_panel;
};

}  // namespace effects
