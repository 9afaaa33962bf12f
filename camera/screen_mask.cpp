/*
 * Provides a dimming window that tells its own first activation from a later one by a flag, and a
 * function that turns four corner pictures into a one-bit window shape.
 */
#include "camera/screen_mask.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

namespace {

constexpr double kMaskOpacity = 0.6;
constexpr char kCornerFolder[] = ":/Common/UI Resources/Common/Dialogs and Settings/dialog mask/";

}  // namespace

ScreenMaskDlg::ScreenMaskDlg(QWidget* masked) : QDialog(masked, Qt::FramelessWindowHint)
{
    if (masked) setGeometry(masked->frameGeometry());
    setStyleSheet(QStringLiteral("QWidget{background-color: rgb(0, 0, 0);}"));
    setWindowOpacity(kMaskOpacity);
}

bool ScreenMaskDlg::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        if (!m_skipActivation)
            hide();
        else
            m_skipActivation = false;
    } else if (e->type() == QEvent::WindowDeactivate) {
        // Losing activation also ends the exemption, so the next activation hides the mask.
        m_skipActivation = false;
    }
    return QDialog::event(e);
}

void ScreenMaskDlg::hideEvent(QHideEvent* e)
{
    // Arms the exemption again for the next show.
    m_skipActivation = true;
    QDialog::hideEvent(e);
}

void ScreenMaskDlg::mousePressEvent(QMouseEvent* e)
{
    emit signalMaskClicked();
    QDialog::mousePressEvent(e);
}

QBitmap RoundedWindowMask(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Source mode overwrites alpha too; with the default blending, transparent picture parts would
    // leave the black beneath them and cut nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int corner = 0; corner < 4; ++corner) {
        const QImage picture(QString::fromLatin1(kCornerFolder) + QStringLiteral("dialog_mask%1.png").arg(corner + 1));
        if (picture.isNull()) continue;
        // Corners run top left, top right, bottom left, bottom right: corner 2 loads
        // dialog_mask3.png and lands at x = 0, y = height minus picture height.
        const int x = corner % 2 == 0 ? 0 : size.width() - picture.width();
        const int y = corner < 2 ? 0 : size.height() - picture.height();
        painter.drawImage(x, y, picture);
    }
    painter.end();
    return QBitmap::fromImage(image.createAlphaMask());
}
