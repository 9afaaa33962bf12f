// The capture engine's debug output ("qz.shutterbox").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShutterbox)
