// The program's modal message box: a title line that drags the box, a close button, the message and
// up to two of OK, Cancel, Yes and No. Inside the host suite it tells the host while it is modal.
#pragma once

#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"

#include <QBitmap>
#include <QDialog>

namespace suitehost {
class SuiteHostApp;
}
using ISuiteHostApp = suitehost::SuiteHostApp;

class CMessageBox : public PlacedDialog {
    Q_OBJECT
public:
    // Which buttons show.
    enum Mode { kOkCancel = 0, kYesNo = 1, kOk = 2 };
    // What doModal answers.
    enum Result { kClosed = 0, kOkClicked = 1, kCancelClicked = 2, kYesClicked = 3, kNoClicked = 4 };

    CMessageBox(QWidget* parent, ISuiteHostApp* host = nullptr);

    // Shown at the next show; a mode other than the three shows only the close button.
    void setMessage(int mode, QString title, QString message);
    // Runs the box (over a screen mask when it has a parent and the desktop blends windows).
    int doModal();

    IMessageBoxClass* form() const { return m_form.get(); }

public slots:
    void slot_ClickButtonClose();
    void slot_ClickButtonOK();
    void slot_ClickButtonCancel();
    void slot_ClickButtonYes();
    void slot_ClickButtonNo();
    // Hides the box and tells the host that the modal state has ended.
    void hide();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void endWith(int result);

    OwnedForm<IMessageBoxClass> m_form;
    int m_mode = kOkCancel;
    QString m_title;
    QString m_message;
    ISuiteHostApp* m_host;
    QWidget* m_parent;
    QBitmap m_windowMask;
    bool m_endedByHide = false;
};
