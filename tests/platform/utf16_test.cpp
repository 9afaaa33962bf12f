/*
 * Checks the UTF-16 helpers against literals: conversion to and from QString, and copies into
 * fixed char16_t fields, which either refuse or cut text that is too long.
 */
#include "platform/win/utf16.h"

#include <gtest/gtest.h>

using namespace win;

TEST(Utf16, ConvertsBothWays)
{
    EXPECT_EQ(FromUtf16(u"Grüße 東京"), QStringLiteral("Grüße 東京"));
    EXPECT_EQ(FromUtf16(nullptr), QString());
    EXPECT_EQ(ToU16String(QStringLiteral("日本")), std::u16string(u"日本"));
    EXPECT_EQ(Utf16Length(u"abc"), 3u);
    const char16_t field[4] = {u'a', u'b', u'c', u'd'};  // a full field has no terminator
    EXPECT_EQ(FromUtf16Field(field, 4), QStringLiteral("abcd"));
}

TEST(Utf16, FieldCopyRefusesWhatDoesNotFit)
{
    char16_t field[4];
    EXPECT_TRUE(CopyToField(field, 4, QStringLiteral("abc")));
    EXPECT_EQ(FromUtf16(field), QStringLiteral("abc"));
    // Four letters leave no room for the terminator, so the field is emptied, not cut.
    EXPECT_FALSE(CopyToField(field, 4, QStringLiteral("abcd")));
    EXPECT_EQ(FromUtf16(field), QString());
}

TEST(Utf16, CuttingCopyKeepsSurrogatePairsWhole)
{
    char16_t field[4];
    EXPECT_EQ(CopyToFieldCut(field, 4, QStringLiteral("abcdef")), 3u);
    EXPECT_EQ(FromUtf16(field), QStringLiteral("abc"));
    // U+1F600 takes two units. Only one is free before the terminator, so the whole pair is
    // dropped.
    const QString emoji = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(CopyToFieldCut(field, 4, emoji), 2u);
    EXPECT_EQ(FromUtf16(field), QStringLiteral("ab"));
}
