/*
 * Exercises the language file parser and the check of one language against English on short texts
 * held in the code, so no data file is read. Each test passes a text to Parse, then looks at both
 * results: the LanguageFile returned and the faults left in the caller's list. The key check runs
 * only on texts that parsed without a fault and writes to a list of its own. Faults are matched on
 * line number as well as wording, so a change to either shows up here.
 */
#include "forms/languages/language_file.h"

#include <gtest/gtest.h>

#include <ostream>

using forms::languages::CheckAgainstEnglish;
using forms::languages::Fault;
using forms::languages::LanguageFile;
using forms::languages::ParseLanguageFile;

namespace forms::languages {
// GoogleTest finds this by argument-dependent lookup, so it must sit in Fault's own namespace.
// Without it, a failed comparison of fault lists would print raw bytes in place of line and
// message.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.line << ": " << fault.what; }
}  // namespace forms::languages

namespace {

// Form A has two sites reading "OK" and form B a third. The last case of the key check needs this:
// the pair in A is bound to read alike, while B stays free.
constexpr const char* kEnglish = R"(# a comment
A.title.text = "Camera"
A.ok.text = "OK"
A.other.toolTip = "OK"
B.ok.text = "OK"
B.list.item0 = "Low"
)";

LanguageFile Parse(const std::string& text, std::vector<Fault>& faults)
{
    return ParseLanguageFile(text, faults);
}

TEST(LanguageFile, ReadsSitesFontsAndEscapes)
{
    std::vector<Fault> errors;
    const LanguageFile file = Parse("family = \"MS Gothic\"\n"
                                    "  tooltip-rule=\"font: 12px \\\"X\\\";\"  \r\n"
                                    "\n# \"quoted\" = comment\n"
                                    "A.title.text = \"line 1 # not a comment\\nline \\\\2\"\n",
                                    errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(file.family, "MS Gothic");
    EXPECT_EQ(file.toolTipRule, "font: 12px \"X\";");
    ASSERT_EQ(file.sites.size(), 1u);
    EXPECT_EQ(file.sites[0].key, "A.title.text");
    EXPECT_EQ(file.sites[0].text, "line 1 # not a comment\nline \\2");
    EXPECT_EQ(file.sites[0].line, 5);
}

TEST(LanguageFile, ReportsEveryMalformedLineWithItsNumber)
{
    // The byte cases are a lead byte without its continuation, an encoded surrogate, an overlong
    // form and a code point above U+10FFFF. A final \" is an escaped quote and does not close the
    // text, and "item" is a valid ending only with a number after it, as in item0.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"A.title.text \"Camera\"", "expected <key> = \"<text>\""},
        {"A.title.text = Camera", "double quotes"},
        {"A.title.text = \"Camera", "closing quote is missing"},
        {"A.title.text = \"Camera\\\"", "closing quote is missing"},
        {"A.title.text = \"Camera\" x", "after the closing quote"},
        {"A.title.text = \"Ca\\tmera\"", "unknown escape \\t"},
        {"A.title.text = \"\"", "empty text"},
        {"A.title.text = \"\xC3\x28\"", "not UTF-8"},
        {"A.title.text = \"\xED\xA0\x80\"", "not UTF-8"},
        {"A.title.text = \"\xC0\xAF\"", "not UTF-8"},
        {"A.title.text = \"\xF5\x80\x80\x80\"", "not UTF-8"},
        {"A.title.label = \"Camera\"", "unknown key A.title.label"},
        {"A.title = \"Camera\"", "unknown key A.title"},
        {"A.ti-tle.text = \"Camera\"", "unknown key"},
        {"A.title.item = \"Camera\"", "unknown key"},
        {"fonts = \"Gulim\"", "unknown key fonts"},
    };
    for (const auto& c : cases) {
        std::vector<Fault> errors;
        const LanguageFile file = Parse(std::string("# first line\n") + c.line + "\n", errors);
        // One bad line must give one fault and no follow-on faults. This is an assertion because
        // the next lines read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 2) << c.line;
        EXPECT_NE(errors[0].what.find(c.error), std::string::npos) << errors[0].what;
        EXPECT_TRUE(file.sites.empty()) << c.line;
    }
}

TEST(LanguageFile, RefusesARepeatedKey)
{
    std::vector<Fault> errors;
    const LanguageFile file = Parse("A.title.text = \"Kamera\"\nA.title.text = \"Camera\"\n", errors);
    // The first text stays, and the fault carries the line of the repeat.
    ASSERT_EQ(errors, (std::vector<Fault>{{2, "repeated key A.title.text"}}));
    ASSERT_EQ(file.sites.size(), 1u);
    EXPECT_EQ(file.sites[0].text, "Kamera");
}

TEST(LanguageFile, ALanguageHasExactlyTheEnglishKeys)
{
    std::vector<Fault> errors;
    const LanguageFile english = Parse(kEnglish, errors);
    ASSERT_TRUE(errors.empty());

    const struct {
        const char* language;
        std::vector<Fault> errors;
    } cases[] = {
        {"A.title.text = \"Kamera\"\nA.ok.text = \"OK\"\nA.other.toolTip = \"OK\"\nB.ok.text = \"Tamam\"\n"
         "B.list.item0 = \"Niedrig\"\nfamily = \"Gulim\"\n",
         {}},
        {"A.title.text = \"Kamera\"\nA.ok.text = \"OK\"\nA.other.toolTip = \"OK\"\nB.ok.text = \"Tamam\"\n",
         {{0, "missing key B.list.item0"}}},
        {"A.title.text = \"Kamera\"\nA.ok.text = \"OK\"\nA.other.toolTip = \"OK\"\nB.ok.text = \"Tamam\"\n"
         "B.list.item0 = \"Niedrig\"\nB.list.item1 = \"Hoch\"\n",
         {{6, "unknown key B.list.item1"}}},
        // Two sites of one form with one English text must read alike; other forms are free.
        {"A.title.text = \"Kamera\"\nA.ok.text = \"OK\"\nA.other.toolTip = \"Tamam\"\nB.ok.text = \"Tamam\"\n"
         "B.list.item0 = \"Niedrig\"\n",
         {{3, "A.other.toolTip must read as A.ok.text: the form finds both by their English text"}}},
    };
    for (const auto& c : cases) {
        std::vector<Fault> parseErrors, checkErrors;
        const LanguageFile language = Parse(c.language, parseErrors);
        ASSERT_TRUE(parseErrors.empty());
        CheckAgainstEnglish(english, language, checkErrors);
        EXPECT_EQ(checkErrors, c.errors) << c.language;
    }
}

}  // namespace
