/*
 * Defines lcCamera; its QtInfoMsg threshold keeps debug output off by default.
 */
#include "camera/camera_log.h"

Q_LOGGING_CATEGORY(lcCamera, "qz.QZCamera.page", QtInfoMsg)
