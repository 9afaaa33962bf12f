/*
 * Builds folder and program paths from fixed names and starts programs. Folder requests end in
 * existingFolder, which cleans, creates and checks the path; folderBelow refuses an empty base
 * first, so a failure at the bottom of a chain comes out at the top as an empty string. Data
 * folders hang below the generic data location and album folders below the documents folder.
 * Program requests map an id through one table to a path, test that the file is there and start it
 * detached. No folder is remembered between calls, so one deleted meanwhile is made again at the
 * next request.
 */
#include "shell/common/suite_folders.h"

#include "capture/camera_conf.h"
#include "platform/modules/modules.h"
#include "shell/common/suite_log.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <array>

namespace {

// A resolved folder, created first when asked; empty when it cannot be resolved or made.
QString existingFolder(const QString& path, bool create)
{
    if (path.isEmpty()) return {};
    const QString clean = QDir::cleanPath(path);
    // The result of mkpath is not needed: the isDir test below catches both a failed creation and
    // a plain file in the folder's place.
    if (create) QDir().mkpath(clean);
    return QFileInfo(clean).isDir() ? clean : QString();
}

QString standardFolder(QStandardPaths::StandardLocation location)
{
    return existingFolder(QStandardPaths::writableLocation(location), true);
}

// `base` + "/" + `relative`, created with every missing level; empty when `base` is empty, so that
// no folder is ever built on the file-system root, and when the folder cannot be made (a file stands
// in its place).
QString folderBelow(const QString& base, const QString& relative)
{
    if (base.isEmpty()) return {};
    return existingFolder(base + QLatin1Char('/') + relative, true);
}

// Read on every call, from a settings object of our own: the folder functions may run on any thread.
bool cameraStandsAlone()
{
    return ReadCameraConf(*OpenCameraConf(), cameraconf::WebcamModuleExtract) != 0;
}

// With a local folder of /home/u/.local/share, "QVXCamera" gives .../share/Olvenstad/QVXCamera
// when the camera stands alone and .../share/Olvenstad/Lumenhall/QVXCamera otherwise. A module
// passing false always gets the second form, and for it the && skips reading the settings.
QString dataFolder(const char* module, bool apartWhenStandAlone)
{
    const QString local = GetLocalAppDataFolder();
    if (local.isEmpty()) return {};
    const QString suite = apartWhenStandAlone && cameraStandsAlone() ? QStringLiteral("Olvenstad/")
                                                                      : QStringLiteral("Olvenstad/Lumenhall/");
    return folderBelow(local, suite + QLatin1String(module));
}

struct SuiteProgram {
    const char* fileName;
    const char* folder;
};
// Indexed directly by SuiteApp, so the order must follow that enum: entry 4 is SuiteMovie, entry 5
// SuiteHome.
constexpr std::array<SuiteProgram, 6> kSuitePrograms{{
    {"QZVideo", "Video"},
    {"QZPhoto", "Photo"},
    {"QZMusic", "Music"},
    {"QZCamera", "Camera"},
    {"QZMovie", "Movie"},
    {"Lumenhall", "Home"},
}};

}  // namespace

QString GetMyDocumentsFolder() { return standardFolder(QStandardPaths::DocumentsLocation); }
QString GetMyPicturesFolder() { return standardFolder(QStandardPaths::PicturesLocation); }
QString GetMyMusicFolder() { return standardFolder(QStandardPaths::MusicLocation); }
QString GetMyVideosFolder() { return standardFolder(QStandardPaths::MoviesLocation); }
QString GetLocalAppDataFolder() { return standardFolder(QStandardPaths::GenericDataLocation); }

QString GetCommonAppDataFolder()
{
    // The writable location comes first; the system-wide folders follow it.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // value(1) gives an empty string when the list has fewer than two entries, and that passes
    // through as a failure. A missing system-wide folder also ends as empty when the user has no
    // right to create it.
    return existingFolder(all.value(1), true);
}

// The desktop keeps no public media folders shared by all users.
QString GetPublicPicturesFolder() { return {}; }
QString GetPublicMusicFolder() { return {}; }
QString GetPublicVideosFolder() { return {}; }

