// Style sheets that several forms share: the camera buttons' looks.
#pragma once

#include "forms/language_build.h"

#define QZ_CAMERA_IMAGES ":/WebCam/UI Resources/Camera/"

// The six rules of a flat toggle button, by the images of its states: plain, pressed, hovered while
// neither pressed nor checked, checked, disabled, checked and disabled.
#define QZ_TOGGLE_RULES(plain, pressed, hovered, checked, disabled, checkedDisabled)                             \
    "QPushButton { background-color: rgba(255, 255, 255, 0); border-image: url(" plain "); }\n"                  \
    "QPushButton:pressed { border-image: url(" pressed "); }\n"                                                  \
    "QPushButton:hover:!pressed:!checked { border-image: url(" hovered "); }\n"                                  \
    "QPushButton:checked { border-image: url(" checked "); }\n"                                                  \
    "QPushButton:disabled { border-image: url(" disabled "); }\n"                                                \
    "QPushButton:checked:disabled { border-image: url(" checkedDisabled "); }"

// The pressed, hovered and disabled looks of the take-photo button, selected by its object name.
#define QZ_TAKE_PHOTO_STATE_RULES                                                                                \
    "QPushButton#btnTakeAPhoto:pressed { border-image: url(" QZ_CAMERA_IMAGES "camera_push.png); }\n"            \
    "QPushButton#btnTakeAPhoto:hover:!pressed { border-image: url(" QZ_CAMERA_IMAGES "camera_focus.png); }\n"    \
    "QPushButton#btnTakeAPhoto:disabled { border-image: url(" QZ_CAMERA_IMAGES "camera_disable.png); }"

namespace forms {

// The frame behind a pair of mode or view toggles.
inline constexpr char kToggleFrameSheet[] =
    "QFrame { border-image: url(" QZ_CAMERA_IMAGES "photo_video_background.png); "
    "background-color: rgba(255, 255, 255, 0); }";

// The record button; it keeps its focus look while checked (recording).
inline constexpr char kRecordButtonSheet[] =
    "QPushButton { background-color: rgba(255, 255, 255, 0); color: white; "
    "border-image: url(" QZ_CAMERA_IMAGES "video_normal.png); }\n"
    "QPushButton:pressed { border-image: url(" QZ_CAMERA_IMAGES "video_push.png); }\n"
    "QPushButton:hover:!pressed { border-image: url(" QZ_CAMERA_IMAGES "video_focus.png); }\n"
    "QPushButton:disabled { border-image: url(" QZ_CAMERA_IMAGES "video_disable.png); }\n"
    "QPushButton:checked { border-image: url(" QZ_CAMERA_IMAGES "video_focus.png); }";

}  // namespace forms
