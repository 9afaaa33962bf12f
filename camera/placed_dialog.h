// A window of the camera (a dialog, a bar or a pop-up) that places itself at every show the program
// causes, and once more when it is on the screen. A window manager maps a window where it stood when
// its show began; a place taken during the show then reaches the screen while the toolkit may keep
// believing the old place, so that every window placed by it (an open list, a driver's page, a badge)
// lands at the wrong place. Placing it again once it is mapped puts the toolkit right.
#pragma once

#include <QDialog>

class PlacedDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // Sizes and places the window. By default a dialog is centred over its parent, unless it was moved
    // to a place of the caller's choice.
    virtual void PlaceForShow();
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_placeWhenExposed = false;
};
