// The read-only program settings "Camera.conf": an INI file beside the program that the installer
// decides. Every value is an unsigned number; a missing key or a value that is no number gives the
// key's default.
#pragma once

#include <QString>

#include <memory>

class QSettings;

// One key of the file with its default.
struct CameraConfKey {
    const char* name;  // "Group/Name"
    unsigned defaultValue;
};

namespace cameraconf {

inline constexpr CameraConfKey SupportVideoRender{"Render/SupportVideoRender", 0};
inline constexpr CameraConfKey VideoRender{"Render/VideoRender", 3};
inline constexpr CameraConfKey WindowLess{"Render/WindowLess", 0};
inline constexpr CameraConfKey PanZoomSupport{"PanZoom/Support", 1};
inline constexpr CameraConfKey RecordType{"Record/Type", 21};
inline constexpr CameraConfKey RecordWin7Type{"Record/Win7Type", 21};
inline constexpr CameraConfKey RecordMidWidth{"Record/MidWidth", 320};
inline constexpr CameraConfKey RecordHighWidth{"Record/HighWidth", 640};
inline constexpr CameraConfKey LimitFreeSpace{"Record/LimitFreeSpace", 300};     // MB
inline constexpr CameraConfKey FATStopSize{"Record/FATStopSize", 3800};          // MB
inline constexpr CameraConfKey MP4FileTime{"Record/MP4FileTime", 0};             // hours, 0: no limit
inline constexpr CameraConfKey PreviewMaxWidth{"Preview/MaxWidth", 1024};
inline constexpr CameraConfKey PreviewMaxHeight{"Preview/MaxHeight", 768};
inline constexpr CameraConfKey SupportGPS{"Support/GPS", 1};
inline constexpr CameraConfKey WebcamModuleExtract{"WebcamModule/Extract", 0};   // nonzero: stand-alone
inline constexpr CameraConfKey TransitionSnapshot{"Transition/Snapshot", 1};

}  // namespace cameraconf

// The path of "Camera.conf" in the running program's folder.
QString CameraConfPath();

// A settings object over the file at `path`, only to be read. When something other than a regular
// file stands there, the object is over no file at all and every key gives its default.
std::unique_ptr<QSettings> OpenCameraConf(const QString& path = CameraConfPath());

// The process-wide settings object over CameraConfPath(), created on first use and deleted at exit.
// Only read through it; GUI thread only.
QSettings* getCameraConf();

// The key's value in `settings`, or its default when missing or not an unsigned number.
unsigned ReadCameraConf(const QSettings& settings, const CameraConfKey& key);
// The key's value through getCameraConf().
unsigned CameraConfValue(const CameraConfKey& key);
