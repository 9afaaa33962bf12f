// Records what this test process does to files, in order: each data sync ("sync PATH") and each
// rename ("rename FROM -> TO"). The calls themselves still happen.
#pragma once

#include <QStringList>

namespace importtest {

QStringList FileEvents();
void ClearFileEvents();

}  // namespace importtest
