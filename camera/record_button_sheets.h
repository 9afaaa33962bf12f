// The looks of a record button: at rest, and while recording, when its checked state alternates
// between the pushed and the blinking image once a second.
#pragma once

#include <QString>

// Transparent background, white text and the normal, pressed, hover, disabled and checked images.
QString RecordButtonNormalSheet();
// Only the checked rule: the pushed image, or the blinking one.
QString RecordButtonCheckedSheet(bool pushedLook);
// The normal image and the checked rule of RecordButtonCheckedSheet.
QString RecordButtonRecordingSheet(bool pushedLook);
