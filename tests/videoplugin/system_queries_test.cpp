// The machine and desktop queries of the plug-in.
#include "tests/support/temp_home.h"
#include "videoplugin/system_queries.h"
#include "videoplugin/vidassist.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

using namespace testsupport;
using namespace vidassist;

namespace {

// Checks the language, graphics card, upscaling and update checker queries against fixed tables,
// fixture files and a temporary home. Where the answer depends on the machine, as with the system
// language and the installed graphics card, the checks accept a range or a length instead of one
// value. The update checker test starts real detached processes: writeChecker puts a shell script
// where the launcher looks, and waitForFile polls for the file that the script leaves behind.
TEST(SystemQueries, LanguagesWithATagOfTheirOwn)
{
    const struct {
        const char* language;
        const char* tag;
    } cases[] = {
        {"de-DE", "de-DE"}, {"de", "de-DE"},   {"zh-HK", "zh-TW"}, {"zh-TW", "zh-TW"}, {"pt-BR", "pt-BR"},
        {"pt-PT", ""},      {"fr-CA", ""},     {"sv-SE", ""},      {"en-GB", ""},      {"ar-SA", "ar-SA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(LanguageTagFor(QLatin1String(c.language)), QLatin1String(c.tag));
    }
    char16_t tag[6] = {u'x'};
    EXPECT_EQ(GetOsLanguage(tag), 1);
    EXPECT_EQ(QString::fromUtf16(tag).size(), 5);
}

TEST(SystemQueries, GraphicsVendors)
{
    EXPECT_EQ(VideoCardTypeForVendor(QStringLiteral("0x1002")), 1);
    // The table spells this vendor in lower case, so the match has to ignore case.
    EXPECT_EQ(VideoCardTypeForVendor(QStringLiteral("0x10DE")), 2);
    EXPECT_EQ(VideoCardTypeForVendor(QStringLiteral("0x8086")), 3);
    EXPECT_EQ(VideoCardTypeForVendor(QStringLiteral("0x5333")), 4);
    EXPECT_EQ(VideoCardTypeForVendor(QStringLiteral("0x1af4")), -1);
    const int type = GetVideoCardType();
    EXPECT_TRUE(type == -1 || (type >= 1 && type <= 4));
    EXPECT_EQ(BmpHeaderSize(), 40);
}

TEST(SystemQueries, UpscalingSuitsSmallMpegProgramStreams)
{
    VideoPlugin_Initialize();
    const struct {
        const char* name;
        int suits;
    } cases[] = {{"vt_upscale.mpg", 1}, {"frames.mpg", 0 /* 120 rows */}, {"frames.mp4", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SupportLoftview(FixturePath(QLatin1String(c.name)).toStdU16String().c_str()), c.suits);
    }
    // A path that cannot be opened gives the same 0 as a file that does not suit.
    EXPECT_EQ(SupportLoftview(u"/no/such/file.mpg"), 0);
    VideoPlugin_UnInitialize();
}

// A checker script that writes its arguments, one a line, into a file beside it.
void writeChecker(const QString& path, const QString& out)
{
    // The script writes under a .tmp name and renames at the end, so the polling side cannot read
    // a half-written list.
    ASSERT_TRUE(WriteFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                                    .arg(out)
                                    .toUtf8()));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray waitForFile(const QString& path)
{
    // Ten seconds bound the wait, so a script that does not run fails the test instead of hanging
    // it.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired()) QThread::msleep(20);
    return ReadFile(path);
}

TEST(SystemQueries, UpdateCheckerStartsWithAnArgumentList)
{
    TempHome home;
    EXPECT_FALSE(LaunchUpdateCheckerIn(home.path(), QStringLiteral("-check")));

    writeChecker(home.filePath(QStringLiteral("Renova")), home.filePath(QStringLiteral("second")));
    // No shell parses this string: the quoted words stay one argument and ;touch arrives as plain
    // text, three lines in all.
    ASSERT_TRUE(LaunchUpdateCheckerIn(home.path(), QStringLiteral("-check \"two words\" ;touch")));
    EXPECT_EQ(waitForFile(home.filePath(QStringLiteral("second"))), QByteArray("-check\ntwo words\n;touch\n"));

    // Both names now exist in the folder; the output file called first shows that uRenova is
    // preferred to Renova.
    writeChecker(home.filePath(QStringLiteral("uRenova")), home.filePath(QStringLiteral("first")));
    ASSERT_TRUE(LaunchUpdateCheckerIn(home.path(), QStringLiteral("-silent")));
    EXPECT_EQ(waitForFile(home.filePath(QStringLiteral("first"))), QByteArray("-silent\n"));
}

}  // namespace
