// The UPDATE of the flagged columns of one row, from a table of the writable columns of a record:
// each column has its flag bit, its name, and whether its value is bound or written into the text
// (whole numbers and flags go in as decimals; texts, times, positions and bytes are bound).
#pragma once

#include "library/storage/sql_value.h"

#include <QString>

#include <span>

namespace collections {

template <class Record>
struct UpdateColumn {
    quint32 bit;
    const char* name;
    bool bound;  // bound as a value, or written into the text
    QVariant (*value)(const Record&);
    void (*copy)(Record& to, const Record& from);
};

template <auto member>
struct FieldOf;
template <class Record, class Type, Type Record::*member>
struct FieldOf<member> {
    using RecordType = Record;
    static QVariant value(const Record& r) { return storage::SqlValue(r.*member); }
    static void copy(Record& to, const Record& from) { to.*member = from.*member; }
};

template <auto member>
constexpr auto Column(quint32 bit, const char* name, bool bound)
{
    using Field = FieldOf<member>;
    return UpdateColumn<typename Field::RecordType>{bit, name, bound, &Field::value, &Field::copy};
}

template <class Record>
using UpdateColumns = std::span<const UpdateColumn<Record>>;

struct UpdateStatement {
    QString text;  // empty when no flagged bit names a column
    storage::SqlValues values;
};

// "update <table> set name=? , rating=3 where id=42": one piece per flagged column in the table's
// order, each ending in a blank, joined by ", ".
template <class Record>
UpdateStatement BuildUpdate(const QString& table, const Record& record, quint32 flags, UpdateColumns<Record> columns)
{
    UpdateStatement statement;
    QString pieces;
    for (const UpdateColumn<Record>& column : columns) {
        if (!(flags & column.bit)) continue;
        if (!pieces.isEmpty()) pieces += QLatin1String(", ");
        pieces += QLatin1String(column.name) + QLatin1Char('=');
        if (column.bound) {
            pieces += QLatin1Char('?');
            statement.values.append(column.value(record));
        } else {
            pieces += column.value(record).toString();
        }
        pieces += QLatin1Char(' ');
    }
    if (pieces.isEmpty()) return statement;
    statement.text = QLatin1String("update ") + table + QLatin1String(" set ") + pieces + QLatin1String("where id=") +
                     QString::number(record.id);
    return statement;
}

// Copies the flagged columns' fields of `from` into `to`.
template <class Record>
void CopyFlaggedFields(Record& to, const Record& from, quint32 flags, UpdateColumns<Record> columns)
{
    for (const UpdateColumn<Record>& column : columns) {
        if (flags & column.bit) column.copy(to, from);
    }
}

}  // namespace collections
