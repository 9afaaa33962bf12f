/*
 * Defines the logging category, so Qt's filter rules address it as "qz.suite".
 */
#include "shell/common/suite_log.h"

Q_LOGGING_CATEGORY(lcSuite, "qz.suite")
