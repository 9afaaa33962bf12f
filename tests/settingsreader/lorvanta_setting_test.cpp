/*
 * Loads a shared library anew for each test and calls two functions that it exports by name, one
 * for texts and one for numbers. The tests write an INI file beside the loaded library and then
 * ask for values by section and key, all in UTF-16. Together they fix how a found value, an absent
 * one and a null argument differ, both in the return value and in what happens to the caller's
 * buffer.
 */
#include "platform/win/utf16.h"
#include "tests/support/library_copy.h"

#include <gtest/gtest.h>

namespace {

using GetString = int (*)(const char16_t*, const char16_t*, char16_t*);
using GetInt = int (*)(const char16_t*, const char16_t*);

class LorvantaSettingTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test calls through a null
    // function pointer.
    void SetUp() override
    {
        ASSERT_TRUE(lib.loaded());
        getString = lib.function<GetString>("MSGetStringSetting");
        getInt = lib.function<GetInt>("MSGetIntSetting");
        ASSERT_TRUE(getString && getInt);
    }
    void writeSettings(const QByteArray& text) { ASSERT_TRUE(testsupport::WriteFile(lib.besideLibrary("Lorvanta.set"), text)); }

    testsupport::LibraryCopy lib{"libLorvantaSetting.so"};
    GetString getString = nullptr;
    GetInt getInt = nullptr;
};

}  // namespace

TEST_F(LorvantaSettingTest, ReadsValuesBesideTheLibrary)
{
    // The blanks around "ffh264" are dropped, and the lookups below spell section and key in
    // another case and still match.
    writeSettings("[Video]\nDecoder = ffh264 \nThreads=4\nBias=-3\n[Audio]\nName=\n");
    char16_t value[50] = u"unchanged";
    EXPECT_EQ(getString(u"video", u"DECODER", value), 1);
    EXPECT_EQ(win::FromUtf16(value), QStringLiteral("ffh264"));
    EXPECT_EQ(getInt(u"Video", u"Threads"), 4);
    EXPECT_EQ(getInt(u"Video", u"Bias"), -3);
    EXPECT_EQ(getString(u"Audio", u"Name", value), 0);
    // An empty value returns 0 like an absent key, and the buffer is emptied rather than left
    // alone.
    EXPECT_EQ(win::FromUtf16(value), QString());
}

TEST_F(LorvantaSettingTest, MissingKeysAndMissingFile)
{
    char16_t value[50] = u"unchanged";
    // No file at all behaves like a missing key.
    EXPECT_EQ(getString(u"Video", u"Decoder", value), 0);
    EXPECT_EQ(win::FromUtf16(value), QString());
    EXPECT_EQ(getInt(u"Video", u"Threads"), 0);
    writeSettings("[Video]\nThreads=4\n");
    EXPECT_EQ(getString(u"Video", u"Missing", value), 0);
    // An absent number gives 0, while a null argument gives -1.
    EXPECT_EQ(getInt(u"Video", u"Missing"), 0);
}

TEST_F(LorvantaSettingTest, LongValuesAreCutTo49Characters)
{
    const QByteArray eighty(80, 'x');
    writeSettings("[S]\nLong=" + eighty + "\n");
    // Ten elements more than the 50 that a value may fill, so that an overrun shows up in
    // value[50] instead of damaging the stack.
    char16_t value[60];
    std::fill(std::begin(value), std::end(value), u'#');
    EXPECT_EQ(getString(u"S", u"Long", value), 1);
    EXPECT_EQ(win::FromUtf16(value), QString(49, 'x'));
    EXPECT_EQ(value[50], u'#');  // nothing written past the 50 characters
}

TEST_F(LorvantaSettingTest, NullArguments)
{
    char16_t value[50] = u"kept";
    EXPECT_EQ(getString(nullptr, u"k", value), 0);
    EXPECT_EQ(getString(u"s", nullptr, value), 0);
    EXPECT_EQ(getString(u"s", u"k", nullptr), 0);
    // Null arguments leave the buffer as it was, unlike an absent key, which empties it.
    EXPECT_EQ(win::FromUtf16(value), QStringLiteral("kept"));
    EXPECT_EQ(getInt(nullptr, u"k"), -1);
    EXPECT_EQ(getInt(u"s", nullptr), -1);
}
