// The desktop's on-screen keyboard ("onboard") for touch editing: started by absolute path while an
// editor shows and ended with it. Where it is not installed nothing happens.
#pragma once

#include <QString>

class QProcess;

class OnScreenKeyboard {
public:
    // The program's absolute path; empty when it is not installed.
    static QString ProgramPath();

    OnScreenKeyboard();
    ~OnScreenKeyboard();
    OnScreenKeyboard(const OnScreenKeyboard&) = delete;
    OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;

    // Starts the keyboard docked on the lower half of the screen, unless it runs already.
    void Start();
    // Ends the keyboard that Start began.
    void Close();
    bool running() const;

private:
    QProcess* m_process;
};
