// The fallbacks that a desktop merges into a user's list of UI languages: a regional language whose
// own translation is missing is shown in the closest one that usually exists. Hong Kong and Macao
// read Traditional Chinese as written in Taiwan, Singapore reads Simplified Chinese, every Portuguese
// region without its own reads European Portuguese, and Norwegian Nynorsk (and the bare "no") reads
// Bokmål.
#pragma once

#include <QString>
#include <QStringList>

namespace win {

// The language tags to try after `tag` ("zh-HK") and its neutral language ("zh"), in order; empty
// when the language has no such fallback.
QStringList UILanguageFallbacks(const QString& tag);

}  // namespace win
