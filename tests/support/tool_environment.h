// The environment for programs a test starts (ffprobe, ffmpeg, servers): this process's own without
// what emulates devices in it. A preloaded device emulation would otherwise follow the tool and can
// stall it on the test's emulated devices.
#pragma once

#include <QProcessEnvironment>

namespace testsupport {

inline QProcessEnvironment ToolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LD_PRELOAD", "UMOCKDEV_DIR", "QZ_V4L2_EMULATION"}) environment.remove(QLatin1String(name));
    return environment;
}

}  // namespace testsupport
