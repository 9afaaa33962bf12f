// The ids of the camera page's texts in the string table of the UI language ("Camera.xml").
#pragma once

#include "shell/common/string_table.h"

namespace pagetext {

enum Id {
    kGpsLabel = 4,
    kOn = 5,
    kOff = 6,
    kSelfTimerLabel = 7,
    kFramesPerSecond = 10,
    kQualityHigh = 11,  // record quality 0; 12 and 13 name qualities 1 and 2
    kMessageTitle = 14,  // the title of the page's messages
    kLowSpace = 15,     // %1: the limit in MB
    kFreeGigabytes = 16,
    kFreeMegabytes = 17,
    kFreeKilobytes = 18,
    kRecordTimeLeft = 19,
    kPhotosLeft = 21,   // %1: the count
    kClock = 22,        // %1 hours, %2 minutes, %3 seconds
    kStartRecordingTip = 89,
    kStopRecordingTip = 90,
    kPhotoNotSaved = 92,
    kNoPicturesFolder = 93,
    kRecordingNotStarted = 94,
    kNoVideosFolder = 95,
    kCameraGoneRecordingKept = 96,
    kFormsNotInstalled = 97,
    kFormMissing = 98,    // %1: the form's name
    kHelpNotShown = 99,   // %1: the help page's path
    kHelpNotInstalled = 100,
};

inline QString Text(Id id)
{
    return GetLocalString(id);
}

// The text, or `english` where no string table holds it (before the table is loaded, or inside a host).
inline QString TextOr(Id id, const QString& english)
{
    const QString text = GetLocalString(id);
    return text.isEmpty() ? english : text;
}

}  // namespace pagetext
