// The data that sets one language build of the forms plug-in apart: generated from the language's file
// and linked into that build only.
#pragma once

#include <cstddef>

namespace forms {

// The build's text of a text site, found by the form's name and the site's English text.
struct LanguageText {
    const char* form;
    const char* english;
    const char* text;  // UTF-8
};

struct LanguageBuild {
    const char* family;               // the one family of every font of the forms; null: the English ones
    const char* toolTipDeclarations;  // the declarations of every form's QToolTip rule; null: none
    const LanguageText* texts;
    std::size_t textCount;
};

extern const LanguageBuild kLanguageBuild;

}  // namespace forms
