#include "platform/imaging/exiv2_setup.h"

#include <exiv2/exiv2.hpp>

#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcExiv2, "qz.imaging.exiv2")

namespace Canvora {
namespace {

void logMessage(int, const char* text)
{
    qCDebug(lcExiv2) << QByteArray(text).trimmed().constData();
}

}  // namespace

void EnsureExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize();  // the XMP parser's set-up is not thread-safe by itself
        Exiv2::LogMsg::setHandler(logMessage);
    });
}

}  // namespace Canvora
