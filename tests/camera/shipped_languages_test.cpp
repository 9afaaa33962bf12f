// Every language that the window layouts are built in also has the program's own texts and its help
// pages, translated: each text of the English table with the same placeholders, and each help page
// with the same links, so that no user of such a language meets English in the program's messages.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The value ends in a slash, so callers append relative paths such as "en-US/Help" directly.
// QZ_STAGE_DIR must expand to a string literal, because it is joined to the next literal at
// compile time.
const QString kStage = QStringLiteral(QZ_STAGE_DIR "/bin/");

// Reads one language's texts into a map from number to text. A file that cannot be opened or
// parsed gives an empty map, so the failure shows in the caller's size and key checks. A Value
// that is not a number counts as 0, and of two entries with the same number the later one stays.
QMap<int, QString> ReadTable(const QString& path)
{
    QMap<int, QString> texts;
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) return texts;
    for (QDomElement entry = document.documentElement().firstChildElement(QStringLiteral("String")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("String")))
        texts.insert(entry.attribute(QStringLiteral("Value")).toInt(), entry.attribute(QStringLiteral("Title")));
    return texts;
}

// Collects what the first group of the pattern captures, so the pattern needs a group. The result
// is a set: order and repetition do not count, and "%2 of %1" equals "%1: %2, %1".
QSet<QString> Matches(const QString& text, const QString& pattern)
{
    QSet<QString> found;
    for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext();) found.insert(it.next().captured(1));
    return found;
}

// A file that cannot be opened and an empty one both give an empty string, which the test reports
// as a missing page.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A folder counts as a language when it holds the layout library; other folders under "forms" are
// passed over.
QStringList LanguagesWithForms()
{
    QStringList languages;
    for (const QString& language : QDir(kStage + QStringLiteral("forms")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFile::exists(kStage + QStringLiteral("forms/") + language + QStringLiteral("/libQZCameraUI.so")))
            languages.append(language);
    return languages;
}

}  // namespace

TEST(ShippedLanguages, EveryLanguageWithLayoutsHasItsTextsAndHelp)
{
    const QStringList languages = LanguagesWithForms();
    // The exact number must change along with the set of languages. It also keeps the loop below
    // from passing with nothing to go through.
    ASSERT_EQ(languages.size(), 22);
    const QMap<int, QString> english = ReadTable(kStage + QStringLiteral("en-US/UI/Camera.xml"));
    // An empty English table would leave nothing to compare with, so the test ends here if the
    // table could not be read.
    ASSERT_GE(english.size(), 25);
    const QStringList pages = QDir(kStage + QStringLiteral("en-US/Help")).entryList(QDir::Files);
    ASSERT_GE(pages.size(), 4);
    for (const QString& language : languages) {
        if (language == QLatin1String("en-US")) continue;
        SCOPED_TRACE(language.toStdString());
        const QMap<int, QString> texts = ReadTable(kStage + language + QStringLiteral("/UI/Camera.xml"));
        // The keys of a QMap come sorted, so the order of entries in the file does not matter,
        // while a missing or an additional number fails.
        EXPECT_EQ(texts.keys(), english.keys());
        // "GPS: ", "fps", the time's notation and the program's name ("Camera" in Dutch) may read as in English.
        const QSet<int> mayStay = {4, 10, 14, 20, 22};
        for (auto it = english.begin(); it != english.end(); ++it) {
            // For a number that the translation lacks this is an empty string, which the next
            // check reports by its number.
            const QString text = texts.value(it.key());
            EXPECT_FALSE(text.trimmed().isEmpty()) << "text " << it.key();
            EXPECT_EQ(Matches(text, QStringLiteral("(%\\d)")), Matches(it.value(), QStringLiteral("(%\\d)")))
                << "text " << it.key() << ": " << text.toStdString();
            if (!mayStay.contains(it.key())) EXPECT_NE(text, it.value()) << "text " << it.key() << " is left in English";
        }
        for (const QString& page : pages) {
            const QString path = kStage + language + QStringLiteral("/Help/") + page;
            const QString englishPage = ReadText(kStage + QStringLiteral("en-US/Help/") + page);
            const QString translated = ReadText(path);
            // This ends the whole test, so later pages and languages are not looked at once a page
            // is missing.
            ASSERT_FALSE(translated.isEmpty()) << page.toStdString() << " is missing";
            if (!page.endsWith(QLatin1String(".html"))) continue;
            const QString href = QStringLiteral("href=\"([^\"]+)\"");
            EXPECT_EQ(Matches(translated, href), Matches(englishPage, href)) << page.toStdString();
            // The capture runs up to the first tag inside a paragraph. The two sets must share
            // nothing, so a single fragment left as in English is enough to fail the page.
            const QString paragraphs = QStringLiteral("<p class=\"bodyText\">([^<]+)");
            EXPECT_TRUE((Matches(translated, paragraphs) & Matches(englishPage, paragraphs)).isEmpty())
                << page.toStdString() << " keeps English paragraphs";
        }
    }
}
