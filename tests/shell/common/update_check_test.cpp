/*
 * Calls the daily update check with both values of its flag, with and without a date, and expects
 * no data folder in the temporary home.
 */
#include "shell/common/suite_folders.h"
#include "shell/common/update_check.h"
#include "tests/support/temp_home.h"

#include <QFileInfo>

#include <gtest/gtest.h>

class UpdateCheckTest : public testsupport::TempHomeTest {};

TEST_F(UpdateCheckTest, WithoutACheckerNothingIsReadOrWritten)
{
    // No update checker is installed beside the test programs.
    CheckForUpdateDaily(false);
    CheckForUpdateDaily(true, QDate(2026, 1, 1));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(".local/share/Olvenstad")));
}
