// The windowed page's own title bar (gallery buttons, logo and title, help, minimize, maximize,
// restore and close), and RollBtnWidget, which shows only the two gallery buttons of the same form
// over the full-screen window. Dragging and double-clicking the title belong to the form's title
// frame.
#pragma once

#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"

#include <QWidget>

class TitlebarWidget : public QWidget {
    Q_OBJECT
public:
    // A child of the page, whose window the buttons act on and whose help button goes to the page's
    // slot_btnHelpClicked().
    explicit TitlebarWidget(QWidget* page);

    ITitlebarWidget* form() const { return m_form.get(); }
    void Reposition();

public slots:
    void onMinimize();
    void onMaximize();
    void onNormalize();
    void onClose();
    void onWindowStateChanged(Qt::WindowStates state);

protected:
    void showEvent(QShowEvent* e) override;

private:
    OwnedForm<ITitlebarWidget> m_form;
    QWidget* m_window;
};

class RollBtnWidget : public PlacedDialog {
    Q_OBJECT
public:
    // A frameless window over `fullScreenWindow`, at its top-left corner, as wide as it.
    explicit RollBtnWidget(QWidget* fullScreenWindow);

    ITitlebarWidget* form() const { return m_form.get(); }
    void Reposition();

public slots:
    void onMinimize();
    void onMaximize();
    void onNormalize();
    void onClose();
    void onWindowStateChanged(Qt::WindowStates state);

protected:
    void PlaceForShow() override;

private:
    OwnedForm<ITitlebarWidget> m_form;
    QWidget* m_window;
};
