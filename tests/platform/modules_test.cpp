/*
 * Checks how the program finds its own folders and which shared libraries it agrees to load. The
 * tests go from addresses to the modules that contain them, then through loading by bare name and
 * by path, and last through damaged copies of a real library. They rely on the staged "tests" and
 * "lib" folders being in place.
 */
#include "platform/modules/modules.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(Modules, FoldersOfTheProgramAndItsLibraries)
{
    EXPECT_EQ(QDir(modules::ProgramFolder()), QDir(testsupport::StagePath("tests")));
    EXPECT_EQ(QDir(modules::LibraryFolder()), QDir(testsupport::StagePath("lib")));
    // Code linked into the program reports the program itself.
    EXPECT_EQ(modules::ModuleFolder(reinterpret_cast<const void*>(&modules::ProgramFolder)), modules::ProgramFolder());
    // A null address belongs to no module and gives an empty path.
    EXPECT_EQ(modules::ModulePath(nullptr), QString());
}

TEST(Modules, LoadsOurLibrariesOnlyByAbsolutePath)
{
    modules::Library lib = modules::LoadOurLibrary("libLorvantaSetting.so");
    ASSERT_TRUE(lib) << lib.error.toStdString();
    void* fn = lib.resolve("MSGetIntSetting");
    ASSERT_NE(fn, nullptr);
    // The address of a resolved function leads back to the folder its library was loaded from,
    // which shows that the staged copy was taken.
    EXPECT_EQ(modules::ModuleFolder(fn), QDir(testsupport::StagePath("lib")).canonicalPath());
    EXPECT_EQ(lib.resolve("NoSuchExport"), nullptr);
    lib.close();

    // A name must be a plain file name: separators, ".." and the empty string are refused.
    for (const char* refused : {"../lib/libLorvantaSetting.so", "sub/lib.so", "..", ""})
        EXPECT_FALSE(modules::LoadOurLibrary(refused)) << refused;
    // A name without a folder would leave the choice of file to the loader's search path.
    EXPECT_FALSE(modules::LoadByPath("libLorvantaSetting.so"));
    const auto missing = modules::LoadOurLibrary("libNotThere.so");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.isEmpty());
}

// A library file cut short (a copy that failed, a full disk) is refused with a reason; loading it would
// kill the process with SIGBUS inside the loader. The whole file still loads.
TEST(Modules, ALibraryCutShortIsRefusedNotLoaded)
{
    QFile original(QDir(modules::LibraryFolder()).filePath("libLorvantaSetting.so"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray whole = original.readAll();
    // Makes sure that the fixed lengths below, up to 1024, really cut the file.
    ASSERT_GT(whole.size(), 4096);
    QTemporaryDir folder;
    const auto load = [&](const QByteArray& bytes) {
        const QString path = folder.filePath(QStringLiteral("libCut.so"));
        // Removing the old copy first makes a new file, so a copy that might still be mapped is
        // not rewritten in place.
        QFile::remove(path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        return modules::LoadByPath(path);
    };
    // The last length shows that even one missing byte is noticed.
    for (const int length : {0, 16, 64, 1024, int(whole.size() / 2), int(whole.size() - 1)}) {
        const modules::Library cut = load(whole.left(length));
        EXPECT_FALSE(cut) << length;
        EXPECT_FALSE(cut.error.isEmpty()) << length;
    }
    QByteArray notThisMachine = whole;
    notThisMachine[18] = char(0x28);  // e_machine: a processor of another kind
    EXPECT_FALSE(load(notThisMachine));
    // The unchanged bytes load from the same path, so the refusals above were due to the content.
    modules::Library complete = load(whole);
    ASSERT_TRUE(complete) << complete.error.toStdString();
    EXPECT_NE(complete.resolve("MSGetIntSetting"), nullptr);
    complete.close();
}
