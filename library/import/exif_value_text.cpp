/*
 * Turns one EXIF value into display text by the rule of its display table entry. ExifValueText
 * asks the caller's source for as many bytes as the rule needs, views them as a rational, a 16-bit
 * code or text, and passes them to the formatter for that rule. The same code serves values from
 * the record and from a picture, since only the source differs, apart from user comments. Unit
 * names and code names come from the caller's text lookup. An empty text means that there is no
 * value to show, and nullopt that the source could not deliver it.
 */
#include "library/import/exif_value_text.h"

#include "library/import/user_comment.h"
#include "platform/imaging/exif_ids.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace {

namespace E = Canvora::ExifId;

// Filled by memcpy from the raw value, so the numerator must stay first and the two members must
// stay 32 bits wide. They are signed because exposure bias and shutter speed can be negative.
struct Rational {
    std::int32_t num;
    std::int32_t den;
};

constexpr std::uint32_t kTextBytes = 520;
const QChar kDegree(0x00B0);

std::uint32_t valueBytes(const ExifDisplayEntry& entry)
{
    switch (entry.rule) {
    case ExifValueRule::Text:
    case ExifValueRule::Date:
    case ExifValueRule::Comment: return kTextBytes;
    case ExifValueRule::Version: return 4;
    case ExifValueRule::Integer:
    case ExifValueRule::Flash:
    case ExifValueRule::Codes: return 2;
    case ExifValueRule::ByteCodes: return 1;
    case ExifValueRule::Latitude:
    // Three rationals of 8 bytes: degrees, minutes and seconds.
    case ExifValueRule::Longitude: return 24;
    default: return 8;  // a rational
    }
}

QString number(Rational r)
{
    // Whole quotients lose their decimals: 40/10 gives 4, 28/10 gives 2.8 and 7/4 gives 1.75. With
    // a zero denominator the numerator is shown alone.
    if (r.den != 0 && r.num % r.den == 0) return QString::number(r.num / r.den);
    if (r.den == 10) return QString::asprintf("%.1f", double(r.num) / r.den);
    if (r.den != 0) return QString::asprintf("%.2f", double(r.num) / r.den);
    return QString::number(r.num);
}

QString exposureTime(Rational r, const QString& unit)
{
    // A zero numerator must be caught here too, because the last line divides by it.
    if (r.num == 0 || r.den == 0) return {};
    const double t = double(r.num) / r.den;
    if (t > 60) return QString::asprintf("%.1f ", t) + unit;
    // From 4 to 60 seconds the time is rounded to a whole number, so 4.6 gives 5.
    if (t >= 4) return QString::number(int(t + 0.5)) + QLatin1Char(' ') + unit;
    if (t >= 0.28) return QString::asprintf("%.1f ", t) + unit;
    // Short times become a fraction by integer division: 10/1250 gives 1/125. The limit of 0.28
    // lets 0.3 print as a decimal and 0.25 as 1/4.
    return QStringLiteral("1/%1 ").arg(r.den / r.num) + unit;
}

QString shutterSpeed(Rational r, const QString& unit)
{
    if (r.den == 0) return {};
    // The stored value is an APEX exponent, and the time is 1 / 2^value seconds: 7 gives 1/128,
    // and -1 gives 2.00.
    const double p = std::pow(2.0, double(r.num) / r.den);
    if (p > 1) return QStringLiteral("1/%1 ").arg(static_cast<long long>(p + 0.5)) + unit;
    return QString::asprintf("%.2f ", 1 / p) + unit;
}

QString exposureBias(Rational r)
{
    if (r.den == 0) return {};
    const double v = double(r.num) / r.den;
    const QString text = QString::asprintf(v > 0 ? "+%.1f" : "%.1f", v);
    // With one decimal, ".0" can only stand at the end, so whole steps are printed again without
    // it: 1/1 gives +1, while 1/3 stays +0.3.
    return text.contains(QLatin1String(".0")) ? QString::asprintf(v > 0 ? "+%.0f" : "%.0f", v) : text;
}

QString codeText(const ExifDisplayEntry& entry, int code, const ExifTextLookup& text)
{
    // Text ids run in step with the codes of a range: with first 2 and firstText 100, code 3 looks
    // up text 101. The first matching range wins, and an otherText of 0 means no text for other
    // codes.
    for (const ExifCodeRange& range : entry.codes)
        if (code >= range.first && code <= range.last) return text(range.firstText + code - range.first);
    return entry.otherText ? text(entry.otherText) : QString();
}

// "YYYY:MM:DD HH:MM:SS" in the user's short date format and time format.
QString dateText(const QString& stored)
{
    const QStringList parts = stored.split(QRegularExpression(QStringLiteral("[: ]")));
    if (parts.size() < 6) return {};
    int v[6];
    for (int i = 0; i < 6; ++i) v[i] = parts.at(i).trimmed().toInt();
    // An unset date of zeros or blanks ends here, because parts that are not numbers convert to 0.
    if (v[0] <= 0) return {};
    const QDateTime time(QDate(v[0], v[1], v[2]), QTime(v[3], v[4], v[5]));
    if (!time.isValid()) return {};
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));  // no time zone
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(time.time(), timeFormat);
}

