// The arithmetic and naming rules of the page's capture flows, free of widgets and devices: file names
// of new photos and videos, the photos-left estimate, the times shown while recording, when a
// recording goes on in a new file, the aspect of a recording, and how a drag pans a zoomed picture.
#pragma once

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

namespace camera {

// The record container codes of the device layer that have an extension of their own.
inline constexpr int kRecordAvi = 2;
inline constexpr int kRecordMpeg = 10;
inline constexpr int kRecordMp4 = 21;

// ".avi", ".mpg", ".mp4", and ".wmv" for every other code.
QString RecordExtension(int recordType);

// "<folder>/<yyyy_MM_dd_HH_mm_ss_zzz><extension>"; empty when the folder is unknown (empty), so that
// nothing is ever written at the file-system root.
QString CaptureFilePath(const QString& folder, const QDateTime& time, const QString& extension);

// 5.0 for widths of 1600 or more, 4.0 from 1280, else 0.0 (no estimate for smaller pictures).
double PhotoSizeFactor(int width);
// How many photos of `size` the free bytes hold, as the page shows it: free × factor ÷ (w × h × 3);
// 0 for an unknown (empty) size.
std::uint64_t EstimatePhotosLeft(std::uint64_t freeBytes, QSize size);

// The three parts of a time shown as hours, minutes and seconds, each at least two digits.
struct ClockParts {
    QString hours;
    QString minutes;
    QString seconds;
};
ClockParts ElapsedClock(std::uint64_t seconds);
// Hours and whole minutes of a remaining time; the seconds are always "00".
ClockParts RemainingClock(std::uint64_t seconds);

// What the page checks while it records, read once at construction.
struct RecordLimits {
    unsigned fatStopMb = 3800;  // files on volumes of the FAT family end at this size
    unsigned mp4Hours = 0;      // MP4 recordings end after this many hours; 0: never
};
// Whether the recording goes on in a new file at second `seconds`: only at the checks of seconds
// 9, 19, 29 ..., when a file on a volume with a size limit has reached it, or an MP4 recording has
// passed its hours.
bool RecordingRollsOver(std::uint32_t seconds, bool sizeLimitedVolume, double fileMb, int recordType,
                        const RecordLimits& limits);

// The aspect of a frame size in lowest terms (1920 x 1080 gives 16 x 9); 4 x 3 for an empty size.
QSize ReducedAspect(QSize size);

// Where a drag of `move` screen pixels (last point − current point) takes the top-left corner of the
// zoom's source rectangle, for a picture `captureWidth` wide shown `viewWidth` pixels wide. A flipped
// preview moves the other way horizontally. A view without width leaves the corner where it is.
QPoint PannedTopLeft(QPoint topLeft, QPoint move, int captureWidth, int viewWidth, bool flipped);

}  // namespace camera
