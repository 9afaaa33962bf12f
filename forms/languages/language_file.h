// The language files of the forms (one per language build): reading them, checking one against the
// English key list, and writing the build's data as C++ source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forms::languages {

struct Site {
    std::string key;   // "<form>.<member>.<property>"
    std::string text;  // UTF-8
    int line = 0;
};

// A fault of a language file, at a line (from 1) or of the file as a whole (line 0).
struct Fault {
    int line = 0;
    std::string what;
    bool operator==(const Fault&) const = default;
};

struct LanguageFile {
    std::string family;       // empty: the English families
    std::string toolTipRule;  // the declarations of the QToolTip rule; empty: none
    std::vector<Site> sites;  // in file order
};

// Reads a language file; every malformed line is a fault.
LanguageFile ParseLanguageFile(std::string_view content, std::vector<Fault>& faults);

// The form of a site key: "DeviceSetting" for "DeviceSetting.lblTitle.text".
std::string_view FormOf(std::string_view key);

// Checks `language` against the key list `english`: the same keys, and one text for the sites of a
// form that share their English text (a form finds its texts by the English one).
void CheckAgainstEnglish(const LanguageFile& english, const LanguageFile& language, std::vector<Fault>& faults);

// The C++ source that defines the build's data (forms::kLanguageBuild) from a checked language file.
std::string BuildSource(const LanguageFile& english, const LanguageFile& language, std::string_view origin);

}  // namespace forms::languages
