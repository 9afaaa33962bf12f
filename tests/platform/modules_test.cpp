#include "platform/modules/modules.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(Modules, FoldersOfTheProgramAndItsLibraries)
{
    EXPECT_EQ(QDir(modules::ProgramFolder()), QDir(testsupport::StagePath("tests")));
    EXPECT_EQ(QDir(modules::LibraryFolder()), QDir(testsupport::StagePath("lib")));
    // Code linked into the program reports the program itself.
    EXPECT_EQ(modules::ModuleFolder(reinterpret_cast<const void*>(&modules::ProgramFolder)), modules::ProgramFolder());
    EXPECT_EQ(modules::ModulePath(nullptr), QString());
}

TEST(Modules, LoadsOurLibrariesOnlyByAbsolutePath)
{
    modules::Library lib = modules::LoadOurLibrary("libLorvantaSetting.so");
    ASSERT_TRUE(lib) << lib.error.toStdString();
    void* fn = lib.resolve("MSGetIntSetting");
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(modules::ModuleFolder(fn), QDir(testsupport::StagePath("lib")).canonicalPath());
    EXPECT_EQ(lib.resolve("NoSuchExport"), nullptr);
    lib.close();

    for (const char* refused : {"../lib/libLorvantaSetting.so", "sub/lib.so", "..", ""})
        EXPECT_FALSE(modules::LoadOurLibrary(refused)) << refused;
    EXPECT_FALSE(modules::LoadByPath("libLorvantaSetting.so"));
    const auto missing = modules::LoadOurLibrary("libNotThere.so");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.isEmpty());
}
