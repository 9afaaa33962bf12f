/*
 * Defines the logging category that the collections' debug messages go through.
 */
#include "library/collections/collections_log.h"

Q_LOGGING_CATEGORY(lcCollections, "qz.albumory.collections")
