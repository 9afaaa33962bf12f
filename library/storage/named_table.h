// The names that make a table class: its connection base, file, table, folder and CREATE statement.
#pragma once

#include "library/storage/sqlite_database.h"

enum class DataSide { Photo, Video };

// The per-user data folder of the photo or video side; empty when it cannot be resolved.
QString DataFolderOf(DataSide side);

struct TableNames {
    // The base of the file's connection names: every table of one file gives the same one, so that a
    // thread reads and writes the file through one connection and groups its writes in one
    // transaction (two connections of one thread would wait on each other's write lock).
    const char* connectionBase;
    const char* databaseFile;
    const char* table;
    DataSide side;
    const char* createStatement;
};

// Gives a table class its names and its createTable from one TableNames constant.
template <const TableNames& names, class Base = SQLiteDatabase>
class NamedTable : public Base {
public:
    bool createTable() override { return this->createTableWith(QString::fromLatin1(names.createStatement)); }
    QString getConnectionName() const override { return QString::fromLatin1(names.connectionBase); }
    QString getDatabaseName() const override { return QString::fromLatin1(names.databaseFile); }
    QString getTableName() const override { return QString::fromLatin1(names.table); }
    QString getDataFolder() const override { return DataFolderOf(names.side); }
};
