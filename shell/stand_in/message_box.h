// The camera program's modal message box, in the minimal form the program frame needs until the camera
// page's own dialogs are built.
#pragma once

#include <QString>

class QWidget;

class CMessageBox {
public:
    CMessageBox(QWidget* parent, int secondValue);
    // Mode 2: an OK button only.
    void setMessage(int mode, QString title, QString message);
    int doModal();

private:
    QWidget* m_parent;
    int m_mode = 2;
    QString m_title;
    QString m_message;
};
