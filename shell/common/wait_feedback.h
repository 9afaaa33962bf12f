// Feedback around long operations on the GUI thread, and the program's private fonts.
#pragma once

#include <QList>
#include <QString>

class QWidget;

// Shows the busy cursor while at least one object lives (GUI thread only); the cursor shown before
// the first object comes back when the last one ends.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Shows an animated, partly transparent picture centred over `owner` (or the screen) while at least one
// object lives (GUI thread only). On X11 it is drawn by a thread of its own over its own display
// connection, so it keeps moving while the GUI thread is blocked; nested objects share one window.
// The pictures are "WaitImage/Loading_1.png" to "Loading_30.png" beside the program, shaped by the
// 8-bit "WaitImage/Loading_Mask.bmp".
class CWaitWindow {
public:
    explicit CWaitWindow(QWidget* owner);
    ~CWaitWindow();
    CWaitWindow(const CWaitWindow&) = delete;
    CWaitWindow& operator=(const CWaitWindow&) = delete;
};

// Installs every font file of the "FontList" folder beside the program for this process while it lives.
class CPrivateFonts {
public:
    CPrivateFonts();
    ~CPrivateFonts();
    CPrivateFonts(const CPrivateFonts&) = delete;
    CPrivateFonts& operator=(const CPrivateFonts&) = delete;

    // Installs or removes the fonts; false when the process has no font database (no GUI application).
    bool Apply(bool install);

private:
    QList<int> m_fontIds;
};
