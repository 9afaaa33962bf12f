// The see-through panel of the loading animation: one picture at a time.
#pragma once

#include "platform/win/export.h"

#include <QPixmap>
#include <QWidget>

class QZ_EXPORT LoadPanel : public QWidget {
    Q_OBJECT

public:
    LoadPanel(QWidget* parent, Qt::WindowFlags flags);
    ~LoadPanel() override;

    void setPixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
};
