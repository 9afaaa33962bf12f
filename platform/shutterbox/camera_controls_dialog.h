// The camera's own settings page: the controls its driver offers (brightness, contrast, exposure,
// white balance and the like), changed while the picture runs.
#pragma once

#include "platform/shutterbox/device_catalog.h"

#include <QDialog>
#include <QList>

#include <functional>

namespace shutterbox {

class CameraControlsDialog final : public QDialog {
    Q_OBJECT
public:
    CameraControlsDialog(const CameraIdentity& camera, QWidget* parent);
    ~CameraControlsDialog() override;

private:
    void addControls();
    void setControl(std::uint32_t id, std::int32_t value);

    int m_fd = -1;
    QList<std::function<void()>> m_resetters;
};

}  // namespace shutterbox
