// Writing one thumbnail row: the row of the thumbnail's path is replaced when it exists, else added.
#pragma once

#include "library/collections/table_sql.h"

namespace collections {

// Whether the row was written. `Table` is a thumbnail table class, `Record` its record.
template <class Table, class Record>
bool SaveThumbnailRow(Table& table, Record& thumbnail)
{
    const bool stored =
        HasRow(table, OnTable(table, "select mediaModifyDate from %1 where fullPath=?"), {thumbnail.fullPath});
    return stored ? table.updateRecord(&thumbnail) : table.insertRecord(&thumbnail);
}

}  // namespace collections
