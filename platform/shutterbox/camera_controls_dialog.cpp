/*
 * Builds a page of live controls from what the V4L2 driver enumerates. The constructor opens the
 * camera node on a descriptor of its own, then fills the page; a change in a widget goes through
 * setControl to the driver at once, so there is no apply step. Beside each widget a closure is
 * stored that brings the driver's default back, and Restore Defaults runs them all. Without a
 * descriptor the page holds just a notice and Close.
 */
#include "platform/shutterbox/camera_controls_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <unistd.h>

namespace shutterbox {
namespace {

// Repeats a request that a signal interrupted, so a negative result means that the request itself
// failed.
int xioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do r = v4l2_ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

QString controlName(const v4l2_queryctrl& control)
{
    // The driver's name field has a fixed size, so the length is bounded by the field and not by a
    // terminating zero alone.
    return QString::fromUtf8(reinterpret_cast<const char*>(control.name), int(strnlen(reinterpret_cast<const char*>(control.name), sizeof control.name)));
}

}  // namespace

CameraControlsDialog::CameraControlsDialog(const CameraIdentity& camera, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Camera settings"));
    if (camera.backend == CameraBackend::V4l2) {
        const int raw = ::open(QFile::encodeName(camera.node).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (raw >= 0) m_fd = v4l2_fd_open(raw, V4L2_DISABLE_CONVERSION);
        // Until v4l2_fd_open succeeds the raw descriptor is still ours to close; afterwards m_fd
        // stands for it.
        if (raw >= 0 && m_fd < 0) ::close(raw);
    }
    addControls();
}

CameraControlsDialog::~CameraControlsDialog()
{
    if (m_fd >= 0) v4l2_close(m_fd);
}

void CameraControlsDialog::setControl(std::uint32_t id, std::int32_t value)
{
    v4l2_control control{id, value};
    xioctl(m_fd, VIDIOC_S_CTRL, &control);
}

void CameraControlsDialog::addControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    v4l2_queryctrl control{};
    control.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (m_fd >= 0 && xioctl(m_fd, VIDIOC_QUERYCTRL, &control) == 0) {
        const v4l2_queryctrl query = control;
        // The driver has overwritten the id with that of the control it found. The flag must be
        // back before the `continue` below, or the same control would be queried forever.
        control.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
        if (query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) continue;
        // The default stays in place as the shown value if the driver refuses to read the control.
        v4l2_control current{query.id, query.default_value};
        xioctl(m_fd, VIDIOC_G_CTRL, &current);
        const std::uint32_t id = query.id;
        switch (query.type) {
        case V4L2_CTRL_TYPE_INTEGER: {
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(query.minimum, query.maximum);
            slider->setSingleStep(std::max(1, query.step));
            // Set before the signal is connected, so that building the page writes nothing to the
            // camera.
            slider->setValue(current.value);
            connect(slider, &QSlider::valueChanged, this, [this, id](int v) { setControl(id, v); });
            m_resetters << [slider, query] { slider->setValue(query.default_value); };
            form->addRow(controlName(query), slider);
            break;
        }
        case V4L2_CTRL_TYPE_BOOLEAN: {
            auto* box = new QCheckBox;
            box->setChecked(current.value != 0);
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setControl(id, on ? 1 : 0); });
            m_resetters << [box, query] { box->setChecked(query.default_value != 0); };
            form->addRow(controlName(query), box);
            break;
        }
        case V4L2_CTRL_TYPE_MENU: {
            auto* menu = new QComboBox;
            // A driver may refuse some indexes in the range. With 0 to 3 and 2 refused, row 2
            // carries index 3, hence the item data instead of the row number.
            for (std::int32_t i = query.minimum; i <= query.maximum; ++i) {
                v4l2_querymenu item{};
                item.id = id;
                item.index = std::uint32_t(i);
                if (xioctl(m_fd, VIDIOC_QUERYMENU, &item) == 0)
                    menu->addItem(QString::fromUtf8(reinterpret_cast<const char*>(item.name)), i);
            }
            menu->setCurrentIndex(menu->findData(current.value));
            connect(menu, qOverload<int>(&QComboBox::activated), this,
                    [this, id, menu](int index) { setControl(id, menu->itemData(index).toInt()); });
            // `activated` reports only the user's choice, not setCurrentIndex, so this closure
            // must write to the driver itself; slider and check box do it through their change
            // signals.
            m_resetters << [this, menu, query] {
                menu->setCurrentIndex(menu->findData(query.default_value));
                setControl(query.id, query.default_value);
            };
            form->addRow(controlName(query), menu);
            break;
        }
        default:
            break;  // buttons and compound controls have no place on this page
        }
    }
    if (m_resetters.isEmpty()) layout->addWidget(new QLabel(tr("This camera has no settings of its own.")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    if (!m_resetters.isEmpty()) {
        connect(buttons->addButton(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
            for (const auto& reset : m_resetters) reset();
        });
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace shutterbox
