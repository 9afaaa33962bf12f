// A minimal camera page that keeps the page's contract with the program frame (construction with the
// command text, the single-instance message slot, the deferred start event) until the camera page itself
// is built. It opens no device: its window says so and can be closed.
#pragma once

#include <QWidget>

class QLabel;

// The private message that runs the page's deferred start (device manager, device, preview).
inline constexpr int kPageStartEvent = 0x7E8;

class CQvxCameraMainPage : public QWidget {
    Q_OBJECT
public:
    CQvxCameraMainPage(int hostValue, QWidget* parent, Qt::WindowFlags flags, QString commandText);
    ~CQvxCameraMainPage() override;

    void setCommandLine(QString commandText);
    void setPluginMode(bool pluginMode);
    void setHomeBackground(QString styleSheet);

    int hostValue() const { return m_hostValue; }
    const QString& commandLine() const { return m_commandText; }
    bool pluginMode() const { return m_pluginMode; }
    bool videoMode() const { return m_videoMode; }
    // How often the deferred start has run.
    int startCount() const { return m_startCount; }

public slots:
    void ReceiveAppMessage(const QString& message);

protected:
    bool event(QEvent* e) override;

private:
    void showState();

    int m_hostValue;
    QString m_commandText;
    bool m_pluginMode = true;
    bool m_videoMode = false;
    int m_startCount = 0;
    QLabel* m_state = nullptr;
};
