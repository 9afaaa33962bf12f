/*
 * Covers the texts of the user interface: parsing an XML file into numbered strings, the
 * program-wide table with its language, and the order in which languages are tried. Tables are
 * parsed from files written on the spot, and the last test reads the staged English one to see
 * that the texts it lists are there. Throughout, something absent gives an empty text or a length
 * of 0 rather than an error.
 */
#include "shell/common/string_table.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Entries = std::map<int, QString>;

// Parses the XML through a temporary file and collects the texts found under the given ids. With a
// null buffer GetString returns just the length, so an id without text is left out, whether it is
// absent or has an empty title.
Entries parse(const QByteArray& xml, const std::vector<int>& ids)
{
    testsupport::TempHome home;
    const QString path = home.filePath("Camera.xml");
    testsupport::WriteFile(path, xml);
    CStringTable table;
    table.Parse(path);
    Entries entries;
    for (int id : ids)
        if (table.GetString(id, nullptr, 0) > 0) entries[id] = table.GetString(id);
    return entries;
}

}  // namespace

TEST(StringTableParse, EntriesOfTheFile)
{
    // The XML stands in raw strings, so "\r" reaches the parser as a backslash and a letter, and
    // the parser has to convert it. The unknown "\x" keeps its backslash. In the second case both
    // "12a" and the missing Value count as id 0, so "none" replaces "twelve".
    const struct {
        const char* name;
        QByteArray xml;
        Entries expected;
    } cases[] = {
        {"escapes become control characters",
         R"(<Orrery><String Value="1" Title="a\r\nb\rc\nd\te\x"/></Orrery>)",
         {{1, QStringLiteral("a\r\nb\rc\nd\te\\x")}}},
        {"an id that is no number is 0",
         R"(<Orrery><String Value="12a" Title="twelve"/><String Title="none"/><String Value="7" Title="seven"/></Orrery>)",
         {{0, "none"}, {7, "seven"}}},
        {"a later entry replaces an earlier one",
         R"(<Orrery><String Value="3" Title="first"/><String Value="3" Title="second"/></Orrery>)",
         {{3, "second"}}},
        {"only String children of the root count",
         R"(<Orrery><Other Value="1" Title="x"/><Group><String Value="2" Title="deep"/></Group>)"
         R"(<string Value="3" Title="case"/><String Value="4" Title="kept"/></Orrery>)",
         {{4, "kept"}}},
        {"a wrong root gives no entries", R"(<orrery><String Value="1" Title="x"/></orrery>)", {}},
        {"malformed XML gives no entries", R"(<Orrery><String Value="1" Title="x"></Orrery>)", {}},
    };
    // Id 12 is asked for as well, to show that "12a" is not read as 12.
    for (const auto& c : cases) EXPECT_EQ(parse(c.xml, {0, 1, 2, 3, 4, 7, 12}), c.expected) << c.name;
}

