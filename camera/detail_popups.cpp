/*
 * Places small frameless dialogs over or beside an anchor widget and fills their labels. Each
 * constructor first ties Escape to the page and settles translucent or black, then builds the
 * form. The PlaceForShow overrides work out the position from the anchor's place at that moment
 * and, where the window cannot be see-through, cut it to shape with a mask. Text setters skip
 * empty strings, so a caller can update one line and leave the others alone.
 */
#include "camera/detail_popups.h"

#include "camera/camera_helpers.h"
#include "camera/popup_support.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeLine>

namespace {

constexpr int kDetailGap = 5;
constexpr int kTimeFadeLowAlpha = 20;

// A macro, because adjacent string literals can be joined at compile time and a constexpr array
// cannot. It is undefined again after the sheet.
#define QZ_HOME_IMAGES ":/Common/UI Resources/Common/Button Library/button home/"
constexpr char kOpaqueHomeSheet[] =
    "QPushButton{border-image: url(" QZ_HOME_IMAGES "home_normal.png);background-color: rgb(0, 0, 0);}"
    "QPushButton:hover{border-image: url(" QZ_HOME_IMAGES "home_hover.png);}"
    "QPushButton:pressed{border-image: url(" QZ_HOME_IMAGES "home_push.png);}"
    "QPushButton:disabled{border-image: url(" QZ_HOME_IMAGES "home_disable.png);}";
#undef QZ_HOME_IMAGES
constexpr char kBadgePicture[] = ":/Common/UI Resources/Common/Icon Button/import_export_status.png";
// The middle of the pill in the badge's picture (50 x 35), and how far inside its button's top right
// corner the badge stands.
constexpr QPoint kBadgePillCentre(25, 14);
constexpr int kBadgeCornerInset = 2;

// Left of the anchor with a gap, bottom edges aligned.
void PlaceLeftOf(QWidget* popup, const QWidget* anchor)
{
    // Without an anchor the popup stays where it is. With an anchor at (500, 300), 40 high, a
    // popup of 200 x 100 goes to (295, 240).
    if (!anchor) return;
    const QPoint origin = AnchorOrigin(anchor);
    popup->move(origin.x() - popup->width() - kDetailGap, origin.y() + anchor->height() - popup->height());
}

// Translucent or on black; Escape goes to the page. Whether it is translucent.
bool BeginPopup(QDialog* popup, QWidget* page)
{
    ConnectEscapeToPage(popup, page);
    return TranslucentOrBlack(popup);
}

}  // namespace

QBitmap ControlWindowMask(QSize windowSize, const QRect& kept, bool cutRight)
{
    QBitmap mask(windowSize);
    mask.fill(Qt::color1);
    QPainter painter(&mask);
    const int width = windowSize.width();
    painter.fillRect(0, 0, width, kept.top(), Qt::color0);
    // QRect::bottom() is the last row inside the rectangle, so the cut starts one below it: a
    // control at y 10 with height 30 has bottom 39 and rows from 40 on are cleared. Bits of color0
    // are the ones a window mask hides.
    painter.fillRect(0, kept.bottom() + 1, width, windowSize.height() - kept.bottom() - 1, Qt::color0);
    if (cutRight) painter.fillRect(kept.right() + 1, 0, width - kept.right() - 1, windowSize.height(), Qt::color0);
    return mask;
}

CSnapDetailCat::CSnapDetailCat(QWidget* anchor, QWidget* page)
    : PlacedDialog(page, Qt::FramelessWindowHint), m_anchor(anchor)
{
    BeginPopup(this, page);
    m_form.build(&IUIFactory::createFrameDetail, this);
}

CSnapDetailCat::~CSnapDetailCat()
{
    // A fade may still be running when the dialog goes; with none, this deletes a null pointer,
    // which does nothing.
    delete m_fade;
}

void CSnapDetailCat::SetTexts(const QString& title, const QString& time, const QString& detail, bool fadeOut)
{
    if (!title.isEmpty()) m_form->labelTitle()->setText(title);
    if (!time.isEmpty()) {
        StartTextFade(fadeOut);
        m_form->labelTime()->setText(time);
    }
    if (!detail.isEmpty()) m_form->labelDetail()->setText(detail);
}

void CSnapDetailCat::SetTimeVisible(bool visible)
{
    m_form->labelTime()->setVisible(visible);
}

void CSnapDetailCat::Reposition()
{
    PlaceLeftOf(this, m_anchor);
}

void CSnapDetailCat::PlaceForShow()
{
    const bool opaque = !SupportsScreenMask();
    // The frame is shrunk before Reposition, which needs the final width and height. isHidden() is
    // asked rather than isVisible(), because a label in a window not yet shown is not visible even
    // when nobody has hidden it.
    if (opaque && m_form->labelTime()->isHidden()) {
        m_form->Frame()->move(0, 0);
        m_form->Frame()->resize(m_form->Frame()->sizeHint());
        resize(sizeHint());
    }
    Reposition();
    if (opaque) {
        if (m_windowMask.isNull()) m_windowMask = ControlWindowMask(size(), m_form->Frame()->geometry(), false);
        setMask(m_windowMask);
    }
}

