#include "library/storage/sql_value.h"

namespace storage {

QVariant SqlValue(const QDateTime& time)
{
    if (!time.isValid()) return QVariant(QVariant::String);
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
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
