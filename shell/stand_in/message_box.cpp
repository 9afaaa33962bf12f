/*
 * Holds a title and text, shows them in a blocking Qt warning box, and reduces the user's choice
 * to 1 for OK or 0 otherwise.
 */
#include "shell/stand_in/message_box.h"

#include <QMessageBox>

CMessageBox::CMessageBox(QWidget* parent, int) : m_parent(parent) {}

void CMessageBox::setMessage(int mode, QString title, QString message)
{
    m_mode = mode;
    m_title = std::move(title);
    m_message = std::move(message);
}

int CMessageBox::doModal()
{
    QMessageBox box(QMessageBox::Warning, m_title, m_message,
                    m_mode == 2 ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    return box.exec() == QMessageBox::Ok ? 1 : 0;
}
