/*
 * Reuses the tool-bar form as a second set of controls and relays between its buttons and the
 * page. A toggled button emits a mode or size signal, and the page's signals of the same names
 * check the matching button here. The exchange settles because checking a button that is already
 * checked emits nothing. The countdown fade is handed to shared helpers together with m_fade,
 * which is non-null while a fade is held.
 */
#include "camera/mode_bar.h"

#include "camera/popup_support.h"
#include "camera/record_button_sheets.h"
#include "camera/shutter_hold.h"
#include "forms/widgets/resizepushbutton.h"
#include "shell/common/string_table.h"

#include <QFrame>
#include <QPushButton>
#include <QTimeLine>

namespace {

constexpr int kFadeLowAlpha = 128;
constexpr int kStartRecordingTip = 89;
constexpr int kStopRecordingTip = 90;

}  // namespace

CFunctionBtnCat::CFunctionBtnCat(QWidget* anchor, QWidget* page, QWidget* parent, int topOffset)
    : PlacedDialog(parent, Qt::FramelessWindowHint), m_anchor(anchor), m_topOffset(topOffset)
{
    const bool translucent = TranslucentOrBlack(this);
    m_form.build(&IUIFactory::createToolbar, this);
    if (!translucent)
        m_form->frame_rightpanel()->setStyleSheet(QStringLiteral("QFrame#frame_rightpanel{ background-color: rgb(0, 0, 0);}"));

    if (page) {
        // The page is known only as a QWidget, so signals and slots are matched by name at run
        // time. A renamed slot still compiles; Qt then prints a warning and the button does
        // nothing.
        connect(m_form->btnRecord(), SIGNAL(clicked(bool)), page, SLOT(btnRecordClicked(bool)));
        connect(m_form->btnTakeAPhoto(), SIGNAL(clicked()), page, SLOT(btnTakeAPhotoClicked()));
        camera::StartBurstWhenHeld(m_form->btnTakeAPhoto(), page);
        connect(page, SIGNAL(PreviewModeChanged(int)), this, SLOT(slotPreviewModeChanged(int)));
        connect(page, SIGNAL(VideoSizeModeChanged(bool)), this, SLOT(slotVideoSizeModeChanged(bool)));
    }
    ConnectEscapeToPage(this, page);
    connect(m_form->btnPhoto(), &QPushButton::toggled, this, &CFunctionBtnCat::btnPhotoToggled);
    connect(m_form->btnVideo(), &QPushButton::toggled, this, &CFunctionBtnCat::btnVideoToggled);
    connect(m_form->btnOriginal(), &QPushButton::toggled, this, &CFunctionBtnCat::btnOriginalSizeToggled);

    m_form->btnSetting()->hide();
    m_form->btn_Zoom()->hide();
    m_form->btn_Resize()->hide();
}

CFunctionBtnCat::~CFunctionBtnCat()
{
    // Covers a bar destroyed in the middle of a fade; with no fade the pointer is null and the
    // delete has no effect.
    delete m_fade;
}

void CFunctionBtnCat::Reposition()
{
    PlaceAlongRightEdge(this, m_anchor, m_topOffset);
}

void CFunctionBtnCat::PlaceForShow()
{
    Reposition();
}

void CFunctionBtnCat::btnPhotoToggled(bool checked)
{
    // toggled also fires when a button is unchecked. Acting only on the checked one keeps the mode
    // being left from being emitted.
    if (!checked) return;
    m_form->btnRecord()->hide();
    m_form->btnTakeAPhoto()->show();
    emit PreviewModeChanged(0);
}

void CFunctionBtnCat::btnBurstToggled(bool checked)
{
    if (!checked) return;
    m_form->btnRecord()->hide();
    m_form->btnTakeAPhoto()->hide();
    emit PreviewModeChanged(1);
}

void CFunctionBtnCat::btnVideoToggled(bool checked)
{
    if (!checked) return;
    m_form->btnTakeAPhoto()->hide();
    m_form->btnRecord()->show();
    emit PreviewModeChanged(2);
}

// Mode 0 selects photo, any other mode video. Checking a button normally runs its toggled slot,
// which swaps the capture buttons and emits the mode. If video is checked already, no toggled
// signal comes, so the record button is brought back directly.
void CFunctionBtnCat::slotPreviewModeChanged(int mode)
{
    if (mode == 0) {
        m_form->btnPhoto()->setChecked(true);
    } else if (m_form->btnVideo()->isChecked()) {
        m_form->btnTakeAPhoto()->hide();
        m_form->btnRecord()->show();
    } else {
        m_form->btnVideo()->setChecked(true);
    }
}

// Unlike the mode slots this passes false on as well: the constructor connects no handler to
// btnFit, so a return to the fitted size is reported by btnOriginal becoming unchecked.
void CFunctionBtnCat::btnOriginalSizeToggled(bool checked)
{
    emit VideoSizeModeChanged(checked);
}

void CFunctionBtnCat::slotVideoSizeModeChanged(bool actualSize)
{
    (actualSize ? m_form->btnOriginal() : m_form->btnFit())->setChecked(true);
}

void CFunctionBtnCat::SetControlsDisabled(bool disabled)
{
    for (QPushButton* button : {m_form->btnRecord(), m_form->btnTakeAPhoto(), m_form->btnPhoto(), m_form->btnVideo(),
                                m_form->btnOriginal(), m_form->btnFit()})
        button->setDisabled(disabled);
}

void CFunctionBtnCat::SetRecording(bool recording)
{
    // setChecked emits toggled but not clicked, so following the page's state does not send
    // btnRecordClicked back to it. The record button itself stays enabled, since it is also what
    // stops the recording.
    m_form->btnRecord()->setChecked(recording);
    for (QPushButton* button : {m_form->btnTakeAPhoto(), m_form->btnPhoto(), m_form->btnVideo()})
        button->setDisabled(recording);
    m_form->btnRecord()->setToolTip(GetLocalString(recording ? kStopRecordingTip : kStartRecordingTip));
}

void CFunctionBtnCat::SetRecordBlink(bool pushedLook)
{
    QPushButton* record = m_form->btnRecord();
    // The checked state picks the sheet, so SetRecording has to come first. Once recording is off,
    // pushedLook is ignored and the normal sheet returns.
    record->setStyleSheet(record->isChecked() ? RecordButtonRecordingSheet(pushedLook) : RecordButtonNormalSheet());
}

void CFunctionBtnCat::SetCountdownText(const QString& text, bool fadeOut)
{
    // Empty text ends the countdown display: the caption is cleared and no new fade starts.
    if (text.isEmpty()) {
        m_form->btnTakeAPhoto()->setText(QString());
        return;
    }
    StartTextFade(fadeOut);
    m_form->btnTakeAPhoto()->setText(text);
}

void CFunctionBtnCat::StartTextFade(bool fadeOut)
{
    RestartTextFade(this, m_fade, fadeOut, kFadeLowAlpha);
}

// One step of the fade; alpha 128, for example, gives half-transparent white. The colour is set
// for the disabled state only, so the fade shows just while the button is disabled. repaint draws
// the step at once instead of waiting for the event loop.
void CFunctionBtnCat::ChangeTextColor(int alpha)
{
    QPushButton* button = m_form->btnTakeAPhoto();
    button->setStyleSheet(QStringLiteral("QPushButton:disabled{color: rgba(255, 255, 255, %1);}").arg(alpha));
    button->repaint();
}

void CFunctionBtnCat::FinishAnimation()
{
    EndTextFade(this, m_fade);
}
