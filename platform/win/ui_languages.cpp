#include "platform/win/ui_languages.h"

#include <QRegularExpression>

namespace win {

namespace {

struct Fallback {
    const char* language;  // the neutral language of the tag
    const char* region;    // the tag's region, or null for every region
    const char* to;
};

// Searched in order; the first entry that matches gives the fallback.
constexpr Fallback kFallbacks[] = {
    {"zh", "HK", "zh-TW"}, {"zh", "MO", "zh-TW"}, {"zh", "SG", "zh-CN"},
    {"pt", nullptr, "pt-PT"}, {"nn", nullptr, "nb"}, {"no", nullptr, "nb"},
};

}  // namespace

QStringList UILanguageFallbacks(const QString& tag)
{
    const QStringList parts = tag.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};
    const QString language = parts.first().toLower();
    // The region is the last part of two letters or three digits ("zh-Hant-HK": "HK").
    QString region;
    for (int i = int(parts.size()) - 1; i > 0 && region.isEmpty(); --i)
        if (parts[i].size() == 2 || (parts[i].size() == 3 && parts[i].front().isDigit())) region = parts[i].toUpper();
    for (const Fallback& fallback : kFallbacks) {
        if (language != QLatin1String(fallback.language)) continue;
        if (fallback.region && region != QLatin1String(fallback.region)) continue;
        const QString to = QLatin1String(fallback.to);
        return to.compare(tag, Qt::CaseInsensitive) == 0 ? QStringList() : QStringList{to};
    }
    return {};
}

}  // namespace win
