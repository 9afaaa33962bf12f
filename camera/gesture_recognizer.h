// Touch gestures (begin, end, zoom, pan, rotate, two-finger tap), the tablet flick and the tablet's
// system-gesture query turned into one signal, gestureReceived(code, position, argument), and into
// hooks of the window that holds the recognizer. A pan that starts fast and short is judged a flick.
// The recognizer is a state machine fed with gesture records; GestureWidget and GestureDialog hold
// one each and differ in the details their Variant names.
#pragma once

#include <QDialog>
#include <QMetaType>
#include <QObject>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <cstdint>

// A screen point of 16-bit coordinates, as gesture records carry it.
struct POINTS {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const POINTS&, const POINTS&) = default;
};
Q_DECLARE_METATYPE(POINTS)

namespace gesture {

enum Code : unsigned {
    kBegin = 1,
    kEnd = 2,
    kZoom = 3,
    kPan = 4,
    kRotate = 5,
    kTwoFingerTap = 6,
    kTabletFlick = 8,
    kSystemGestureQuery = 9,
    kJudgedFlick = 10,
    kZoomStart = 1524,  // GestureWidget only
    kZoomEnd = 1525,
};

enum Flag : unsigned { kFlagBegin = 1, kFlagInertia = 2, kFlagEnd = 4 };

// One gesture record: its id (a Code from kBegin to kTwoFingerTap), flags, position and argument.
struct Info {
    unsigned id = 0;
    unsigned flags = 0;
    POINTS position;
    std::uint64_t argument = 0;
};

enum class Variant { Widget, Dialog };

// What a window does with each recognized gesture (all empty by default).
class Hooks {
public:
    virtual void onZoom(POINTS, std::uint64_t) {}
    virtual void onRotate(POINTS, std::uint64_t) {}
    virtual void onPan(POINTS, std::uint64_t) {}
    virtual void onTabletFlick(POINTS, std::uint64_t) {}  // GestureDialog only
    virtual void onJudgedFlick(POINTS, std::uint64_t) {}
    virtual void onTwoFingerTap(POINTS, std::uint64_t) {}
    virtual void onBegin(POINTS, std::uint64_t) {}
    virtual void onEnd(POINTS, std::uint64_t) {}

protected:
    ~Hooks() = default;
};

class Recognizer : public QObject {
    Q_OBJECT
public:
    Recognizer(Variant variant, Hooks* hooks, QObject* parent = nullptr);

    // Pan timer lengths: the time after a pan's start within which it may be judged a flick.
    static constexpr int kWidgetPanTimerMs = 400;
    static constexpr int kDialogPanTimerMs = 100;

    void handleGesture(const Info& info);
    // Emits the flick with its direction (bits 5 to 7 of `wParam`); the message is consumed with
    // result 1, which is returned.
    int handleTabletFlick(std::uint32_t wParam, POINTS position);
    // Emits the query; the message is not consumed.
    void handleSystemGestureQuery(POINTS position);

    bool judged() const { return m_judged; }
    bool panTimerRunning() const { return m_panTimer.isActive(); }
    int bufferedPoints() const { return m_buffer.size(); }
    // Whether any recognizer is inside a pan: set by pan records, cleared by a gesture's end.
    static bool PanInProgress();

signals:
    void gestureReceived(uint code, POINTS position, qulonglong argument);

public slots:
    void sltJudgeFlick();

private:
    void send(unsigned code, POINTS position, std::uint64_t argument);
    void sendJudgedFlick(POINTS position, std::uint64_t argument);
    void sendPan(POINTS position, std::uint64_t argument);
    void handleZoom(const Info& info);
    void handlePan(const Info& info);
    void endPan(const Info& info);
    void judgePanEnd(POINTS end);
    void handleRotate(const Info& info);
    void replayBuffer();

    const Variant m_variant;
    Hooks* m_hooks;
    QTimer m_panTimer;
    bool m_judged = false;
    POINTS m_panStart;
    std::uint64_t m_panArgument = 0;
    double m_rotateStart = 0.0;
    QVector<POINTS> m_buffer;
};

}  // namespace gesture

// The gesture functions that a window would need to receive touch gestures. The desktop has none
// that deliver gesture records, so enabling fails and records reach a recognizer only when fed.
bool EnableGestures(QWidget* window);

// A widget (and a dialog) with a recognizer. The second constructor connects gestureReceived to the
// receiver's slot `slotName`(uint, POINTS, qulonglong), after trying to enable gestures on `window`.
class GestureWidget : public QWidget, public gesture::Hooks {
    Q_OBJECT
public:
    explicit GestureWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    GestureWidget(QWidget* window, QObject* receiver, const QString& slotName);

    // False for a null window; otherwise whether the connection was made (enabling may fail).
    bool ConnectGestureReceiver(QWidget* window, QObject* receiver, const QString& slotName);
    gesture::Recognizer& recognizer() { return m_recognizer; }

signals:
    void gestureReceived(uint code, POINTS position, qulonglong argument);

private:
    gesture::Recognizer m_recognizer;
};

class GestureDialog : public QDialog, public gesture::Hooks {
    Q_OBJECT
public:
    explicit GestureDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    GestureDialog(QWidget* window, QObject* receiver, const QString& slotName);

    // False for a null window and, unlike the widget, also when gestures cannot be enabled.
    bool ConnectGestureReceiver(QWidget* window, QObject* receiver, const QString& slotName);
    gesture::Recognizer& recognizer() { return m_recognizer; }

signals:
    void gestureReceived(uint code, POINTS position, qulonglong argument);

private:
    gesture::Recognizer m_recognizer;
};
