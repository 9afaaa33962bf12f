// The suite's daily look for updates: the update checker beside the program is started at most once
// per calendar day (the day of the last check is shared by every program of the suite through
// "QVXCommon.ini" in the common data folder), or at once when the user asks for it.
#pragma once

#include <QDate>

// Whether the update checker is installed beside the program; where it is not, nothing offers a check.
bool UpdateCheckerInstalled();
// Does nothing when the checker is not installed. Without `force`, starts it with "-start" unless it
// already ran today; with `force`, starts it without arguments. Today's date is stored first, so a
// checker that fails to start is not tried again that day.
void CheckForUpdateDaily(bool force);
// The same with the local date given.
void CheckForUpdateDaily(bool force, const QDate& today);
