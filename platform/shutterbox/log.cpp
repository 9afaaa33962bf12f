/*
 * Defines the logging category that the engine's debug output goes through.
 */
#include "platform/shutterbox/log.h"

Q_LOGGING_CATEGORY(lcShutterbox, "qz.shutterbox")
