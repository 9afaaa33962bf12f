/*
 * Checks that GUID text parses into its numeric fields and prints back in a single form, that
 * malformed text gives no value, and that created GUIDs differ and survive a round trip through
 * text.
 */
#include "platform/win/guid.h"

#include <gtest/gtest.h>

using win::GUID;

TEST(Guid, ParsesBracedAndBareFormsInAnyCase)
{
    const auto a = GUID::parse("{C18C74E8-5648-4172-B03C-744D111B2D25}");
    const auto b = GUID::parse("c18c74e8-5648-4172-b03c-744d111b2d25");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->Data1, 0xC18C74E8u);
    EXPECT_EQ(a->Data2, 0x5648);
    EXPECT_EQ(a->Data3, 0x4172);
    // Data4 keeps the last eight bytes in text order: index 0 is the B0 of B03C, index 7 the
    // closing 25.
    EXPECT_EQ(a->Data4[0], 0xB0);
    EXPECT_EQ(a->Data4[7], 0x25);
    EXPECT_EQ(a->toString(), "{C18C74E8-5648-4172-B03C-744D111B2D25}");
}

TEST(Guid, RefusesMalformedText)
{
    for (const char* bad : {"", "{}", "{C18C74E8-5648-4172-B03C-744D111B2D2}", "{C18C74E8-5648-4172-B03C-744D111B2D25",
                            "{C18C74E8_5648-4172-B03C-744D111B2D25}", "{G18C74E8-5648-4172-B03C-744D111B2D25}",
                            "C18C74E8-5648-4172-B03C-744D111B2D25-"})
        EXPECT_FALSE(GUID::parse(bad)) << bad;
}

TEST(Guid, CreatedGuidsAreVersion4AndDistinct)
{
    const GUID a = GUID::create();
    const GUID b = GUID::create();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Data3 >> 12, 4);
    // The top two bits are the RFC 4122 variant, binary 10, so a byte such as 0xB0 masks to 0x80.
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
    EXPECT_EQ(GUID::parse(a.toString()), a);
}
