#include "library/storage/sql_value.h"

namespace storage {

namespace {

// Writes `value` as `width` decimal digits, with leading zeros.
QChar* PutDigits(QChar* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = QLatin1Char(char('0' + value % 10));
    return out + width;
}

}  // namespace

QVariant SqlValue(const QDateTime& time)
{
    if (!time.isValid()) return QVariant(QVariant::String);
    // The text carries no offset and is read back as local time, so it is the local time of the instant.
    const QDateTime local = time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    if (date.year() < 0 || date.year() > 9999) return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Written digit by digit: formatting through a pattern costs as much as the insert that binds it.
    QString text(19, Qt::Uninitialized);
    QChar* out = text.data();
    out = PutDigits(out, date.year(), 4);
    *out++ = QLatin1Char('-');
    out = PutDigits(out, date.month(), 2);
    *out++ = QLatin1Char('-');
    out = PutDigits(out, date.day(), 2);
    *out++ = QLatin1Char('T');
    out = PutDigits(out, clock.hour(), 2);
    *out++ = QLatin1Char(':');
    out = PutDigits(out, clock.minute(), 2);
    *out++ = QLatin1Char(':');
    PutDigits(out, clock.second(), 2);
    return text;
}

QDateTime DateTimeFromSql(const QVariant& stored)
{
    if (stored.isNull()) return {};
    // Also takes the other ISO forms that SQLite or older writers leave (a blank for the "T", milliseconds).
    QDateTime time = QDateTime::fromString(stored.toString(), Qt::ISODate);
    if (time.isValid()) time = time.addMSecs(-time.time().msec());
    return time;
}

}  // namespace storage
