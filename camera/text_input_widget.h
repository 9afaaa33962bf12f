// A touch-friendly editor for a series of short values, laid over a screen rectangle: one value at a
// time, in a one-line field (numbers within a range) or a multi-line field, with stepping to the
// previous and next value, restoring, confirming and cancelling. The on-screen keyboard runs while it
// shows. Each committed change is announced with its index.
#pragma once

#include "camera/onscreen_keyboard.h"
#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"

#include <QDialog>
#include <QRect>
#include <QVector>

struct EditBoxItem {
    QString name;
    QString text;
    bool singleLine = false;
    bool mayBeEmpty = true;
    bool password = false;
    int maximum = 100;
    int minimum = 0;
};

class CTextInPutWidget : public PlacedDialog {
    Q_OBJECT
public:
    CTextInPutWidget(QRect rect, QWidget* parent);

    ICTextInPutWidgetClass* form() const { return m_form.get(); }
    void SetEditBoxes(const QVector<EditBoxItem>& items);
    void SetCurrentIndex(int index);
    const QVector<EditBoxItem>& items() const { return m_items; }
    int currentIndex() const { return m_current; }

signals:
    void sigText4Index(const QString& text, int index);

public slots:
    void btnDoneClicked();
    void btnPreviousEditBoxClicked();
    void btnNextEditBoxClicked();
    void btnRestoreClicked();
    void sltEditingTextChanged();
    void sltUpdateParentTextEditContent();
    void sltAdjustSizeAndPos();

protected:
    void PlaceForShow() override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool hasItem() const { return m_current >= 0 && m_current < m_items.size(); }
    QString fieldText() const;
    void LoadCurrentBox();
    void CommitCurrentBox();
    void UpdateNavigation();

    OwnedForm<ICTextInPutWidgetClass> m_form;
    QVector<EditBoxItem> m_items;
    int m_current = 0;
    QRect m_rect;
    OnScreenKeyboard m_keyboard;
};
