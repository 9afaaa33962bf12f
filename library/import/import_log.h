// Debug messages of the library's import threads, folder scanner and video helper binding.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcImport)
