// Starting and stopping the movie toolbox once per process. Its start looks for its system folder
// in the current directory, so the directory points there for the duration of the start.
#include "pixelmap/rastrum.h"

#include "platform/quicktime/quicktime.h"
#include "platform/registry/registry.h"

#include <QDir>

namespace {

const QString kQuickTimeKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Apple Computer, Inc.\\QuickTime");
const QString kSystemFolderValue = QStringLiteral("QTSysDir");
const QString kDefaultSystemFolder = QStringLiteral("C:\\Program Files\\QuickTime\\QTSystem");

bool& started()
{
    static bool flag = false;
    return flag;
}

qt::OSErr startToolbox()
{
    qt::OSErr status = qt::InitializeQTML(0);
    if (status == qt::noErr) status = qt::InitializeQTVR();
    if (status == qt::noErr) status = qt::EnterMovies();
    return status;
}

}  // namespace

extern "C" win::HRESULT QuickTimeInit()
{
    if (started()) return win::S_OK;
    const QString folder = registry::ReadString(kQuickTimeKey, kSystemFolderValue, kDefaultSystemFolder);
    const QString saved = QDir::currentPath();
    const bool moved = !folder.isEmpty() && QDir::setCurrent(folder);
    const qt::OSErr status = startToolbox();
    if (moved) QDir::setCurrent(saved);
    if (status != qt::noErr) return win::E_FAIL;
    started() = true;
    return win::S_OK;
}

extern "C" win::HRESULT QuickTimeEnd()
{
    if (started()) {
        qt::ExitMovies();
        started() = false;
    }
    return win::S_OK;
}

int IsQuickTimeInit()
{
    return started() ? 1 : 0;
}
