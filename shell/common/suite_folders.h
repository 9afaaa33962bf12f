// Where the suite's programs and libraries keep things: the user's folders, the per-user data folders
// of each suite module, the online-album folders, and the places of the sibling programs, which any
// module may start. Every folder is returned without a trailing "/", and an empty string means that
// the folder could not be resolved: callers must treat it as a failure.
#pragma once

#include <QString>
#include <QStringList>

// The user's folders. All but the public ones are created when missing.
QString GetMyDocumentsFolder();
QString GetMyPicturesFolder();
QString GetMyMusicFolder();
QString GetMyVideosFolder();
QString GetLocalAppDataFolder();   // $XDG_DATA_HOME
QString GetCommonAppDataFolder();  // the first system-wide data folder
QString GetPublicPicturesFolder();
QString GetPublicMusicFolder();
QString GetPublicVideosFolder();

// Per-user data folders of the suite modules, created with every missing level. The common and camera
// folders sit outside the suite's folder when "Camera.conf" says the camera runs stand-alone.
QString GetCommonDataFolder();
QString GetHomeDataFolder();
QString GetCameraDataFolder();
QString GetMusicDataFolder();
QString GetPhotoDataFolder();
QString GetVideoDataFolder();

// Folders of the online albums under the documents folder, created with every missing level.
QString GetOnlineAlbumsFolder();
QString GetFacebookAlbumsFolder();
QString GetFlickrAlbumsFolder();
QString GetPrintbayAlbumsFolder();
QString GetUnfiledAlbumsFolder();

// The folders of a media library (0 pictures, 1 music, 2 videos). The desktop has no such libraries,
// so the list is empty.
QStringList GetLibraryFolders(int kind);

// The suite's programs by application id.
enum SuiteApp { SuiteVideo = 0, SuitePhoto = 1, SuiteMusic = 2, SuiteCamera = 3, SuiteMovie = 4, SuiteHome = 5 };

// The sibling program's file name and its full path: the programs lie side by side, each in its own
// folder beside the running program's folder. False for an unknown id or when both outputs are null.
bool GetSuiteAppPath(int appId, QString* outPath, QString* outFileName);

// Starts the sibling program with the arguments (split like a command line, no shell involved);
// its process id, or 0 when it is not installed or does not start.
qint64 LaunchSuiteApp(int appId, const QString& arguments = {}, bool waitForIdle = false);

// Starts a program in its own folder with the arguments; its process id, or 0 on failure. There is no
// "idle for input" state to wait for here, so `waitForIdle` only asks for a started process.
qint64 LaunchProcess(const QString& programPath, const QString& arguments, bool waitForIdle, int reserved = 0);

bool IsMovieAppInstalled();

// The id of the first running process whose program file is named `fileName` (ignoring case); 0 when none.
qint64 FindProcessId(const QString& fileName);
