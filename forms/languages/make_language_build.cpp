// Writes the data of one language build of the forms plug-in from its language file:
//   make_language_build <English file> <language file> <output .cpp>
// Faults of the language file are reported as "<file>:<line>: <what>" and fail the build.
#include "forms/languages/language_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace {

std::optional<std::string> ReadFile(const char* path)
{
    // Binary mode keeps the bytes as they are in the file; the parser deals with carriage returns
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::filesystem::path& path, const std::string& content)
{
    // The content goes to a neighbouring file first and takes the final name only by the rename,
    // so a failed write leaves an earlier output untouched.
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        // The inner block closes the stream, and with it flushes the content, before the file is
        // renamed. A failed open also shows in the insertion below.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!(out << content)) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

void Report(const char* path, const std::vector<forms::languages::Fault>& faults)
{
    for (const auto& fault : faults) {
        std::cerr << path << ':';
        if (fault.line > 0) std::cerr << fault.line << ':';
        std::cerr << ' ' << fault.what << '\n';
    }
}

forms::languages::LanguageFile Parse(const char* path, const std::string& content, bool& ok)
{
    std::vector<forms::languages::Fault> faults;
    auto file = forms::languages::ParseLanguageFile(content, faults);
    Report(path, faults);
    // Only ever lowers the flag, so a clean second file cannot hide the faults of the first.
    ok = ok && faults.empty();
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: make_language_build <English file> <language file> <output .cpp>\n";
        return 2;
    }
    const auto englishText = ReadFile(argv[1]);
    const auto languageText = ReadFile(argv[2]);
    if (!englishText || !languageText) {
        std::cerr << "make_language_build: cannot read " << (englishText ? argv[2] : argv[1]) << '\n';
        return 1;
    }
    bool ok = true;
    const auto english = Parse(argv[1], *englishText, ok);
    const auto language = Parse(argv[2], *languageText, ok);
    // Tested after both files are parsed, so the faults of both appear in one run. The comparison
    // needs two faultless files, as a dropped line would show up again as a missing key.
    if (!ok) return 1;

    std::vector<forms::languages::Fault> faults;
    forms::languages::CheckAgainstEnglish(english, language, faults);
    Report(argv[2], faults);
    if (!faults.empty()) return 1;

    // Only the file name is kept, so the generated source does not vary with the directory given
    // on the command line.
    const std::string origin = std::filesystem::path(argv[2]).filename().string();
    if (!WriteFile(argv[3], forms::languages::BuildSource(english, language, "forms/languages/" + origin))) {
        std::cerr << "make_language_build: cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
