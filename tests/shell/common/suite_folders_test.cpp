/*
 * Asks for the folders of the user and of the program suite, and checks both the path returned and
 * the state of the disk afterwards. Each function creates its folder as part of the call, and the
 * suite and album folders are built upon the data and documents folders. If a folder cannot be
 * made, the answer is an empty string, and this passes on to the folders below it. A temporary
 * home keeps these effects away from the real one.
 */
#include "shell/common/suite_folders.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using FolderFunction = QString (*)();

// Pairs a folder function with the place where its folder must appear.
struct FolderCase {
    const char* name;
    FolderFunction function;
    const char* expected;  // below the temporary home
};

// No "Camera.conf" lies beside this test program, so the camera counts as a module of the suite.
const FolderCase kFolders[] = {
    {"documents", GetMyDocumentsFolder, "Documents"},
    {"pictures", GetMyPicturesFolder, "Pictures"},
    {"music", GetMyMusicFolder, "Music"},
    {"videos", GetMyVideosFolder, "Videos"},
    {"local data", GetLocalAppDataFolder, ".local/share"},
    {"common app data", GetCommonAppDataFolder, "system-data"},
    {"common data", GetCommonDataFolder, ".local/share/Olvenstad/Lumenhall/QVXCommon"},
    {"home data", GetHomeDataFolder, ".local/share/Olvenstad/Lumenhall/QVXHome"},
    {"camera data", GetCameraDataFolder, ".local/share/Olvenstad/Lumenhall/QVXCamera"},
    {"music data", GetMusicDataFolder, ".local/share/Olvenstad/Lumenhall/QVXMusic"},
    {"photo data", GetPhotoDataFolder, ".local/share/Olvenstad/Lumenhall/QVXPhoto"},
    {"video data", GetVideoDataFolder, ".local/share/Olvenstad/Lumenhall/QVXVideo"},
    {"online albums", GetOnlineAlbumsFolder, "Documents/Online Albums"},
    {"facebook albums", GetFacebookAlbumsFolder, "Documents/Online Albums/Facebook Albums"},
    {"flickr albums", GetFlickrAlbumsFolder, "Documents/Online Albums/Flickr Albums"},
    {"printbay albums", GetPrintbayAlbumsFolder, "Documents/Online Albums/Printbay Albums"},
    {"unfiled albums", GetUnfiledAlbumsFolder, "Documents/Online Albums/Unfiled Albums"},
};

}  // namespace

// Adds nothing to its base; it gives these tests a suite name of their own.
class SuiteFoldersTest : public testsupport::TempHomeTest {};

TEST_F(SuiteFoldersTest, EveryFolderLiesInItsPlaceAndIsCreated)
{
    // These must be absent at the start, otherwise the check for a folder after each call would
    // not show that the call created it.
    for (const char* fresh : {"Documents", "Pictures", "Music", "Videos", ".local/share/Olvenstad"})
        ASSERT_FALSE(QFileInfo::exists(home.filePath(fresh)));
    for (const FolderCase& c : kFolders) {
        SCOPED_TRACE(c.name);
        const QString expected = home.filePath(QString::fromUtf8(c.expected));
        // The call comes before the check on disk because the call is what creates the folder.
        EXPECT_EQ(c.function(), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
    }
}

TEST_F(SuiteFoldersTest, FoldersFollowTheUserDirectoriesFile)
{
    // Moves pictures and documents to other names. The albums folder is asked for too, because it
    // lies below the documents folder and has to move with it.
    testsupport::WriteFile(home.filePath(".config/user-dirs.dirs"),
                           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(GetMyPicturesFolder(), home.filePath("Bilder"));
    EXPECT_EQ(GetUnfiledAlbumsFolder(), home.filePath("Dokumente/Online Albums/Unfiled Albums"));
}

TEST_F(SuiteFoldersTest, UnresolvableFoldersAreEmptyAndNothingLandsOnTheRoot)
{
    // A plain file where the data and documents folders should be: neither can be made.
    const QString blocker = home.filePath("blocker");
    ASSERT_TRUE(testsupport::WriteFile(blocker, "x"));
    // A path that leads through a plain file cannot be created, so "blocker/share" fails even for
    // a user with full rights.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + "/share"));
    testsupport::WriteFile(home.filePath(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/blocker/Docs\"\n");

    // Two groups: those that hang on the data folder and those that hang on the documents folder.
    // Each must report its parent's failure as its own.
    const FolderFunction dependents[] = {GetLocalAppDataFolder, GetCommonDataFolder, GetCameraDataFolder,
                                         GetPhotoDataFolder,    GetVideoDataFolder,  GetMyDocumentsFolder,
                                         GetOnlineAlbumsFolder, GetUnfiledAlbumsFolder};
    for (FolderFunction f : dependents) EXPECT_EQ(f(), QString());
    // Adding "/Olvenstad" to an empty parent path would give a folder directly below the root. The
    // functions must therefore stop at an empty parent and not go on to build a path from it.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Olvenstad")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Online Albums")));
}

TEST_F(SuiteFoldersTest, AFileInAFoldersPlaceMakesItUnresolvable)
{
    const QString suite = home.filePath(".local/share/Olvenstad");
    // Here the name is taken by a file, so the path exists but is not a folder. Existence alone
    // must not count as success.
    ASSERT_TRUE(testsupport::WriteFile(suite + "/Lumenhall/QVXPhoto", "a file, not the folder"));
    EXPECT_EQ(GetPhotoDataFolder(), QString());
    EXPECT_EQ(GetVideoDataFolder(), suite + "/Lumenhall/QVXVideo") << "its siblings are there";
    // The file blocks the parent of all albums, so both the Flickr folder below it and the albums
    // folder itself come back empty.
    ASSERT_TRUE(testsupport::WriteFile(home.filePath("Documents/Online Albums"), "a file"));
    EXPECT_EQ(GetFlickrAlbumsFolder(), QString());
    EXPECT_EQ(GetOnlineAlbumsFolder(), QString());
}

// Needs no temporary home, since these functions have no folder to give: the public ones return an
// empty path and the library ones an empty list for each kind asked.
TEST(SuiteFolders, PublicFoldersAndLibrariesDoNotExistOnTheDesktop)
{
    EXPECT_EQ(GetPublicPicturesFolder(), QString());
    EXPECT_EQ(GetPublicMusicFolder(), QString());
    EXPECT_EQ(GetPublicVideosFolder(), QString());
    for (int kind : {0, 1, 2}) EXPECT_TRUE(GetLibraryFolders(kind).isEmpty());
}
