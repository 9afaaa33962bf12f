// Stand-in for the fonts that the program names but Linux does not have: the Windows font families and
// the program's private families. Each family is mapped, for this process, to the free font that takes
// its place, so that text set in it renders with the right glyphs.
#pragma once

#include <span>

namespace fonts {

struct FamilySubstitute {
    const char* family;      // as the program names it (UTF-8)
    const char* substitute;  // the installed family that stands in for it
};

// Every mapped family: the private families go to the font shipped in the program's "FontList" folder,
// the Windows families to the Debian fonts of the same script (Latin, Japanese, Chinese, Korean).
std::span<const FamilySubstitute> FamilySubstitutes();

// Adds or removes the substitutions of the table for this process (QFont's substitution table).
void InstallSubstitutes();
void RemoveSubstitutes();

}  // namespace fonts
