/*
 * Checks how INI text is looked up and converted, first from bytes parsed in memory and then
 * through free functions that open a file by its path. The first two tests parse the same kIni
 * text, so a line changed there can shift the string, section and integer results together.
 */
#include "platform/win/profile_ini.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

using win::ProfileIni;

namespace {
// Only the [Record] line ends in \r\n, so a parser that kept the \r in a name would miss the
// section.
const QByteArray kIni = "; comment\n"
                        "top=ignored outside a section\n"
                        "[Record]\r\n"
                        "  Type = 21 \n"
                        "Name=\"  quoted  \"\n"
                        "type=99\n"
                        "Hex=0x1F\n"
                        "Neg=-42abc\n"
                        "Word=abc\n"
                        "Empty=\n"
                        "Flag\n"
                        "[record]\n"
                        "Later=1\n";
}

TEST(ProfileIni, ReadsAsThePlatformDoes)
{
    const ProfileIni ini = ProfileIni::fromBytes(kIni);
    struct Case {
        const char* section;
        const char* key;
        // std::nullopt stands for an absent key, an engaged empty QString for a key that is there
        // without text.
        std::optional<QString> value;
    } cases[] = {
        {"Record", "Type", QStringLiteral("21")},       // trimmed
        {"RECORD", "TYPE", QStringLiteral("21")},       // names ignore case, the first match wins
        {"Record", "Name", QStringLiteral("  quoted  ")},// one pair of quotes removed, inside kept
        {"Record", "Empty", QString()},
        {"Record", "Flag", QString()},                  // a line without "=" is a key with no value
        {"record", "Later", QStringLiteral("1")},       // a repeated section continues the first
        {"Record", "Missing", std::nullopt},
        {"Other", "Type", std::nullopt},
        {"", "top", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.section << "/" << c.key;
    // The later [record] adds no second entry, and the first spelling is the one listed.
    EXPECT_EQ(ini.sections(), QStringList{"Record"});
}

TEST(ProfileIni, IntegersStopAtTheFirstNonDigit)
{
    const ProfileIni ini = ProfileIni::fromBytes(kIni);
    EXPECT_EQ(ini.integer("Record", "Type", 7), 21);
    // The 0x prefix selects base 16: 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.integer("Record", "Hex", 7), 31);
    EXPECT_EQ(ini.integer("Record", "Neg", 7), -42);
    // Text without digits counts as 0; the default of 7 is kept for an empty value or a missing
    // key.
    EXPECT_EQ(ini.integer("Record", "Word", 7), 0);
    EXPECT_EQ(ini.integer("Record", "Empty", 7), 7);
    EXPECT_EQ(ini.integer("Record", "Missing", 7), 7);
    EXPECT_EQ(win::ProfileInteger(" +12 "), 12);
    // 4294967295 is 2^32 - 1, all 32 bits set, which reads as -1 in a signed int: the number wraps
    // and is not clamped.
    EXPECT_EQ(win::ProfileInteger("4294967295"), -1);
}

TEST(ProfileIni, FilesWithByteOrderMarksAndMissingFiles)
{
    testsupport::TempHome home;
    const QString utf16 = home.filePath("u16.ini");
    QByteArray bytes("\xFF\xFE", 2);
    const QString text = QStringLiteral("[S]\nName=Größe\n");
    // size() counts 16-bit units, so the byte length is twice that.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(testsupport::WriteFile(utf16, bytes));
    EXPECT_EQ(win::GetPrivateProfileString("s", "name", "x", utf16), QStringLiteral("Größe"));
    EXPECT_EQ(win::GetPrivateProfileString("s", "name", "x", home.filePath("none.ini")), QStringLiteral("x"));
    EXPECT_EQ(win::GetPrivateProfileInt("s", "name", 5, home.filePath("none.ini")), 5);
}
