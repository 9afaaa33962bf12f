// The values that record fields are bound as, and the reading of stored times.
// Flags go in as 0 or 1; a null string, byte array or time goes in as NULL; a valid time as the ISO
// text of its local time to the second ("yyyy-MM-ddTHH:mm:ss"), whatever zone or offset it carries, so
// that stored times compare at second resolution and read back as the same instant.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace storage {

// The values bound into one statement, in placeholder order.
using SqlValues = QVector<QVariant>;

inline QVariant SqlValue(const QString& text) { return text; }
inline QVariant SqlValue(const QByteArray& bytes) { return bytes; }
inline QVariant SqlValue(int number) { return number; }
inline QVariant SqlValue(qint64 number) { return number; }
inline QVariant SqlValue(double number) { return number; }
inline QVariant SqlValue(bool flag) { return flag ? 1 : 0; }
QVariant SqlValue(const QDateTime& time);

// A time stored by SqlValue, read back; invalid for NULL or a text that is no such time.
QDateTime DateTimeFromSql(const QVariant& stored);

}  // namespace storage