void CSnapDetailCat::StartTextFade(bool fadeOut)
{
    RestartTextFade(this, m_fade, fadeOut, kTimeFadeLowAlpha);
}

// Changes the alpha of the text colour alone, on a copy of the label's palette, so the colour
// itself survives each step of the fade. repaint() draws the step at once instead of queuing an
// update.
void CSnapDetailCat::ChangeTextColor(int alpha)
{
    QLabel* time = m_form->labelTime();
    QPalette palette = time->palette();
    QColor color = palette.color(QPalette::WindowText);
    color.setAlpha(alpha);
    palette.setColor(QPalette::WindowText, color);
    time->setPalette(palette);
    time->repaint();
}

void CSnapDetailCat::FinishAnimation()
{
    EndTextFade(this, m_fade);
}

CRecordDetailCat::CRecordDetailCat(QWidget* anchor, QWidget* page)
    : PlacedDialog(page, Qt::FramelessWindowHint), m_anchor(anchor)
{
    BeginPopup(this, page);
    m_form.build(&IUIFactory::createRecordDetail, this);
}

void CRecordDetailCat::SetTexts(const QString& title, const QString& detail1, const QString& detail2First,
                                const QString& detail2Second)
{
    const std::pair<QLabel*, const QString*> lines[] = {{m_form->labelTitle(), &title},
                                                        {m_form->labelDetail1(), &detail1},
                                                        {m_form->labelDetail2_1(), &detail2First},
                                                        {m_form->labelDetail2_2(), &detail2Second}};
    for (const auto& [label, text] : lines)
        if (!text->isEmpty()) label->setText(*text);
}

void CRecordDetailCat::Reposition()
{
    PlaceLeftOf(this, m_anchor);
}

void CRecordDetailCat::PlaceForShow()
{
    Reposition();
}

void CRecordDetailCat::hideEvent(QHideEvent* e)
{
    // SetTexts ignores empty strings and so could not clear this line; a single space wipes the
    // old value before the next show.
    m_form->labelDetail2_1()->setText(QStringLiteral(" "));
    QDialog::hideEvent(e);
}

// BeginPopup runs in the initializer list, before the form is built, and its answer is kept
// because PlaceForShow needs it to decide on the mask.
GreenTips::GreenTips(QWidget* anchor, QWidget* parent, QWidget* page)
    : PlacedDialog(parent, Qt::FramelessWindowHint), m_anchor(anchor), m_translucent(BeginPopup(this, page))
{
    m_form.build(&IUIFactory::createGreenTipsWidgetClass, this);
}

void GreenTips::Reposition()
{
    if (!m_anchor) return;
    // The count stands at the top right corner of its gallery button, so that the button's picture
    // stays in sight: the middle of the badge's pill on the corner, a few pixels inside.
    const QPoint origin = AnchorOrigin(m_anchor);
    // A button at (100, 200), 60 wide, has its corner at (158, 202), which puts the badge's top
    // left at (133, 188).
    const QPoint corner(origin.x() + m_anchor->width() - kBadgeCornerInset, origin.y() + kBadgeCornerInset);
    move(corner - kBadgePillCentre);
}

void GreenTips::PlaceForShow()
{
    Reposition();
    if (!m_translucent) {
        // The badge picture fills the label's frame; its opaque pixels are what the badge shows.
        const QWidget* frame = m_form->label()->parentWidget();
        const QPixmap picture = QPixmap(QString::fromLatin1(kBadgePicture)).scaled(frame->size());
        // setMask works in the dialog's coordinates, so the region is moved by the frame's offset
        // in the dialog. If the picture cannot be loaded no mask is set and the badge shows as a
        // full rectangle.
        if (!picture.isNull()) setMask(QRegion(picture.mask()).translated(frame->mapTo(this, QPoint(0, 0))));
    }
}

CGotoHomeCat::CGotoHomeCat(QWidget* anchor, QWidget* page)
    : PlacedDialog(page, Qt::FramelessWindowHint), m_anchor(anchor)
{
    const bool translucent = BeginPopup(this, page);
    m_form.build(&IUIFactory::createGotoHome, this);
    if (!translucent) m_form->btn_Home()->setStyleSheet(QLatin1String(kOpaqueHomeSheet));
    // The page is known here as a plain QWidget, so the slot is looked up by name at run time;
    // renaming btnHomeClicked breaks this without a compile error.
    if (page) connect(m_form->btn_Home(), SIGNAL(clicked()), page, SLOT(btnHomeClicked()));
}

void CGotoHomeCat::Reposition()
{
    if (!m_anchor) return;
    const QPoint origin = AnchorOrigin(m_anchor);
    move(origin.x(), origin.y() + m_anchor->height() - height());
}

void CGotoHomeCat::PlaceForShow()
{
    Reposition();
    // The button goes to the window's origin before the mask is taken from its geometry. Nothing
    // lies above or left of it then, and cutting below and to the right leaves just the button.
    m_form->btn_Home()->move(0, 0);
    if (!SupportsScreenMask()) {
        if (m_windowMask.isNull()) m_windowMask = ControlWindowMask(size(), m_form->btn_Home()->geometry(), true);
        setMask(m_windowMask);
    }
}
