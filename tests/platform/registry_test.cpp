#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

using testsupport::TempHomeTest;

using RegistryTest = TempHomeTest;

TEST_F(RegistryTest, ValuesRoundTripAndKeysIgnoreCase)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\VezErudoz\\Codec");
    EXPECT_FALSE(registry::ReadString(key, "Quality"));
    EXPECT_EQ(registry::ReadInt(key, "Quality", 7), 7);
    ASSERT_TRUE(registry::WriteInt(key, "Quality", 85));
    ASSERT_TRUE(registry::WriteString(key, "Folder", "/tmp/a b"));
    ASSERT_TRUE(registry::WriteString(key, "", "default value"));
    EXPECT_EQ(registry::ReadInt("hkey_current_user\\software\\vezerudoz\\codec", "QUALITY"), 85);
    EXPECT_EQ(registry::ReadString(key, "Folder"), QStringLiteral("/tmp/a b"));
    EXPECT_EQ(registry::ReadString(key, ""), QStringLiteral("default value"));
    EXPECT_TRUE(registry::StorePath().startsWith(home.path()));
    EXPECT_TRUE(registry::KeyExists(key));
    EXPECT_EQ(registry::ValueNames(key).size(), 3);
}

TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\A");
    registry::WriteInt(key + "\\Sub", "x", 1);
    registry::WriteInt(key, "y", 2);
    EXPECT_TRUE(registry::DeleteValue(key, "y"));
    EXPECT_FALSE(registry::DeleteValue(key, "y"));
    EXPECT_TRUE(registry::KeyExists(key));  // through its subkey
    EXPECT_TRUE(registry::DeleteKey(key));
    EXPECT_FALSE(registry::KeyExists(key));
    EXPECT_FALSE(registry::ReadInt(key + "\\Sub", "x"));
}
