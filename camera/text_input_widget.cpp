/*
 * Edits a list of values one at a time through a single pair of fields. Showing the window loads
 * the current item into the matching field; stepping or confirming commits the field's text to the
 * item, and stepping then loads the neighbour. The list, the current index and the enabled state
 * of the buttons are shared by all these steps. An item that must not be empty locks stepping and
 * confirming while its field is empty.
 */
#include "camera/text_input_widget.h"

#include "camera/popup_support.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

CTextInPutWidget::CTextInPutWidget(QRect rect, QWidget* parent)
    : PlacedDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_rect(rect)
{
    m_form.build(&IUIFactory::createCTextInPutWidgetClass, this);
    TranslucentOrBlack(this);
    connect(m_form->btnDone(), &QPushButton::clicked, this, &CTextInPutWidget::btnDoneClicked);
    connect(m_form->btnDone2(), &QPushButton::clicked, this, &CTextInPutWidget::btnDoneClicked);
    connect(m_form->btnPreviousEditBox(), &QPushButton::clicked, this, &CTextInPutWidget::btnPreviousEditBoxClicked);
    connect(m_form->btnNextEditBox(), &QPushButton::clicked, this, &CTextInPutWidget::btnNextEditBoxClicked);
    connect(m_form->btnRestore(), &QPushButton::clicked, this, &CTextInPutWidget::btnRestoreClicked);
    connect(m_form->btnRestore2(), &QPushButton::clicked, this, &CTextInPutWidget::btnRestoreClicked);
    connect(m_form->txtEdBox(), &QTextEdit::textChanged, this, &CTextInPutWidget::sltEditingTextChanged);
    connect(m_form->lnEdBox(), &QLineEdit::textChanged, this, &CTextInPutWidget::sltEditingTextChanged);
}

// Only stores the list: the fields keep their former text until the next load, so set the list and
// the index before showing.
void CTextInPutWidget::SetEditBoxes(const QVector<EditBoxItem>& items)
{
    m_items = items;
}

void CTextInPutWidget::SetCurrentIndex(int index)
{
    // An index outside the list is accepted; hasItem() then turns loading, committing and
    // restoring into no-ops.
    m_current = index;
}

QString CTextInPutWidget::fieldText() const
{
    if (hasItem() && m_items[m_current].singleLine) return m_form->lnEdBox()->text();
    return m_form->txtEdBox()->toPlainText();
}

void CTextInPutWidget::LoadCurrentBox()
{
    if (!hasItem()) return;
    const EditBoxItem& item = m_items[m_current];
    m_form->lbEdBoxName()->setText(item.name);
    if (item.singleLine) {
        QLineEdit* field = m_form->lnEdBox();
        m_form->stackedWidget()->setCurrentWidget(m_form->lineEditPage());
        field->setEchoMode(item.password ? QLineEdit::Password : QLineEdit::Normal);
        // setValidator does not delete the previous validator, and this dialog owns them all, so
        // without this line each load would leave one more behind.
        delete field->validator();
        field->setValidator(new QIntValidator(item.minimum, item.maximum, this));
        // If this changes the text, textChanged runs sltEditingTextChanged at once, which already
        // reads the new item because m_current was set before loading.
        field->setText(item.text);
        field->setFocus();
        field->selectAll();
    } else {
        QTextEdit* field = m_form->txtEdBox();
        m_form->stackedWidget()->setCurrentWidget(m_form->textEditPage());
        field->setPlainText(item.text);
        field->setFocus();
        field->selectAll();
    }
}

void CTextInPutWidget::CommitCurrentBox()
{
    if (!hasItem()) return;
    EditBoxItem& item = m_items[m_current];
    const QString text = fieldText();
    // Unchanged text is not announced, so confirming twice emits at most one signal for the same
    // edit.
    if (text == item.text) return;
    // Stored before the signal goes out, so a receiver that reads items() finds the new text.
    item.text = text;
    emit sigText4Index(item.text, m_current);
}

void CTextInPutWidget::sltUpdateParentTextEditContent()
{
    CommitCurrentBox();
}

