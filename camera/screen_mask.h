// The dimming layer laid over a window while a dialog runs in front of it, and the rounded window mask
// of the program's dialogs.
#pragma once

#include <QBitmap>
#include <QDialog>

// A frameless, 60 % opaque black window over `masked` (its parent). The activation that comes with
// showing it is ignored; a later activation of the mask itself (a click on it) hides it.
class ScreenMaskDlg : public QDialog {
    Q_OBJECT
public:
    explicit ScreenMaskDlg(QWidget* masked);

    bool skipsActivation() const { return m_skipActivation; }

signals:
    void signalMaskClicked();

protected:
    bool event(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool m_skipActivation = true;
};

// A mask of `size` that keeps everything but what the transparent parts of the four corner images
// ("dialog_mask1.png" to "dialog_mask4.png") cut from the corners; a corner image that does not load
// leaves its corner square.
QBitmap RoundedWindowMask(QSize size);
