/*
 * Exercises the registry functions against a store file in a temporary home: values and keys are
 * written, read and deleted through the API, and the file itself is then compared as bytes or
 * opened with QSettings. The API and the file are two views of one state, so several tests prepare
 * the file directly before calling the API. The last two tests replace the ordinary store with one
 * that cannot be written and with a FIFO, where changes must report failure and leave what is
 * there untouched.
 */
#include "platform/registry/registry.h"
#include "tests/support/file_access.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <thread>

using testsupport::TempHomeTest;

using RegistryTest = TempHomeTest;

TEST_F(RegistryTest, ValuesRoundTripAndKeysIgnoreCase)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\VezErudoz\\Codec");
    EXPECT_FALSE(registry::ReadString(key, "Quality"));
    EXPECT_EQ(registry::ReadInt(key, "Quality", 7), 7);
    ASSERT_TRUE(registry::WriteInt(key, "Quality", 85));
    ASSERT_TRUE(registry::WriteString(key, "Folder", "/tmp/a b"));
    // An empty name addresses the key's default value, which is stored beside the named ones and
    // makes the third entry counted by ValueNames below.
    ASSERT_TRUE(registry::WriteString(key, "", "default value"));
    EXPECT_EQ(registry::ReadInt("hkey_current_user\\software\\vezerudoz\\codec", "QUALITY"), 85);
    EXPECT_EQ(registry::ReadString(key, "Folder"), QStringLiteral("/tmp/a b"));
    EXPECT_EQ(registry::ReadString(key, ""), QStringLiteral("default value"));
    // The store has to lie under the temporary home, or these tests would change the registry of
    // the user running them.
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
    // The second call finds nothing to remove and says so with false.
    EXPECT_FALSE(registry::DeleteValue(key, "y"));
    EXPECT_TRUE(registry::KeyExists(key));  // through its subkey
    // Deleting a key takes its subkeys along, which the read of Sub below confirms.
    EXPECT_TRUE(registry::DeleteKey(key));
    EXPECT_FALSE(registry::KeyExists(key));
    EXPECT_FALSE(registry::ReadInt(key + "\\Sub", "x"));
}

namespace {

const QString kCodec = QStringLiteral("HKEY_CURRENT_USER\\Software\\VezErudoz\\Codec");

// Values that need every escape of the file's form.
const QStringList kAwkwardValues = {
    QStringLiteral(" leading and trailing blanks "), QStringLiteral("a, list; with = signs"),
    QStringLiteral("\"quoted\" and \\back\\slashed\\"), QStringLiteral("@starts with an at"),
    QStringLiteral("tab\tnew\nline\x01" "a hex digit after a control"), QStringLiteral("Grüße, 日本, \U0001F600"),
    QString()};

}  // namespace

TEST_F(RegistryTest, ValuesAreWrittenInTheFormQtsSettingsReadAndRead)
{
    for (int i = 0; i < kAwkwardValues.size(); ++i)
        ASSERT_TRUE(registry::WriteString(kCodec, QStringLiteral("v%1").arg(i), kAwkwardValues[i])) << i;
    {
        // A second reader of the format is used because a writer and reader sharing the same
        // escaping mistake would still agree with each other. In the file, key names are lower
        // case, and QSettings addresses them with slashes in place of backslashes.
        const QSettings independent(registry::StorePath(), QSettings::IniFormat);
        for (int i = 0; i < kAwkwardValues.size(); ++i)
            EXPECT_EQ(independent.value(QStringLiteral("hkey_current_user/software/vezerudoz/codec/v%1").arg(i)).toString(),
                      kAwkwardValues[i])
                << i;
    }
    // And a store that Qt's settings wrote is read as they wrote it.
    QFile::remove(registry::StorePath());
    {
        // The inner block matters: QSettings writes its pending values out when it is destroyed,
        // so the file is complete before the reads that follow.
        QSettings writer(registry::StorePath(), QSettings::IniFormat);
        for (int i = 0; i < kAwkwardValues.size(); ++i)
            writer.setValue(QStringLiteral("hkey_current_user/software/vezerudoz/codec/w%1").arg(i), kAwkwardValues[i]);
    }
    // The names were written as w0, w1 and so on; asking for W0 also checks that value names from
    // a foreign store ignore case.
    for (int i = 0; i < kAwkwardValues.size(); ++i)
        EXPECT_EQ(registry::ReadString(kCodec, QStringLiteral("W%1").arg(i)), kAwkwardValues[i]) << i;
}

