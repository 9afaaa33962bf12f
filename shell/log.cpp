#include "shell/log.h"

Q_LOGGING_CATEGORY(lcShell, "qz.QZCamera")
