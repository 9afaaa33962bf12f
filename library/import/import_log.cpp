/*
 * Defines the logging category that the import code's debug messages share.
 */
#include "library/import/import_log.h"

Q_LOGGING_CATEGORY(lcImport, "qz.albumory.import")