TEST_F(RegistryTest, AChangeKeepsEveryOtherLineAndIsJudgedByWhatWasWritten)
{
    const QByteArray text = "; the user's own notes\n"
                            "[hkey_current_user]\n"
                            "; about the codec\n"
                            "software\\vezerudoz\\codec\\quality=85\n"
                            "software\\vezerudoz\\codec\\folder=/tmp/a b\n"
                            "[an unterminated section line\n"
                            "\n"
                            "[hkey_local_machine]\n"
                            "software\\other=1\n";
    ASSERT_TRUE(testsupport::WriteFile(registry::StorePath(), text));
    EXPECT_TRUE(registry::WriteInt(kCodec, "Quality", 90)) << "the line Qt's settings call malformed changes nothing";
    // The new value joins the section that already exists, ahead of the unterminated line, instead
    // of going to the end of the file.
    EXPECT_TRUE(registry::WriteString(kCodec, "Added", "new"));
    EXPECT_TRUE(registry::DeleteValue(kCodec, "Folder"));
    EXPECT_TRUE(registry::WriteString("HKEY_CLASSES_ROOT\\CLSID\\{A}", "", "a class"));
    // The missing section is appended after a blank line. Its entry shows the escaping: the key is
    // lowered to clsid\{a}, the braces become %7B and %7D, and the empty value name is stored as
    // @default with its @ written as %40.
    EXPECT_EQ(testsupport::ReadFile(registry::StorePath()),
              QByteArray("; the user's own notes\n"
                         "[hkey_current_user]\n"
                         "; about the codec\n"
                         "software\\vezerudoz\\codec\\quality=90\n"
                         "software\\vezerudoz\\codec\\added=new\n"
                         "[an unterminated section line\n"
                         "\n"
                         "[hkey_local_machine]\n"
                         "software\\other=1\n"
                         "\n"
                         "[hkey_classes_root]\n"
                         "clsid\\%7Ba%7D\\%40default=a class\n"));
    EXPECT_EQ(registry::ReadInt(kCodec, "quality"), 90);
    EXPECT_EQ(registry::ReadString("HKEY_CLASSES_ROOT\\CLSID\\{A}", ""), QStringLiteral("a class"));

    // Only the parent key is named; the entry below it, {A}, was all the section held.
    EXPECT_TRUE(registry::DeleteKey("HKEY_CLASSES_ROOT\\CLSID"));
    EXPECT_FALSE(testsupport::ReadFile(registry::StorePath()).contains("hkey_classes_root"))
        << "a section left empty goes with its keys";
    EXPECT_TRUE(testsupport::ReadFile(registry::StorePath()).startsWith("; the user's own notes\n"));
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenReportsEveryChangeAsFailed)
{
    ASSERT_TRUE(registry::WriteInt(kCodec, "Quality", 85));
    const QString folder = QFileInfo(registry::StorePath()).path();
    const QByteArray before = testsupport::ReadFile(registry::StorePath());
    // The folder keeps its execute bit so that the store inside can still be opened and read,
    // while the missing write bit prevents creating or renaming files there. Protecting the file
    // alone would not stop a writer that replaces it by a rename.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(registry::StorePath(), QFile::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    // The checks run on the thread that drops the override, and join() holds the test until they
    // are done, before the folder becomes writable again. A failed ASSERT_TRUE in here leaves only
    // the lambda, so the lines after join() still run.
    std::thread([&] {
        ASSERT_TRUE(testsupport::DropFileAccessOverride());
        EXPECT_FALSE(registry::DeleteValue(kCodec, "Quality"));
        EXPECT_FALSE(registry::WriteInt(kCodec, "Quality", 1));
        EXPECT_FALSE(registry::DeleteKey(kCodec));
        EXPECT_EQ(registry::ReadInt(kCodec, "Quality"), 85);
    }).join();
    // Entries of a folder without write permission cannot be removed, so the bit is given back
    // before the temporary home is cleaned up.
    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
    // Comparing the bytes catches a failed change that had already truncated or partly rewritten
    // the store.
    EXPECT_EQ(testsupport::ReadFile(registry::StorePath()), before);
}

TEST_F(RegistryTest, AFifoInPlaceOfTheStoreCountsAsAnEmptyStoreAndStays)
{
    // Nothing has been written yet in this test, so the folder that is to hold the FIFO has to be
    // made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(registry::StorePath()).path()));
    const testsupport::Fifo fifo(registry::StorePath());
    ASSERT_TRUE(fifo.made());
    // Opening a FIFO for reading normally blocks until a writer appears; the time limit turns such
    // a hang into a failed test.
    EXPECT_TRUE(testsupport::FinishesWithin(5000, fifo, [] {
        EXPECT_FALSE(registry::ReadString(kCodec, "Quality"));
        EXPECT_FALSE(registry::KeyExists(kCodec));
        EXPECT_FALSE(registry::WriteInt(kCodec, "Quality", 1));
    }));
    // A write that put a regular file in its place would fail here.
    EXPECT_TRUE(fifo.stillThere());
}
