// The small windows the page lays over its own controls: the photo details beside the take-photo
// button (with a fading countdown line), the video details beside the record button, the count badge
// on a gallery button, and the button that leaves the camera for the suite's home program.
#pragma once

#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"

#include <QBitmap>
#include <QDialog>

class QTimeLine;

class CSnapDetailCat : public PlacedDialog {
    Q_OBJECT
public:
    CSnapDetailCat(QWidget* anchor, QWidget* page);
    ~CSnapDetailCat() override;

    IFrameDetail* form() const { return m_form.get(); }
    bool fading() const { return m_fade != nullptr; }
    // Each text that is not empty replaces its line; a new time line starts its fade first.
    void SetTexts(const QString& title, const QString& time, const QString& detail, bool fadeOut);
    void SetTimeVisible(bool visible);
    void Reposition();
    void StartTextFade(bool fadeOut);

public slots:
    void ChangeTextColor(int alpha);
    void FinishAnimation();

protected:
    void PlaceForShow() override;

private:
    OwnedForm<IFrameDetail> m_form;
    QWidget* m_anchor;
    QTimeLine* m_fade = nullptr;
    QBitmap m_windowMask;
};

class CRecordDetailCat : public PlacedDialog {
    Q_OBJECT
public:
    CRecordDetailCat(QWidget* anchor, QWidget* page);

    IRecordDetail* form() const { return m_form.get(); }
    // Each text that is not empty replaces, in order, the title and the three details.
    void SetTexts(const QString& title, const QString& detail1, const QString& detail2First,
                  const QString& detail2Second);
    void Reposition();

protected:
    void PlaceForShow() override;
    void hideEvent(QHideEvent* e) override;

private:
    OwnedForm<IRecordDetail> m_form;
    QWidget* m_anchor;
};

// A count badge on the top right corner of its anchor (a gallery button). Where it cannot be
// translucent it shows only its badge picture's shape, so the button under it stays visible.
class GreenTips : public PlacedDialog {
    Q_OBJECT
public:
    GreenTips(QWidget* anchor, QWidget* parent, QWidget* page);

    IGreenTipsWidgetClass* form() const { return m_form.get(); }
    void Reposition();

protected:
    void PlaceForShow() override;

private:
    OwnedForm<IGreenTipsWidgetClass> m_form;
    QWidget* m_anchor;
    bool m_translucent;
};

// The home button at the bottom-left corner of the preview area.
class CGotoHomeCat : public PlacedDialog {
    Q_OBJECT
public:
    CGotoHomeCat(QWidget* anchor, QWidget* page);

    IGotoHome* form() const { return m_form.get(); }
    void Reposition();

protected:
    void PlaceForShow() override;

private:
    OwnedForm<IGotoHome> m_form;
    QWidget* m_anchor;
    QBitmap m_windowMask;
};

// A mask that keeps only the rows of `kept` (full width, cutting above and below it), or also only its
// columns (cutting right of it too).
QBitmap ControlWindowMask(QSize windowSize, const QRect& kept, bool cutRight);
