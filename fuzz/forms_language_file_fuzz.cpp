// A language file of the forms plug-in as the language build reads it: parsed, checked against the
// English key list, and, when it passes, made into the build's data (and the same the other way
// round, the input standing for the English list).
#include "forms/languages/language_file.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>

using namespace forms::languages;

namespace {

const LanguageFile& English()
{
    static const LanguageFile english = [] {
        std::ifstream in(QZ_ENGLISH_LANGUAGE_FILE, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<Fault> faults;
        return ParseLanguageFile(content, faults);
    }();
    return english;
}

void BuildWhenChecked(const LanguageFile& english, const LanguageFile& language)
{
    std::vector<Fault> faults;
    CheckAgainstEnglish(english, language, faults);
    if (faults.empty()) (void)BuildSource(english, language, "fuzz.lang");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<Fault> faults;
    const LanguageFile file = ParseLanguageFile({reinterpret_cast<const char*>(data), size}, faults);
    if (!faults.empty()) return 0;
    BuildWhenChecked(English(), file);
    BuildWhenChecked(file, file);
    BuildWhenChecked(file, English());
    return 0;
}
