// A busy indicator: a panel centred on its parent that cycles through the library's twelve loading
// pictures until it is stopped, optionally as a modal window that blocks input to the other windows.
#pragma once

#include "platform/win/export.h"

#include <QObject>
#include <QPointer>

class LoadPanel;
class QTimer;
class QWidget;

class QZ_EXPORT EffectLoad : public QObject {
    Q_OBJECT

public:
    // Builds the hidden panel, with the first picture, as a child of `parent` with `flags`.
    EffectLoad(QWidget* parent, Qt::WindowFlags flags);
    ~EffectLoad() override;

    // Starts (or restarts) the cycle with a new picture every `interval` ms and shows the panel centred
    // inside its parent; a panel without a parent is shown where it stands.
    void Start(int interval);
    // As Start, but the panel is a modal window centred over its parent.
    void StartWithModalMode(int interval);
    // Stops the cycle and hides the panel; the next start goes on from the picture last shown.
    void Stop();

private slots:
    void UpdateImage();

private:
    void startCycle(int interval, bool modal);

    QPointer<LoadPanel> m_panel;
    QTimer* m_timer = nullptr;
    int m_picture = 1;
};
