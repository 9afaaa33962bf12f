// The question of the first run: are photos and videos to be tagged with the position? Laid across
// the middle of the page over a dimming mask; each toggle writes the answer at once, and closing the
// popup in any way marks the first run as done.
#pragma once

#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"
#include "capture/device_config.h"

#include <QDialog>

#include <memory>

class ScreenMaskDlg;

class CFirstPopup : public PlacedDialog {
    Q_OBJECT
public:
    CFirstPopup(QWidget* anchor, QWidget* parent);
    ~CFirstPopup() override;

    IFirstPopup* form() const { return m_form.get(); }
    ScreenMaskDlg* screenMask() const { return m_mask.get(); }

public slots:
    void btnGPSOnClicked();
    void btnGPSOffClicked();
    void btnCloseClicked();

protected:
    void PlaceForShow() override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    OwnedForm<IFirstPopup> m_form;
    QWidget* m_anchor;
    CDeviceConfigInfoMgr m_settings;
    std::unique_ptr<ScreenMaskDlg> m_mask;
};
