/*
 * Defines the category whose name logging filter rules use for capture messages.
 */
#include "capture/capture_log.h"

Q_LOGGING_CATEGORY(lcCapture, "qz.camera.capture")