TEST(StringTableParse, TextIntoABufferOnlyWhenItFits)
{
    testsupport::TempHome home;
    const QString path = home.filePath("t.xml");
    testsupport::WriteFile(path, R"(<Orrery><String Value="5" Title="abc"/><String Value="6"/></Orrery>)");
    CStringTable table;
    table.Parse(path);
    char16_t buffer[8] = u"zzzzzzz";
    EXPECT_EQ(table.GetString(5, buffer, 3), 3);  // no room for the terminator: untouched
    EXPECT_EQ(std::u16string(buffer), u"zzzzzzz");
    // Three characters and the terminator need exactly 4 places. The length returned is 3 in both
    // calls, so a caller can tell from it how large the buffer must be.
    EXPECT_EQ(table.GetString(5, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(table.GetString(6, buffer, 8), 0);  // present without a title
    EXPECT_EQ(table.GetString(99, nullptr, 0), 0);
    EXPECT_EQ(table.GetString(99), QString());
}

TEST(StringTable, NoTableMeansEmptyTexts)
{
    // The table is shared by the whole program, so it is emptied first in case an earlier test
    // filled it. Freeing it when nothing is loaded is allowed.
    FreeStringTable();
    EXPECT_EQ(GetLocalString(20), QString());
    EXPECT_EQ(GetLocalLanguage(), QString());
    // No language folder lies beside the test programs: the table stays empty.
    EXPECT_TRUE(LoadStringTable("Camera.xml"));
    EXPECT_EQ(GetLocalString(20), QString());
    EXPECT_EQ(GetLocalLanguage(), QString());
    FreeStringTable();
}

TEST(UILanguages, EachPreferenceThenItsNeutralLanguageAndFallbacksThenEnglish)
{
    // In the first row "de_DE.UTF-8" loses its encoding and gives "de-DE" and "de", "fr" gains its
    // main region and gives "fr-FR" and "fr", and "en-US" closes the list. A language that comes
    // up again keeps its first place, so a user who puts "en-US" first does not get it a second
    // time at the end. Entries that name no known language, such as "C", are passed over.
    const struct {
        QStringList preferred;
        QStringList expected;
    } cases[] = {
        {{"de_DE.UTF-8", "fr"}, {"de-DE", "de", "fr-FR", "fr", "en-US"}},
        {{"de-DE", "de", "de-Latn-DE"}, {"de-DE", "de", "en-US"}},
        {{"fr-CA", "fr-FR", "en-GB"}, {"fr-CA", "fr", "fr-FR", "en-GB", "en", "en-US"}},
        {{"en-US", "de-DE"}, {"en-US", "en", "de-DE", "de"}},
        {{"zh-Hant-TW", "pt_BR@euro"}, {"zh-TW", "zh", "pt-BR", "pt", "pt-PT", "en-US"}},
        // The regional fallbacks a desktop gives, where the region has no translation of its own.
        {{"zh_HK", "zh-MO"}, {"zh-HK", "zh", "zh-TW", "zh-MO", "en-US"}},
        {{"zh_SG"}, {"zh-SG", "zh", "zh-CN", "en-US"}},
        {{"pt_AO", "pt-PT"}, {"pt-AO", "pt", "pt-PT", "en-US"}},
        {{"nn_NO", "de"}, {"nn-NO", "nn", "nb", "de-DE", "de", "en-US"}},
        {{"no"}, {"nb-NO", "nb", "en-US"}},
        {{"C", "", "xx-nonsense"}, {"en-US"}},
        {{}, {"en-US"}},
    };
    for (const auto& c : cases) EXPECT_EQ(UILanguagesFrom(c.preferred), c.expected) << c.preferred.join(',').toStdString();
}

// The first and last entries are looked up because a search with wrong bounds would miss them. Ids
// that are not in the table give an empty name.
TEST(UILanguages, LanguageIdTable)
{
    EXPECT_EQ(LanguageIdToName(0x0407), "de-DE");
    EXPECT_EQ(LanguageIdToName(0x0436), "af-ZA");  // first entry
    EXPECT_EQ(LanguageIdToName(0x0435), "zu-ZA");  // last entry
    EXPECT_EQ(LanguageIdToName(0x040A), "es-ES_tradnl");
    EXPECT_EQ(LanguageIdToName(0x0000), QString());
    EXPECT_EQ(LanguageIdToName(0x7FFF), QString());
}

TEST(ShippedStringTable, HoldsEveryTextTheProgramAsksFor)
{
    CStringTable table;
    table.Parse(testsupport::StagePath("bin/en-US/UI/Camera.xml"));
    // An id missing from the staged file would give an empty text, which nobody would notice
    // before it was shown.
    const int used[] = {4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 88, 89, 90, 91};
    for (int id : used) EXPECT_FALSE(table.GetString(id).isEmpty()) << id;
    // These texts must keep the marker where a value is filled in; without it the value would have
    // no place to appear.
    for (int id : {15, 16, 17, 18, 21}) EXPECT_TRUE(table.GetString(id).contains("%1")) << id;
    EXPECT_TRUE(table.GetString(22).contains("%3"));
}
