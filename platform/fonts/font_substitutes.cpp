/*
 * Keeps one fixed table of font families and feeds it to Qt's process-wide substitution list, or
 * takes it out again, so installing and removing cover the same families.
 */
#include "platform/fonts/font_substitutes.h"

#include <QFont>
#include <QString>

#include <array>

namespace fonts {

namespace {

constexpr std::array<FamilySubstitute, 7> kSubstitutes{{
    {"RudOviv-Orador", "DejaVu Sans"},
    {"DudArir-Izure", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Gothic", "Noto Sans CJK JP"},
    {"宋体", "Noto Sans CJK SC"},
    {"Gulim", "Noto Sans CJK KR"},
    {"PMingLiU", "Noto Sans CJK TC"},
}};

}  // namespace

std::span<const FamilySubstitute> FamilySubstitutes()
{
    return kSubstitutes;
}

void InstallSubstitutes()
{
    for (const FamilySubstitute& entry : kSubstitutes)
        QFont::insertSubstitution(QString::fromUtf8(entry.family), QString::fromUtf8(entry.substitute));
}

// Drops a family's whole substitution list, including entries that other code added for it.
void RemoveSubstitutes()
{
    for (const FamilySubstitute& entry : kSubstitutes) QFont::removeSubstitutions(QString::fromUtf8(entry.family));
}

}  // namespace fonts
