/*
 * Defines the logging category that the storage code's debug messages use.
 */
#include "library/storage/storage_log.h"

Q_LOGGING_CATEGORY(lcStorage, "qz.albumory")
