// The panel of the slide effect: a fixed window onto part of a larger picture.
#pragma once

#include "platform/win/export.h"

#include <QPixmap>
#include <QWidget>

class QZ_EXPORT SlidePanel : public QWidget {
    Q_OBJECT

public:
    explicit SlidePanel(QWidget* parent);
    ~SlidePanel() override;

    void setPixmap(const QPixmap& pixmap);
    // The part of the picture shown at the panel's top-left corner; shows the panel when it is hidden.
    // Parts outside the picture stay empty; a null rectangle shows nothing.
    void setSourceRect(const QRect& source);
    QRect sourceRect() const { return m_source; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    QRect m_source;
};