QString GetCommonDataFolder() { return dataFolder("QVXCommon", true); }
QString GetHomeDataFolder() { return dataFolder("QVXHome", false); }
QString GetCameraDataFolder() { return dataFolder("QVXCamera", true); }
QString GetMusicDataFolder() { return dataFolder("QVXMusic", false); }
QString GetPhotoDataFolder() { return dataFolder("QVXPhoto", false); }
QString GetVideoDataFolder() { return dataFolder("QVXVideo", false); }

QString GetOnlineAlbumsFolder() { return folderBelow(GetMyDocumentsFolder(), QStringLiteral("Online Albums")); }
// The parent is resolved first, so asking for one album folder also creates "Online Albums" above
// it.
QString GetFacebookAlbumsFolder() { return folderBelow(GetOnlineAlbumsFolder(), QStringLiteral("Facebook Albums")); }
QString GetFlickrAlbumsFolder() { return folderBelow(GetOnlineAlbumsFolder(), QStringLiteral("Flickr Albums")); }
QString GetPrintbayAlbumsFolder() { return folderBelow(GetOnlineAlbumsFolder(), QStringLiteral("Printbay Albums")); }
QString GetUnfiledAlbumsFolder() { return folderBelow(GetOnlineAlbumsFolder(), QStringLiteral("Unfiled Albums")); }

QStringList GetLibraryFolders(int)
{
    return {};
}

bool GetSuiteAppPath(int appId, QString* outPath, QString* outFileName)
{
    // The range is checked before the id is used as an index, and on failure neither output is
    // written.
    if ((!outPath && !outFileName) || appId < 0 || appId >= int(kSuitePrograms.size())) return false;
    const SuiteProgram& program = kSuitePrograms[std::size_t(appId)];
    if (outFileName) *outFileName = QLatin1String(program.fileName);
    if (outPath) {
        // absolutePath() drops the last component: from /opt/suite/Photo it gives /opt/suite, and
        // id 3 then yields /opt/suite/Camera/QZCamera. This relies on ProgramFolder() having no
        // trailing "/", which would keep the last component.
        const QString suiteFolder = QFileInfo(modules::ProgramFolder()).absolutePath();
        *outPath = QDir::cleanPath(suiteFolder + QLatin1Char('/') + QLatin1String(program.folder) + QLatin1Char('/') +
                                   QLatin1String(program.fileName));
    }
    return true;
}

qint64 LaunchSuiteApp(int appId, const QString& arguments, bool waitForIdle)
{
    qCDebug(lcSuite, "LaunchApp:%x", appId);
    QString path;
    // GetSuiteAppPath only composes a path, so whether the program is installed has to be tested
    // here.
    if (!GetSuiteAppPath(appId, &path, nullptr) || !QFileInfo(path).isFile()) return 0;
    return LaunchProcess(path, arguments, waitForIdle);
}

qint64 LaunchProcess(const QString& programPath, const QString& arguments, bool, int)
{
    if (programPath.isEmpty()) return 0;
    qint64 pid = 0;
    const QString folder = QFileInfo(programPath).absolutePath();
    // splitCommand honours double quotes: -open "a b.jpg" becomes two arguments. The detached
    // program outlives this one, and its own folder is its working directory.
    if (!QProcess::startDetached(programPath, QProcess::splitCommand(arguments), folder, &pid)) {
        qCDebug(lcSuite) << "cannot start" << programPath;
        return 0;
    }
    return pid;
}

bool IsMovieAppInstalled()
{
    QString path;
    return GetSuiteAppPath(SuiteMovie, &path, nullptr) && QFileInfo(path).isFile();
}

qint64 FindProcessId(const QString& fileName)
{
    // A process whose link cannot be read has an empty image name below, so an empty `fileName`
    // would match it.
    if (fileName.isEmpty()) return 0;
    // Entries come sorted as text, so "first" does not mean the lowest id: 1000 is visited before
    // 99.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric) continue;
        // Other users' processes do not show their program; they are skipped.
        QString image = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/") + entry + QStringLiteral("/exe"))).fileName();
        // Linux adds this suffix when the program file was removed or replaced while running;
        // without the cut such a process would not be found.
        image.remove(QStringLiteral(" (deleted)"));
        if (image.compare(fileName, Qt::CaseInsensitive) == 0) return pid;
    }
    return 0;
}
