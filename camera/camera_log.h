// The camera window's debug category ("qz.QZCamera.page"); warnings always show.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCamera)
