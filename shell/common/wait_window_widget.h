// The wait window where there is no X11 display: an ordinary window on the GUI thread, which animates
// only while the GUI thread runs its event loop.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class WaitWidget final : public QWidget {
public:
    explicit WaitWidget(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();
    bool ownerHidden() const;

    QPointer<QWidget> m_owner;
    QTimer m_timer;
};
