/*
 * Runs the box in a nested event loop and keeps the host's modal state, the screen mask over the
 * parent and the result code in step with it. setMessage only stores its values and showEvent
 * moves them into the form, so it has to be called before doModal. Each button slot then hands its
 * own code to endWith, which closes the box and lets doModal return that code.
 */
#include "camera/message_box.h"

#include "camera/camera_helpers.h"
#include "camera/screen_mask.h"
#include "camera/title_drag.h"
#include "platform/suitehost/suite_host_app.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

CMessageBox::CMessageBox(QWidget* parent, ISuiteHostApp* host)
    : PlacedDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_host(host), m_parent(parent)
{
    m_form.build(&IUIFactory::createMessageBoxClass, this);
    if (SupportsScreenMask()) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // Cut from the size the box has once the form is built, so this has to follow build.
        m_windowMask = RoundedWindowMask(size());
        setMask(m_windowMask);
    }
    new TitleDrag(m_form->lbTitle(), this);
    connect(m_form->btnClose(), &QPushButton::clicked, this, &CMessageBox::slot_ClickButtonClose);
    connect(m_form->pushButton_OK(), &QPushButton::clicked, this, &CMessageBox::slot_ClickButtonOK);
    connect(m_form->pushButton_Cancel(), &QPushButton::clicked, this, &CMessageBox::slot_ClickButtonCancel);
    connect(m_form->pushButton_Yes(), &QPushButton::clicked, this, &CMessageBox::slot_ClickButtonYes);
    connect(m_form->pushButton_No(), &QPushButton::clicked, this, &CMessageBox::slot_ClickButtonNo);
}

void CMessageBox::setMessage(int mode, QString title, QString message)
{
    m_mode = mode;
    m_title = std::move(title);
    m_message = std::move(message);
}

void CMessageBox::showEvent(QShowEvent* e)
{
    m_form->lbTitle()->setText(m_title);
    m_form->txtText()->setPlainText(m_message);
    QPushButton* const buttons[] = {m_form->pushButton_OK(), m_form->pushButton_Cancel(), m_form->pushButton_Yes(),
                                    m_form->pushButton_No()};
    // The form is reused from show to show, so the buttons of an earlier mode would stay visible
    // without this.
    for (QPushButton* button : buttons) button->hide();
    switch (m_mode) {
    case kOkCancel:
        m_form->pushButton_OK()->show();
        m_form->pushButton_Cancel()->show();
        break;
    case kYesNo:
        m_form->pushButton_Yes()->show();
        m_form->pushButton_No()->show();
        break;
    case kOk:
        m_form->pushButton_OK()->show();
        break;
    default:
        break;
    }
    PlacedDialog::showEvent(e);
}

int CMessageBox::doModal()
{
    if (m_host) m_host->SetModal(-1);
    std::unique_ptr<ScreenMaskDlg> mask;
    if (m_parent && SupportsScreenMask()) {
        mask = std::make_unique<ScreenMaskDlg>(m_parent);
        mask->show();
    }
    m_endedByHide = false;
    const int result = exec();
    if (mask) mask->hide();
    mask.reset();
    // A button ends the box through this class's hide(), which has told the host already. An end
    // that goes through QDialog alone, such as reject(), leaves the flag false and is reported
    // here.
    if (m_host && !m_endedByHide) m_host->SetModal(0);
    return result;
}

// The result is stored first because hiding ends the loop of exec, which then returns it.
// QDialog::done would not do here: hide is not virtual, so done would bypass the hide below and
// its call to the host.
void CMessageBox::endWith(int result)
{
    setResult(result);
    hide();
}

void CMessageBox::slot_ClickButtonClose()
{
    endWith(kClosed);
}

void CMessageBox::slot_ClickButtonOK()
{
    endWith(kOkClicked);
}

void CMessageBox::slot_ClickButtonCancel()
{
    endWith(kCancelClicked);
}

void CMessageBox::slot_ClickButtonYes()
{
    endWith(kYesClicked);
}

void CMessageBox::slot_ClickButtonNo()
{
    endWith(kNoClicked);
}

void CMessageBox::hide()
{
    m_endedByHide = true;
    QDialog::hide();
    if (m_host) m_host->SetModal(0);
}
