#include "shell/log.h"

// Debug messages only when asked for (QT_LOGGING_RULES="qz.QZCamera.debug=true"); warnings always.
Q_LOGGING_CATEGORY(lcShell, "qz.QZCamera", QtInfoMsg)
