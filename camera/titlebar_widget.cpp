/*
 * Puts the window buttons of one designed form to work in two places: a child bar inside the page
 * and a separate frameless window over the full-screen page. Both classes build their own copy of
 * the form, style it, and let the same helpers connect its buttons and choose between maximize and
 * restore. A click reaches the class's own slot, which acts on the window given at construction.
 * State changes come back through onWindowStateChanged, which only switches the two size buttons.
 */
#include "camera/titlebar_widget.h"

#include "camera/popup_support.h"
#include "forms/widgets/qdragtitle.h"

#include <QFrame>
#include <QPushButton>

namespace {

#define QZ_SORT_IMAGES ":/Common/UI Resources/Common/Button Library/button sort/"
// The pieces are joined as adjacent literals, so `name` must itself be a string literal: "Photo"
// gives Photo_N1.png at rest and Photo_H1.png under the cursor. The checked rule stands last
// because the later of equally specific rules wins, so a checked button keeps its _P1 picture
// while hovered.
#define QZ_ROLL_SHEET(name)                                                                                      \
    "QPushButton{border-image: url(" QZ_SORT_IMAGES name "_N1.png);}"                                            \
    "QPushButton:hover{border-image: url(" QZ_SORT_IMAGES name "_H1.png);}"                                      \
    "QPushButton:pressed{border-image: url(" QZ_SORT_IMAGES name "_P1.png);}"                                    \
    "QPushButton:disabled{border-image: url(" QZ_SORT_IMAGES name "_D1.png);}"                                   \
    "QPushButton:checked{border-image: url(" QZ_SORT_IMAGES name "_P1.png);}"
// The bar lies over the picture: a translucent dark band under its buttons keeps them readable on a
// white picture.
constexpr char kTitleBandSheet[] =
    "QFrame#titleFrame { border-image: url(:/WebCam/UI Resources/Camera/title_band.png); }";
constexpr char kPhotoRollSheet[] = QZ_ROLL_SHEET("Photo");
constexpr char kVideoRollSheet[] = QZ_ROLL_SHEET("Video");
#undef QZ_ROLL_SHEET
#undef QZ_SORT_IMAGES

// Minimize, maximize, restore and close go to the owner's slots of those names.
void ConnectWindowButtons(ITitlebarWidget* form, QObject* owner)
{
    // The slots are looked up by name at run time, which lets one helper serve both classes.
    // Renaming a slot still compiles, but its button then does nothing.
    QObject::connect(form->btn_Close(), SIGNAL(clicked()), owner, SLOT(onClose()));
    QObject::connect(form->btn_Maxmize(), SIGNAL(clicked()), owner, SLOT(onMaximize()));
    QObject::connect(form->btn_Minimize(), SIGNAL(clicked()), owner, SLOT(onMinimize()));
    QObject::connect(form->btn_Restore(), SIGNAL(clicked()), owner, SLOT(onNormalize()));
}

// A window that fills its screen or more shows the restore button, any other the maximize button.
void ShowSizeButtons(ITitlebarWidget* form, Qt::WindowStates state)
{
    // Either flag is enough, also in combination with others: minimized plus maximized still
    // counts as large. One button is shown exactly when the other is hidden.
    const bool large = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    form->btn_Maxmize()->setVisible(!large);
    form->btn_Restore()->setVisible(large);
}

void PlaceAtTop(QWidget* bar, const QWidget* window)
{
    // Without a window there is no width to follow, so the bar keeps its geometry. Otherwise only
    // the width changes; the height stays as it was.
    if (!window) return;
    bar->move(0, 0);
    bar->resize(window->width(), bar->height());
}

}  // namespace

TitlebarWidget::TitlebarWidget(QWidget* page) : QWidget(page), m_window(page)
{
    // The form comes first, since every following line takes its widgets from it.
    m_form.build(&IUIFactory::createTitlebarWidget, this);
    m_form->titleFrame()->setStyleSheet(QLatin1String(kTitleBandSheet));
    ConnectWindowButtons(m_form.get(), this);
    // The page is known here only as a QWidget, so its help slot is connected by name. A null page
    // just leaves the help button unconnected.
    if (page) connect(m_form->btn_Help(), SIGNAL(clicked()), page, SLOT(slot_btnHelpClicked()));
    ShowSizeButtons(m_form.get(), page && page->isFullScreen() ? Qt::WindowFullScreen : Qt::WindowNoState);
}

void TitlebarWidget::Reposition()
{
    PlaceAtTop(this, m_window);
}

void TitlebarWidget::showEvent(QShowEvent* e)
{
    // The page may have changed its width while the bar was hidden. Resizing the page while the
    // bar is visible sends no show event, so Reposition has to be called for that.
    Reposition();
    QWidget::showEvent(e);
}

void TitlebarWidget::onMinimize()
{
    m_window->showMinimized();
}

void TitlebarWidget::onMaximize()
{
    m_window->showMaximized();
}

void TitlebarWidget::onNormalize()
{
    m_window->showNormal();
}

void TitlebarWidget::onClose()
{
    // close() sends the page a close event, which the page can still refuse.
    m_window->close();
}

void TitlebarWidget::onWindowStateChanged(Qt::WindowStates state)
{
    ShowSizeButtons(m_form.get(), state);
}

RollBtnWidget::RollBtnWidget(QWidget* fullScreenWindow)
    : PlacedDialog(fullScreenWindow, Qt::FramelessWindowHint), m_window(fullScreenWindow)
{
    const bool translucent = TranslucentOrBlack(this);
    m_form.build(&IUIFactory::createTitlebarWidget, this);
    // On a translucent window the band picture lets the video through; otherwise the frame is
    // painted solid black.
    m_form->titleFrame()->setStyleSheet(translucent ? QLatin1String(kTitleBandSheet)
                                                    : QLatin1String("QFrame#titleFrame{ background-color: rgb(0, 0, 0);}"));
    m_form->btnGotoPhoto()->setStyleSheet(QLatin1String(kPhotoRollSheet));
    m_form->btnGotoVideo()->setStyleSheet(QLatin1String(kVideoRollSheet));
    ConnectWindowButtons(m_form.get(), this);
    m_form->frame_Middle()->hide();
    m_form->frame_Right()->hide();
}

void RollBtnWidget::Reposition()
{
    // This is a window of its own, so it needs screen coordinates where the child bar uses (0, 0):
    // over a page whose corner is at (1920, 0) it moves to (1920, 0).
    if (!m_window) return;
    // The buttons stand at the top of the full-screen window, on the page's own screen.
    move(m_window->mapToGlobal(QPoint(0, 0)));
    resize(m_window->width(), height());
}

void RollBtnWidget::PlaceForShow()
{
    Reposition();
}

void RollBtnWidget::onMinimize()
{
    m_window->showMinimized();
}

void RollBtnWidget::onMaximize()
{
    m_window->showMaximized();
}

void RollBtnWidget::onNormalize()
{
    m_window->showNormal();
}

void RollBtnWidget::onClose()
{
    m_window->close();
}

void RollBtnWidget::onWindowStateChanged(Qt::WindowStates state)
{
    ShowSizeButtons(m_form.get(), state);
}
