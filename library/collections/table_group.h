// How a caller groups a collection's writes: one transaction per database file, the engine's flushing
// to disk, and a worker thread's own connections, over the collection's tables in their order.
// Transactions and flushing belong to the calling thread's connections; nothing is reported.
#pragma once

#include "library/storage/sqlite_database.h"

#include <span>

namespace collections {

using Tables = std::span<SQLiteDatabase* const>;

void BeginTransactions(Tables tables);
void CommitTransactions(Tables tables);
// 0 hands writes to the system without waiting for the disk; 2 waits for each commit to reach it.
void SetSynchronous(Tables tables, int mode);
// 1 waits for the disk only at checkpoints: a crash may lose the last commits, never the file.
inline constexpr int kSynchronousNormal = 1;
void OpenConnections(Tables tables);
void CloseConnections(Tables tables);

}  // namespace collections
