/*
 * Turns the asynchronous UPnP server and file lists into blocking calls for tests: each wait spins
 * the Qt event loop through WaitFor, so list updates and signals can arrive meanwhile. A test
 * takes a handle from WaitForServer, passes it to BrowseAndWait and then reads the filled list by
 * title.
 */
#include "tests/library/import/upnp/upnp_test_support.h"

#include "library/import/supported_media_types.h"

#include <QTest>

namespace upnptest {

void UseProgramMediaTypes()
{
    SetMediaTypesSettingsFolder(QStringLiteral(QZ_STAGE_DIR "/bin"));
}

bool WaitFor(const std::function<bool()>& done, int milliseconds)
{
    return QTest::qWaitFor(done, milliseconds);
}

void* WaitForServer(QVXUPnPServers& servers, const QString& name)
{
    servers.LoadServerList();
    void* handle = nullptr;
    WaitFor([&] {
        // The loop does not stop at a match, so of two servers with one name the later entry wins.
        for (int i = 0; i < servers.photoFilesCount(); ++i)
            if (servers.getPhotoFile(i)->serverInfo.name == name) handle = servers.getPhotoFile(i)->serverInfo.handle;
        return handle != nullptr;
    });
    return handle;
}

bool BrowseAndWait(QVXUPnPFiles& files, void* server, const char* container)
{
    // The spy is connected before the browse starts, so even a finish signal sent at once is
    // counted.
    QSignalSpy finished(&files, &QVXUPnPFiles::signal_browseFinish);
    files.LoadUPnPFileList(server, container);
    return WaitFor([&] { return finished.count() > 0; });
}

QStringList Names(QVXUPnPFiles& files)
{
    QStringList names;
    for (int i = 0; i < files.photoFilesCount(); ++i) names << files.getPhotoFile(i)->info.name;
    return names;
}

QVXUPnPFile* ItemNamed(QVXUPnPFiles& files, const QString& name)
{
    for (int i = 0; i < files.photoFilesCount(); ++i)
        if (files.getPhotoFile(i)->info.name == name) return files.getPhotoFile(i);
    return nullptr;
}

}  // namespace upnptest
