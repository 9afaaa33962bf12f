// The plug-in's step-by-step trace, under the logging category "qz.vidassist".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVidassist)

namespace vidassist {

inline void Trace(const char* step)
{
    qCDebug(lcVidassist, "%s", step);
}

}  // namespace vidassist
