// A look at a shared object before it is loaded. The loader maps a file and reads what the mapping
// promises; a file cut short (a failed copy, a full disk) kills the process with SIGBUS inside the
// loader, so such a file is refused first.
#pragma once

#include <QString>

namespace modules {

// Whether `path` is a whole ELF shared object for this machine: its header, its program and section
// header tables and every segment it loads lie inside the file. When it is not, `why` (if given)
// says what is wrong.
bool IsCompleteSharedObject(const QString& path, QString* why = nullptr);

}  // namespace modules