void CTextInPutWidget::UpdateNavigation()
{
    if (!hasItem()) return;
    const bool mayBeEmpty = m_items[m_current].mayBeEmpty;
    m_form->lbAttention()->setEnabled(mayBeEmpty);
    const bool ok = mayBeEmpty || !fieldText().isEmpty();
    // With three items, index 2 and text in the field, previous is enabled and next is not, since
    // 2 < 2 is false.
    m_form->btnPreviousEditBox()->setEnabled(ok && m_current > 0);
    m_form->btnNextEditBox()->setEnabled(ok && m_current < m_items.size() - 1);
}

void CTextInPutWidget::sltEditingTextChanged()
{
    // An item that may be empty never locks a button, so its edits need no check.
    if (!hasItem() || m_items[m_current].mayBeEmpty) return;
    if (fieldText().isEmpty()) {
        for (QPushButton* button : {m_form->btnPreviousEditBox(), m_form->btnNextEditBox(), m_form->btnDone(),
                                    m_form->btnDone2()})
            button->setEnabled(false);
        return;
    }
    m_form->btnDone()->setEnabled(true);
    m_form->btnDone2()->setEnabled(true);
    // Stepping also depends on the position in the list, so it is not simply switched on like the
    // two confirm buttons.
    UpdateNavigation();
}

void CTextInPutWidget::btnPreviousEditBoxClicked()
{
    // The enabled state doubles as the range check: UpdateNavigation enables this button only
    // above index 0, so the decrement stays within the list even when the slot is called directly.
    if (!m_form->btnPreviousEditBox()->isEnabled()) return;
    CommitCurrentBox();
    --m_current;
    LoadCurrentBox();
    UpdateNavigation();
}

void CTextInPutWidget::btnNextEditBoxClicked()
{
    if (!m_form->btnNextEditBox()->isEnabled()) return;
    // Must come before the index moves, or the text would be stored in the neighbouring item.
    CommitCurrentBox();
    ++m_current;
    LoadCurrentBox();
    UpdateNavigation();
}

void CTextInPutWidget::btnRestoreClicked()
{
    if (!hasItem()) return;
    const EditBoxItem& item = m_items[m_current];
    if (item.singleLine)
        m_form->lnEdBox()->setText(item.text);
    else
        m_form->txtEdBox()->setPlainText(item.text);
}

void CTextInPutWidget::btnDoneClicked()
{
    // Confirming closes the keyboard and commits, but does not hide the window itself.
    m_keyboard.Close();
    CommitCurrentBox();
}

void CTextInPutWidget::sltAdjustSizeAndPos()
{
    // Covers the parent instead of m_rect, until the next PlaceForShow puts the rectangle back.
    if (QWidget* parent = parentWidget()) {
        resize(parent->size());
        move(parent->mapToGlobal(QPoint(0, 0)));
    }
}

// Replaces the base class's centring with the fixed rectangle; the base calls it at the show and
// again at the first expose.
void CTextInPutWidget::PlaceForShow()
{
    move(m_rect.topLeft());
    resize(m_rect.size());
}

void CTextInPutWidget::showEvent(QShowEvent* e)
{
    // The fields are filled before the buttons are judged, because UpdateNavigation reads the text
    // from the field.
    LoadCurrentBox();
    UpdateNavigation();
    PlacedDialog::showEvent(e);
    m_keyboard.Start();
}

void CTextInPutWidget::hideEvent(QHideEvent* e)
{
    // With both buttons disabled, the stepping slots refuse to run while the window is hidden; the
    // next show enables them again as the item allows.
    m_form->btnPreviousEditBox()->setEnabled(false);
    m_form->btnNextEditBox()->setEnabled(false);
    m_keyboard.Close();
    QDialog::hideEvent(e);
}

void CTextInPutWidget::closeEvent(QCloseEvent* e)
{
    m_keyboard.Close();
    QDialog::closeEvent(e);
}

void CTextInPutWidget::mousePressEvent(QMouseEvent* e)
{
    // A press that reaches the dialog itself, outside the fields, takes the focus from whichever
    // field is being edited.
    m_form->lnEdBox()->clearFocus();
    m_form->txtEdBox()->clearFocus();
    QDialog::mousePressEvent(e);
}
