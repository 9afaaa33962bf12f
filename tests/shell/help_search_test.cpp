/*
 * Tests the search through the help pages, which writes a result page and a highlighted copy of
 * each page with hits. The fixture puts two small pages into a temporary help folder and collects
 * the output in a second one, so the tests can also check which files were written. Most tests run
 * a search, read a copy back and extract the highlighted texts from its markup. The last two cover
 * charset detection and the choice of word bounds, which need no search.
 */
#include "shell/help/help_search.h"

#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using shell::HelpSearch;

// The helper below finds hits by this exact markup, so it has to match what the search writes
// character for character.
const QString kOpen = QStringLiteral(R"(<b style="background-color: rgb(160, 255, 255);">)");
const QString kNoHits = QStringLiteral("Nothing found.");

// The word "photo" stands here both as visible text and in places that must stay untouched:
// attributes, a script, an entity name, a comment and text after the body. The version line holds
// characters with a special meaning in regular expressions.
const QByteArray kOverview = R"(<html><head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>Camera Overview</title></head>
<body class="photo">
<p>Take a PHOTO with the camera.</p>
<p>Photography is fun (photo).</p>
<img src="../shared/logo.png" alt="photo"><a href="zoom.html">zoom</a> <a href="images/photo.png">x</a>
<script>var photo = 1;</script>
<p>&photo; &#112;hoto <!-- photo --></p>
<p>Version 1.5 and 105, (beta) [note] a|b c*d</p>
</body><p>photo after the body</p></html>
)";

const QByteArray kZoom = R"(<html><head><title>Zoom</title></head><body><p>Zoom in and out.</p></body></html>)";

class HelpSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::WriteFile(help.filePath("overview.html"), kOverview));
        ASSERT_TRUE(testsupport::WriteFile(help.filePath("zoom.html"), kZoom));
        // The page links to a picture in this folder, and the folder itself must not disturb a
        // search of the help path.
        ASSERT_TRUE(QDir(help.path()).mkdir("images"));
    }

    HelpSearch search(bool wordBounds, const QString& charset = "utf-8") const
    {
        return HelpSearch(output.path(), help.filePath("overview.html"), charset, wordBounds);
    }
    QString copyOf(const QString& stem, int number) const
    {
        // Copies are named by page, search number and suffix, and are decoded as UTF-8 here, so
        // this suits only pages in that charset.
        return QString::fromUtf8(testsupport::ReadFile(output.filePath(stem + "." + QString::number(number) +
                                                                       HelpSearch::kResultSuffix)));
    }
    // The highlighted texts of a copy, in order.
    static QStringList Highlighted(const QString& copy)
    {
        // The first hit of a page also carries the "MM" anchor, so the anchor is optional in the
        // pattern. The lazy group stops at the nearest closing tag and does not run on into the
        // next hit.
        static const QRegularExpression span(QRegularExpression::escape(kOpen) +
                                             R"((?:<a name="MM">)?(.*?)(?:</a>)?</b>)");
        QStringList texts;
        for (auto it = span.globalMatch(copy); it.hasNext();) texts << it.next().captured(1);
        return texts;
    }
    QStringList outputFiles() const { return QDir(output.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir help;
    QTemporaryDir output;
};

TEST_F(HelpSearchTest, WithWordBoundsOnlyVisibleWholeWordsAreHighlighted)
{
    const QString result = search(true).Run("photo", {help.path()}, 1, kNoHits);
    ASSERT_EQ(result, output.filePath("Result.1" + HelpSearch::kResultSuffix));
    const QString copy = copyOf("overview", 1);
    // "PHOTO" matches regardless of case and "(photo)" because brackets bound a word, while
    // "Photography" is not a whole word.
    EXPECT_EQ(Highlighted(copy), (QStringList{"PHOTO", "photo"}));
    // Only the first hit gets the anchor, which gives the link on the result page a single target.
    EXPECT_EQ(copy.count(R"(<a name="MM">)"), 1);
    EXPECT_TRUE(copy.contains(R"(<body class="photo">)"));
    EXPECT_TRUE(copy.contains(R"(alt="photo")"));
    EXPECT_TRUE(copy.contains("var photo = 1;"));
    EXPECT_TRUE(copy.contains("&photo; &#112;hoto <!-- photo -->"));
    EXPECT_TRUE(copy.contains("<p>photo after the body</p>"));
    // The zoom page has no hit, so no copy of it is written.
    EXPECT_EQ(outputFiles(), (QStringList{"Result.1" + HelpSearch::kResultSuffix,
                                          "overview.1" + HelpSearch::kResultSuffix}));
}

TEST_F(HelpSearchTest, WithoutWordBoundsPartsOfWordsAreHits)
{
    search(false).Run("photo", {help.path()}, 1, kNoHits);
    // The added hit is the first five letters of "Photography", highlighted in their own spelling.
    EXPECT_EQ(Highlighted(copyOf("overview", 1)), (QStringList{"PHOTO", "Photo", "photo"}));
}

TEST_F(HelpSearchTest, SearchTextIsLiteral)
{
    struct Case {
        QString text;
        bool wordBounds;
    };
    // Each text occurs once in the page and must be the only hit. Read as a pattern, "1.5" would
    // also find "105", "a|b" would find single letters and "[note]" any one of its four letters.
    // "(beta)" further shows that word bounds work for a text that begins and ends with a bracket.
    const Case cases[] = {{"1.5", true}, {"(beta)", true}, {"[note]", false}, {"a|b", true}, {"c*d", false},
                          {"1.5 and", false}};
    int number = 0;
    for (const Case& c : cases) {
        // A new number for each search keeps the copies apart, since all of them go to the same
        // folder.
        search(c.wordBounds).Run(c.text, {help.path()}, ++number, kNoHits);
        EXPECT_EQ(Highlighted(copyOf("overview", number)), QStringList{c.text}) << c.text.toStdString();
    }
}

TEST_F(HelpSearchTest, ResultPageLinksEveryPageWithHitsToItsFirstHit)
{
    const QString result = search(true).Run("zoom", {help.path()}, 3, kNoHits);
    const QString page = QString::fromUtf8(testsupport::ReadFile(result));
    const QString copyUrl = QUrl::fromLocalFile(output.filePath("zoom.3" + HelpSearch::kResultSuffix)).toString();
    // The link text is the title of the page, and "#MM" leads to the first hit in the copy.
    EXPECT_TRUE(page.contains(QString(R"(<p class="bodyText"><strong><a href="%1#MM" class="aHyperlink1">Zoom</a>)"
                                      R"(</strong></p>)")
                                  .arg(copyUrl)))
        << page.toStdString();
    // The result page lies outside the help folder, so it names the style sheet there by an
    // absolute URL.
    EXPECT_TRUE(page.contains(QString(R"(<link href="%1" rel="stylesheet")")
                                  .arg(QUrl::fromLocalFile(help.filePath("QVX_Help.css")).toString())));
    EXPECT_TRUE(page.contains("charset=utf-8"));
    EXPECT_FALSE(page.contains(kNoHits));
    EXPECT_TRUE(page.endsWith("</body>\n</html>"));
}

TEST_F(HelpSearchTest, NoHitsGivesTheNoHitsLineAndNoCopies)
{
    const QString result = search(true).Run("tripod", {help.path()}, 1, kNoHits);
    const QString page = QString::fromUtf8(testsupport::ReadFile(result));
    EXPECT_TRUE(page.contains(R"(<p class="bodyText">Nothing found.</p>)"));
    EXPECT_FALSE(page.contains("aHyperlink1"));
    EXPECT_EQ(outputFiles(), QStringList{"Result.1" + HelpSearch::kResultSuffix});
}

TEST_F(HelpSearchTest, OnlyAngleBracketsSearchesNothing)
{
    // Nothing is left to search for once the angle brackets are disregarded, so the returned path
    // is empty and not even a result page is written.
    EXPECT_TRUE(search(true).Run("<>", {help.path()}, 1, kNoHits).isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(HelpSearchTest, CopiesReferToTheHelpFolderByAbsoluteUrls)
{
    search(true).Run("photo", {help.path()}, 1, kNoHits);
    const QString copy = copyOf("overview", 1);
    const QString base = QUrl::fromLocalFile(help.path()).toString() + "/";
    // The folder URL is simply put before the relative path, so "../" remains in the text and is
    // left for the viewer to resolve.
    EXPECT_TRUE(copy.contains(QString(R"(src="%1../shared/logo.png")").arg(base))) << copy.toStdString();
    EXPECT_TRUE(copy.contains(QString(R"(href="%1zoom.html")").arg(base)));
    EXPECT_TRUE(copy.contains(QString(R"(href="%1images/photo.png")").arg(base)));
}

TEST_F(HelpSearchTest, PagesAreReadAndWrittenInTheirCharset)
{
    QTextCodec* latin1 = QTextCodec::codecForName("ISO-8859-1");
    // The page is stored with one byte for each accented letter, which would not be valid UTF-8.
    const QByteArray page = latin1->fromUnicode("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                                "charset=ISO-8859-1\"><title>Caf\u00e9</title></head>"
                                                "<body><p>Le caf\u00e9 est pr\u00eat.</p></body></html>");
    ASSERT_TRUE(testsupport::WriteFile(help.filePath("cafe.html"), page));
    QString charset;
    ASSERT_TRUE(HelpSearch::DetectCharset(help.filePath("cafe.html"), charset));
    ASSERT_EQ(charset, "ISO-8859-1");
    // The upper-case text finds "café", so ignoring case also covers letters beyond ASCII.
    search(true, charset).Run(QString::fromUtf8("CAF\u00c9"), {help.path()}, 1, kNoHits);
    // The raw bytes are compared, because decoding the copy as UTF-8 would damage the very letters
    // under test.
    const QByteArray copy = testsupport::ReadFile(output.filePath("cafe.1" + HelpSearch::kResultSuffix));
    EXPECT_TRUE(copy.contains(latin1->fromUnicode(kOpen + "<a name=\"MM\">caf\u00e9</a></b>"))) << copy.constData();
}

TEST(HelpCharset, DeclarationEndsAtTheFirstDelimiter)
{
    QTemporaryDir dir;
    const struct {
        QByteArray head;
        QString expected;
    } cases[] = {
        {R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8" />)", "utf-8"},
        {R"(<meta content="text/html; CHARSET = big5; x">)", "big5"},
        {R"(<meta content="text/html; charset=gb2312 more">)", "gb2312"},
        {R"(<meta content="charset=shift_jis,x">)", "shift_jis"},
        {R"(<meta content="charset=euc-kr.x">)", "euc-kr"},
        {R"(<meta charset="windows-1252">)", "windows-1252"},
        {R"(<meta name="author" content="nobody">)", "unchanged"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("page.html");
        ASSERT_TRUE(testsupport::WriteFile(path, "<html><head>" + c.head + "</head><body></body></html>"));
        QString charset = "unchanged";
        // Without a declaration the call returns false and keeps the caller's value, so a default
        // can be set beforehand.
        EXPECT_EQ(HelpSearch::DetectCharset(path, charset), c.expected != "unchanged") << c.head.constData();
        EXPECT_EQ(charset, c.expected) << c.head.constData();
    }
    QString charset = "unchanged";
    EXPECT_FALSE(HelpSearch::DetectCharset(dir.filePath("missing.html"), charset));
}

TEST(HelpWordBounds, OffOnlyForChineseArabicThaiAndJapaneseWithARegion)
{
    // These languages are commonly written without spaces between words or join particles to them,
    // so whole-word matching would miss hits.
    for (const char* tag : {"zh-TW", "zh-CN", "ar-SA", "th-TH", "ja-JP"}) EXPECT_FALSE(HelpSearch::UsesWordBounds(tag)) << tag;
    // The tag must start with the exact lower-case language and name a region: "ja" lacks the
    // region, "xja-JP" only contains the code and "JA-JP" differs in case, so all three keep word
    // bounds.
    for (const char* tag : {"ko-KR", "en-US", "ja", "", "xja-JP", "JA-JP"}) EXPECT_TRUE(HelpSearch::UsesWordBounds(tag)) << tag;
}

}  // namespace
