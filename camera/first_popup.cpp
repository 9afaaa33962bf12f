#include "camera/first_popup.h"

#include "camera/camera_helpers.h"
#include "camera/popup_support.h"
#include "camera/screen_mask.h"

#include <QPushButton>

namespace {

// An anchor at or left of this is off every screen and does not place the popup.
constexpr int kOffScreenX = -10000;

}  // namespace

CFirstPopup::CFirstPopup(QWidget* anchor, QWidget* parent)
    : PlacedDialog(parent, Qt::FramelessWindowHint), m_anchor(anchor), m_mask(std::make_unique<ScreenMaskDlg>(parent))
{
    TranslucentOrBlack(this);
    m_form.build(&IUIFactory::createFirstPopup, this);
    connect(m_form->btnGPSOff(), &QPushButton::clicked, this, &CFirstPopup::btnGPSOffClicked);
    connect(m_form->btnGPSOn(), &QPushButton::clicked, this, &CFirstPopup::btnGPSOnClicked);
    connect(m_form->btnClose(), &QPushButton::clicked, this, &CFirstPopup::btnCloseClicked);
}

CFirstPopup::~CFirstPopup() = default;

void CFirstPopup::btnGPSOnClicked()
{
    const std::int32_t on = 1;
    m_settings.SetSupportGPS(&on);
}

void CFirstPopup::btnGPSOffClicked()
{
    const std::int32_t off = 0;
    m_settings.SetSupportGPS(&off);
}

void CFirstPopup::btnCloseClicked()
{
    close();
}

void CFirstPopup::PlaceForShow()
{
    if (!m_anchor) return PlacedDialog::PlaceForShow();
    const QPoint origin = AnchorOrigin(m_anchor);
    if (origin.x() > kOffScreenX) move(origin.x(), origin.y() + (m_anchor->height() - height()) / 2);
    resize(m_anchor->width(), height());
}

void CFirstPopup::showEvent(QShowEvent* e)
{
    // The dimming needs a compositor; without one the mask would be a black wall over the page.
    if (SupportsScreenMask()) {
        if (m_anchor) m_mask->setGeometry(QRect(AnchorOrigin(m_anchor), m_anchor->size()));
        m_mask->show();
    }
    PlacedDialog::showEvent(e);
}

void CFirstPopup::hideEvent(QHideEvent* e)
{
    const std::int32_t done = 0;
    m_settings.SetFirstRun(&done);
    m_mask->hide();
    QDialog::hideEvent(e);
}
