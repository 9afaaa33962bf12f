#include "platform/win/settings_file.h"

#include "platform/win/debug_output.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace win {

bool SettingsFileUsable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) return true;
    // Readers look again on every use: the warning is given once per path.
    static QMutex mutex;
    static QSet<QString> warned;
    QMutexLocker lock(&mutex);
    if (!warned.contains(path)) {
        warned.insert(path);
        qCWarning(lcPlatform).noquote() << "the settings file" << path
                                        << "is not a regular file: it is left alone and read as missing";
    }
    return false;
}

}  // namespace win