QString coordinate(const Rational (&dms)[3], const ExifValueSource& source, std::uint32_t referenceId)
{
    for (const Rational& r : dms)
        if (r.den == 0) return {};
    QString text;
    const double degrees = double(dms[0].num) / dms[0].den;
    const double minutes = double(dms[1].num) / dms[1].den;
    // A minutes denominator of 100 is taken as decimal minutes, and the seconds are left out:
    // 48/1, 3050/100 gives 48°30.5000'. Otherwise 48/1, 30/1, 1525/100 gives 48°30'15.25".
    if (dms[1].den == 100)
        text = QString::asprintf("%.0f", degrees) + kDegree + QString::asprintf("%.4f'", minutes);
    else
        text = QString::asprintf("%.0f", degrees) + kDegree + QString::asprintf("%.0f'%.2f\"", minutes, double(dms[2].num) / dms[2].den);
    char16_t reference[2] = {};
    // Without a readable reference there is no position text at all, but a reference with another
    // letter only leaves the hemisphere off.
    if (!source(referenceId, reference, sizeof reference)) return {};
    if (reference[0] == u'N' || reference[0] == u'S' || reference[0] == u'E' || reference[0] == u'W')
        text += QLatin1Char(' ') + QChar(reference[0]);
    return text;
}

QString altitude(Rational r)
{
    if (r.den == 0) return {};
    const double a = double(r.num) / r.den;
    // Exactly 1000 still prints in metres, and 1500 gives 1.500 km. Metres are rounded down, also
    // below zero: -0.5 gives -1 m.
    if (a > 1000) return QString::asprintf("%.3f km", a / 1000);
    return QString::asprintf("%lld m", static_cast<long long>(std::floor(a)));
}

QString storedText(const std::uint8_t* bytes, std::size_t size)
{
    const auto* units = reinterpret_cast<const char16_t*>(bytes);
    const std::size_t count = size / 2;
    return QString::fromUtf16(units, int(std::find(units, units + count, u'\0') - units));
}

}  // namespace

std::optional<QString> ExifValueText(const ExifDisplayEntry& entry, ExifValueOrigin origin,
                                     const ExifValueSource& source, const ExifTextLookup& text)
{
    alignas(8) std::uint8_t buffer[kTextBytes] = {};
    const std::uint32_t size = valueBytes(entry);
    if (!source(entry.id, buffer, size)) return std::nullopt;
    Rational r{};
    // Both views are filled before the rule is known; the buffer is zeroed and longer than either,
    // so a short value just leaves zeros behind it.
    std::memcpy(&r, buffer, sizeof r);
    std::uint16_t code = 0;
    std::memcpy(&code, buffer, sizeof code);

    switch (entry.rule) {
    case ExifValueRule::Text: return storedText(buffer, size);
    case ExifValueRule::Comment:
        // The record already holds the comment as decoded UTF-16, while a picture delivers it raw
        // with its character-set code in front.
        return origin == ExifValueOrigin::Record ? storedText(buffer, size) : DecodeUserComment(buffer, size);
    // The four characters have no terminator, so the length is given.
    case ExifValueRule::Version: return QString::fromLatin1(reinterpret_cast<const char*>(buffer), 4);
    case ExifValueRule::Integer: return QString::number(code);
    case ExifValueRule::Number: return number(r);
    case ExifValueRule::FNumber: return r.den == 0 ? QString() : QStringLiteral("F/") + number(r);
    case ExifValueRule::ExposureTime: return exposureTime(r, text(ExifText::Seconds));
    case ExifValueRule::ShutterSpeed: return shutterSpeed(r, text(ExifText::Seconds));
    case ExifValueRule::ExposureBias: return exposureBias(r);
    case ExifValueRule::FocalLength:
        return r.den == 0 ? QString() : QString::asprintf("%.1f ", double(r.num) / r.den) + text(ExifText::Millimetres);
    case ExifValueRule::Compression:
        return r.den == 0 ? QString() : QString::asprintf("%.1f ", double(r.num) / r.den) + text(ExifText::BitsPerPixel);
    // Bit 0 alone tells whether the flash fired; the other bits are ignored.
    case ExifValueRule::Flash: return text(code & 1 ? ExifText::FlashFired : ExifText::NoFlash);
    case ExifValueRule::Date: return dateText(storedText(buffer, size));
    case ExifValueRule::Latitude:
    case ExifValueRule::Longitude: {
        Rational dms[3];
        std::memcpy(dms, buffer, sizeof dms);
        return coordinate(dms, source, entry.rule == ExifValueRule::Latitude ? E::GPSLatitudeRef : E::GPSLongitudeRef);
    }
    case ExifValueRule::Altitude: return altitude(r);
    case ExifValueRule::Codes: return codeText(entry, code, text);
    case ExifValueRule::ByteCodes: return codeText(entry, buffer[0], text);
    }
    return QString();
}
