/*
 * Animates a still picture over black by turning time line frames into a rectangle or a window
 * opacity. Start reads the public fields, so they must be set before it. Each frame then updates
 * the rectangles, repaints, and shows the panel if it is still hidden.
 */
#include "camera/transition_panel.h"

#include <QPainter>
#include <QTimeLine>

namespace {

constexpr int kPercentFrames = 100;

// The band of a picture of height h that kind 1 shows at frame f: it shrinks towards the middle.
QRect ClosingBand(int width, int height, int frame)
{
    // With h = 480, frame 100 gives rows 100 to 379, a height of 280. From frame 240 on the height
    // is zero or negative, and paintEvent leaves the panel black.
    return QRect(0, frame, width, height - 2 * frame);
}

// The band that kind 2 shows: nothing until the middle, then it grows towards the edges.
QRect OpeningBand(int width, int height, int frame)
{
    // With h = 480, frame 300 gives top 180 and height 120; frame 480 gives the whole picture.
    return QRect(0, height - frame, width, 2 * frame - height);
}

}  // namespace

TransitionPanel::TransitionPanel(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setStyleSheet(QStringLiteral("QWidget{background-color: rgb(0, 0, 0);}"));
}

TransitionPanel::~TransitionPanel()
{
    hide();
    if (m_timeLine) m_timeLine->stop();
    delete m_timeLine;
}

void TransitionPanel::Start()
{
    // A second Start replaces the old time line, and its connections go with it.
    delete m_timeLine;
    m_timeLine = new QTimeLine(duration, this);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &TransitionPanel::frameChanged);
    connect(m_timeLine, &QTimeLine::finished, this, &TransitionPanel::finished);
    m_timeLine->setEasingCurve(QEasingCurve::Linear);
    // For the bands a frame number is a count of pixel rows, so the range ends at the height; for
    // the fades it is a percentage.
    const bool bands = kind >= kClose && kind <= kShutter;
    m_timeLine->setFrameRange(0, bands ? size.height() : kPercentFrames);
    setGeometry(QRect(position, size));
    raise();
    m_timeLine->start();
}

void TransitionPanel::frameChanged(int frame)
{
    const int width = size.width();
    const int height = size.height();
    switch (kind) {
    case kClose:
        m_source = m_target = ClosingBand(width, height, frame);
        break;
    case kOpen:
        m_source = m_target = OpeningBand(width, height, frame);
        break;
    case kShutter: {
        // The linear curve keeps time and frame in step, so half the duration is also half the
        // height, where both bands are empty and the change goes unseen.
        const bool closing = m_timeLine && m_timeLine->currentTime() < m_timeLine->duration() / 2;
        m_source = m_target = closing ? ClosingBand(width, height, frame) : OpeningBand(width, height, frame);
        break;
    }
    case kFadeOut:
    case kFadeIn:
        m_source = m_target = QRect(0, 0, width, height);
        setWindowOpacity(kind == kFadeOut ? (kPercentFrames - frame) / 100.0 : frame / 100.0);
        break;
    default:
        break;
    }
    repaint();
    // Showing waits for the first frame's rectangles and opacity, so a fade-in does not appear at
    // full strength first.
    if (!isVisible()) {
        show();
        emit TransitionShown();
    }
}

void TransitionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 255));
    if (!picture.isNull() && m_source.width() > 0 && m_source.height() > 0) painter.drawPixmap(m_target, picture, m_source);
}
