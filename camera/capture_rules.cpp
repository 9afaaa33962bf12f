/*
 * Stateless calculations that turn plain values into the names, numbers and decisions a capture
 * needs, so they can be called in any order. Empty sizes and views without width are answered
 * before the arithmetic, which keeps zero out of the divisors.
 */
#include "camera/capture_rules.h"

#include <QDir>

#include <cmath>
#include <numeric>

namespace camera {

namespace {

// Two is the least width, not a limit: 7 gives "07" and 123 stays "123".
QString TwoDigits(std::uint64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString RecordExtension(int recordType)
{
    switch (recordType) {
    case kRecordAvi:
        return QStringLiteral(".avi");
    case kRecordMpeg:
        return QStringLiteral(".mpg");
    case kRecordMp4:
        return QStringLiteral(".mp4");
    default:
        return QStringLiteral(".wmv");
    }
}

QString CaptureFilePath(const QString& folder, const QDateTime& time, const QString& extension)
{
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(time.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss_zzz")) + extension);
}

double PhotoSizeFactor(int width)
{
    if (width >= 1600) return 5.0;
    if (width >= 1280) return 4.0;
    return 0.0;
}

std::uint64_t EstimatePhotosLeft(std::uint64_t freeBytes, QSize size)
{
    if (size.isEmpty()) return 0;
    // The product is taken in double because large sizes would overflow an int. For 1920 x 1080 it
    // is 6,220,800, so 1,000,000,000 free bytes give 5,000,000,000 / 6,220,800, cut to 803.
    const double photoBytes = double(size.width()) * double(size.height()) * 3.0;
    return std::uint64_t(double(freeBytes) * PhotoSizeFactor(size.width()) / photoBytes);
}

ClockParts ElapsedClock(std::uint64_t seconds)
{
    return {TwoDigits(seconds / 3600), TwoDigits(seconds % 3600 / 60), TwoDigits(seconds % 60)};
}

ClockParts RemainingClock(std::uint64_t seconds)
{
    // Seconds are dropped, not rounded: 3725 gives 01, 02, 00.
    return {TwoDigits(seconds / 3600), TwoDigits(seconds % 3600 / 60), TwoDigits(0)};
}

bool RecordingRollsOver(std::uint32_t seconds, bool sizeLimitedVolume, double fileMb, int recordType,
                        const RecordLimits& limits)
{
    if (seconds % 10 != 9) return false;
    if (sizeLimitedVolume && fileMb >= double(limits.fatStopMb)) return true;
    // The comparison is strict, so with a limit of one hour the check at 3599 passes and the first
    // to report true is 3609.
    return limits.mp4Hours > 0 && recordType == kRecordMp4 && std::uint64_t(seconds) > limits.mp4Hours * 3600ULL;
}

QSize ReducedAspect(QSize size)
{
    if (size.isEmpty()) return {4, 3};
    const int divisor = std::gcd(size.width(), size.height());
    return {size.width() / divisor, size.height() / divisor};
}

QPoint PannedTopLeft(QPoint topLeft, QPoint move, int captureWidth, int viewWidth, bool flipped)
{
    if (viewWidth <= 0) return topLeft;
    if (flipped) {
        // This branch truncates toward zero where the other rounds: 5 pixels at 1920 over 1280 are
        // 7.5, giving 7 here and 8 below.
        return {topLeft.x() - move.x() * captureWidth / viewWidth, topLeft.y() + move.y() * captureWidth / viewWidth};
    }
    const auto scaled = [&](int delta) { return int(std::lround(double(delta) * captureWidth / viewWidth)); };
    return {topLeft.x() + scaled(move.x()), topLeft.y() + scaled(move.y())};
}

}  // namespace camera
