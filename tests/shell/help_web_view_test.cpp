/*
 * Drives two help views over one small page to show that each keeps its search files, numbered by
 * search, in a folder of its own, and that destroying a view deletes its folder but leaves the
 * other's alone.
 */
#include "shell/help/help_web_view.h"

#include "shell/help/help_search.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebView>

#include <gtest/gtest.h>

namespace {

using shell::HelpWebView;

TEST(HelpWebView, EachViewKeepsItsSearchFilesPrivateAndRemovesThemWhenItGoes)
{
    QTemporaryDir help;
    const QString start = help.filePath("CameraOverview.html");
    ASSERT_TRUE(testsupport::WriteFile(start, "<html><head><title>Overview</title></head>"
                                              "<body><p>Take a photo.</p></body></html>"));
    auto first = std::make_unique<HelpWebView>(0, start, QStringList{help.path()}, "en-US");
    HelpWebView second(0, start, QStringList{help.path()}, "en-US");
    ASSERT_NE(first->searchFolder(), second.searchFolder());
    // The mask 0x0077 covers the group and other bits.
    EXPECT_EQ(QFileInfo(first->searchFolder()).permissions() & 0x0077, 0) << "only the owner may enter";

    QSignalSpy loaded(first->webView(), &QWebView::loadFinished);
    first->Search("photo");
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(first->webView()->url(),
              QUrl::fromLocalFile(QDir(first->searchFolder()).filePath("Result.1" + shell::HelpSearch::kResultSuffix)));
    second.Search("photo");
    second.Search("<>");
    second.Search("take");
    EXPECT_TRUE(QFile::exists(QDir(second.searchFolder()).filePath("Result.3" + shell::HelpSearch::kResultSuffix)));

    const QString firstFolder = first->searchFolder();
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    // The search for "<>" used up number 2 but left no file, so the folder holds Result.1,
    // Result.3 and one page copy for each.
    EXPECT_EQ(QDir(second.searchFolder()).entryList(QDir::Files).size(), 4) << "two results, two copies";
}

}  // namespace
