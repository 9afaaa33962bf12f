/*
 * Settles in a fixed order whether the checker starts: it must be installed, the common data
 * folder must resolve, and the stored day must differ from today unless forced.
 */
#include "shell/common/update_check.h"

#include "platform/modules/modules.h"
#include "shell/common/suite_folders.h"

#include <QFileInfo>
#include <QSettings>

namespace {

QString UpdateCheckerPath()
{
    return modules::ProgramFolder() + QStringLiteral("/uRenova");
}

}  // namespace

bool UpdateCheckerInstalled()
{
    return QFileInfo(UpdateCheckerPath()).isFile();
}

void CheckForUpdateDaily(bool force)
{
    CheckForUpdateDaily(force, QDate::currentDate());
}

void CheckForUpdateDaily(bool force, const QDate& today)
{
    if (!UpdateCheckerInstalled()) return;
    const QString checker = UpdateCheckerPath();
    const QString commonFolder = GetCommonDataFolder();
    if (commonFolder.isEmpty()) return;

    QSettings common(commonFolder + QStringLiteral("/QVXCommon.ini"), QSettings::IniFormat);
    const QString key = QStringLiteral("General/CheckUpdateDate");
    // The default makes a first run count as due; unreadable text gives an invalid date, which
    // differs from today too.
    const QDate lastCheck = QDate::fromString(common.value(key, QStringLiteral("2000-01-01")).toString(), Qt::ISODate);
    if (!force && lastCheck == today) return;

    common.setValue(key, today.toString(Qt::ISODate));
    // Written out before the launch, so other programs see the day at once.
    common.sync();
    LaunchProcess(checker, force ? QString() : QStringLiteral("-start"), false);
}
