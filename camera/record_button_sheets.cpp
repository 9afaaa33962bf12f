/*
 * Assembles the button's style sheets from constant rules that share one resource folder. The
 * resting sheet carries a rule for each state, while the recording sheet has just the normal and
 * checked looks.
 */
#include "camera/record_button_sheets.h"

namespace {

#define QZ_VIDEO_IMAGES ":/WebCam/UI Resources/Camera/"
constexpr char kNormalRule[] =
    "QPushButton{background-color: rgba(255, 255, 255, 0);color: white;border-image: url(" QZ_VIDEO_IMAGES
    "video_normal.png);}";
// Among rules with equally many pseudo-states the last match wins, so a button both disabled and
// checked shows video_push.png.
constexpr char kStateRules[] =
    "QPushButton:pressed{border-image: url(" QZ_VIDEO_IMAGES "video_push.png);} "
    "QPushButton:hover:!pressed{border-image: url(" QZ_VIDEO_IMAGES "video_focus.png);} "
    "QPushButton:disabled{border-image: url(" QZ_VIDEO_IMAGES "video_disable.png);} "
    "QPushButton:checked{border-image: url(" QZ_VIDEO_IMAGES "video_push.png);}";
constexpr char kCheckedPushed[] = "QPushButton:checked{border-image: url(" QZ_VIDEO_IMAGES "video_push.png);}";
constexpr char kCheckedBlinking[] = "QPushButton:checked{border-image: url(" QZ_VIDEO_IMAGES "video_blinking.png);}";
#undef QZ_VIDEO_IMAGES

}  // namespace

QString RecordButtonNormalSheet()
{
    return QLatin1String(kNormalRule) + QLatin1Char(' ') + QLatin1String(kStateRules);
}

QString RecordButtonCheckedSheet(bool pushedLook)
{
    return QLatin1String(pushedLook ? kCheckedPushed : kCheckedBlinking);
}

QString RecordButtonRecordingSheet(bool pushedLook)
{
    // kStateRules stays out: its hover rule has two pseudo-states and would outrank the checked
    // rule, hiding the alternation under the mouse pointer.
    return QLatin1String(kNormalRule) + QLatin1Char(' ') + RecordButtonCheckedSheet(pushedLook);
}
