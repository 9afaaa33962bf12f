// The page's video flow: the record button, the file and its limits, the time shown while recording,
// the scheduled end, and the counts and hints of new videos.
#include "camera/camera_main_page.h"

#include "camera/toolbar_widget.h"

#include <QPushButton>

void CQvxCameraMainPage::btnRecordToggled(bool) {}

void CQvxCameraMainPage::btnRecordClicked(bool checked)
{
    if (m_toolbar) m_toolbar->form()->btnRecord()->setChecked(checked);
}

void CQvxCameraMainPage::ShowRecordTime() {}

void CQvxCameraMainPage::AutoStopRecord()
{
    if (m_toolbar) m_toolbar->form()->btnRecord()->setChecked(false);
}

void CQvxCameraMainPage::VideoHintTimer() {}

void CQvxCameraMainPage::SetRecordControlsDisabled(bool) {}
