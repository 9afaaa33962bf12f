/*
 * Finds a text in HTML pages by scanning their source, and writes highlighted copies and a page of
 * links to them. Run turns the text into a pattern, SearchFolder gives each page of a folder to
 * SearchFile and collects the hits, and WriteResultPage lists them. Results travel through
 * reference parameters, while the members hold only the settings given at construction. The search
 * number is part of each output name, so searches with different numbers do not overwrite each
 * other's files.
 */
#include "shell/help/help_search.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <QUrl>

namespace shell {
namespace {

// The characters that may stand before and after a hit when word bounds apply (besides ">" and "<").
const QString kSeparatorClass = QStringLiteral(R"(\-,\.\?:;'"!`\(\)\[\]\{\}\\/\s\n\r\*\+&\^%\$#@~|)");
const QString kHighlightOpen = QStringLiteral(R"(<b style="background-color: rgb(160, 255, 255);">)");
const QString kHighlightClose = QStringLiteral("</b>");
// The first hit of a page carries this anchor and the page's link ends in it, so the result opens
// at that hit. Both uses must keep the same name.
const QString kAnchorName = QStringLiteral("MM");

void SetCodec(QTextStream& stream, const QString& charset)
{
    // A charset name that Qt does not know leaves the stream on its default codec.
    if (QTextCodec* codec = QTextCodec::codecForName(charset.toLatin1())) stream.setCodec(codec);
}

QString FileUrl(const QString& path, const QString& fragment = {})
{
    QUrl url = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty()) url.setFragment(fragment);
    // Full encoding turns a space into "%20", so the URL can stand inside a quoted attribute.
    return url.toString(QUrl::FullyEncoded);
}

// The file that search `number` writes for the page or result named `stem`.
QString OutputName(const QString& stem, int number)
{
    // The stem "Intro" in search 3 gives "Intro.3.$search.$tmp.htm".
    return stem + QLatin1Char('.') + QString::number(number) + HelpSearch::kResultSuffix;
}

bool StartsWithAt(const QString& text, int at, QLatin1String prefix)
{
    return QStringView(text).mid(at).startsWith(prefix, Qt::CaseInsensitive);
}

}  // namespace

const QString HelpSearch::kResultSuffix = QStringLiteral(".$search.$tmp.htm");

HelpSearch::HelpSearch(QString outputFolder, QString startPage, QString charset, bool wordBounds)
    : m_outputFolder(std::move(outputFolder)), m_startPage(std::move(startPage)), m_charset(std::move(charset)),
      m_wordBounds(wordBounds)
{
}

QString HelpSearch::Run(const QString& text, const QStringList& folders, int number, const QString& noHitsText) const
{
    QString plain = text;
    // Angle brackets delimit tags in the source that is scanned, so they cannot be part of a hit.
    // A search for "<b>" looks for "b".
    plain.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    if (plain.isEmpty()) return {};
    // The whole text is literal: no character of it may act as an expression operator.
    const QString pattern = QRegularExpression::escape(plain);
    QList<HelpSearchHit> hits;
    for (const QString& folder : folders) SearchFolder(folder, pattern, hits, number);
    const QString resultPath = QDir(m_outputFolder).filePath(OutputName(QStringLiteral("Result"), number));
    // The page is written even without hits; it then shows `noHitsText`. An empty path therefore
    // does not mean that nothing was found.
    return WriteResultPage(resultPath, hits, noHitsText) ? resultPath : QString();
}

bool HelpSearch::DetectCharset(const QString& path, QString& charset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    // The charset is what is being looked for, so this read has to make do with the stream's
    // default codec.
    const QString text = QTextStream(&file).readAll();
    // A quote right after "=" opens the value (<meta charset="utf-8">); it is not the value's end.
    static const QRegularExpression declaration(QStringLiteral(R"(charset\s*=\s*["']?)"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression valueEnd(QStringLiteral(R"([\s"';,\.])"));
    const QRegularExpressionMatch found = declaration.match(text);
    if (!found.hasMatch()) return false;
    const int start = found.capturedEnd();
    const int end = text.indexOf(valueEnd, start);
    // A value that runs to the end of the file without a closing character is not accepted, and
    // `charset` keeps what it had.
    if (end < 0) return false;
    charset = text.mid(start, end - start);
    return true;
}

bool HelpSearch::UsesWordBounds(const QString& languageTag)
{
    // "ja-JP" turns word bounds off, while "en-US" and a bare "ja" keep them on.
    static const QRegularExpression noBounds(QStringLiteral(R"(\A(?:(zh|ar|th|ja)-.+)\z)"));
    return !noBounds.match(languageTag).hasMatch();
}

bool HelpSearch::SearchFolder(const QString& folder, const QString& pattern, QList<HelpSearchHit>& hits,
                              int number) const
{
    // Sorting by name fixes the order of the links on the result page. The filter asks for
    // ".html", so the ".htm" files that a search writes do not match it.
    const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& page : pages) {
        HelpSearchHit hit;
        if (SearchFile(folder, page, pattern, hit, number)) hits.append(hit);
    }
    // This looks at the whole list, so it is also true when the hits came from a folder searched
    // earlier with the same list.
    return !hits.isEmpty();
}

// True only once the highlighted copy is written. A page without a title, without a body after the
// title or without a hit gives false and no file. `hit.found` can be true although the result is
// false, when the copy could not be written, so callers must go by the return value.
bool HelpSearch::SearchFile(const QString& folder, const QString& fileName, const QString& pattern,
                            HelpSearchHit& hit, int number) const
{
    hit.found = false;
    QString text;
    if (!readText(QDir(folder).filePath(fileName), text)) return false;

    // The title may span lines, and the lazy match stops at the first closing tag.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch titleMatch = title.match(text);
    if (!titleMatch.hasMatch()) return false;
    hit.title = titleMatch.captured(1);
    const int body = text.indexOf(QLatin1String("<body"), titleMatch.capturedEnd(), Qt::CaseInsensitive);
    if (body < 0) return false;
    const int bodyTagEnd = text.indexOf(QLatin1Char('>'), body);
    if (bodyTagEnd < 0) return false;

    // With word bounds a ">" or a separator must stand on each side of a hit; the scan then resumes on the
    // character that ended what came before, so that it can open the next hit.
    const int resumeShift = m_wordBounds ? 0 : 1;
    // The two-argument arg() fills both places in one pass, so a "%1" in the user's text is not
    // taken for a place marker. The separators belong to the match and have to be left out again
    // when the markup goes in.
    const QString hitPattern = m_wordBounds ? QStringLiteral("[>%1]%2[<%1]").arg(kSeparatorClass, pattern) : pattern;
    // Tags, and named or numeric character references, are stepped over so that no hit lies inside them.
    const QRegularExpression scanner(
        QStringLiteral("(<)|(&(?:[a-z][a-z0-9]*|#[0-9]+|#x[0-9a-f]+);)|(%1)").arg(hitPattern),
        QRegularExpression::CaseInsensitiveOption);
    if (!scanner.isValid()) return false;

    int pos = bodyTagEnd + resumeShift;
    for (;;) {
        const QRegularExpressionMatch m = scanner.match(text, pos);
        if (!m.hasMatch()) break;
        const int at = m.capturedStart();
        if (m.capturedStart(1) >= 0) {
            // Text behind the closing body tag is not searched.
            if (StartsWithAt(text, at, QLatin1String("</body"))) break;
            if (StartsWithAt(text, at, QLatin1String("<script"))) {
                // Script source is not visible text, so it is stepped over as a whole. Without an
                // end the scan stops, but the hits made before it still count. Resuming behind the
                // tag name leaves its ">" ahead, which can open a hit under word bounds.
                const int scriptEnd = text.indexOf(QLatin1String("</script"), at);
                if (scriptEnd < 0) break;
                pos = scriptEnd + int(qstrlen("</script"));
                continue;
            }
            const int tagEnd = text.indexOf(QLatin1Char('>'), at);
            if (tagEnd < 0) break;
            pos = tagEnd + resumeShift;
            continue;
        }
        // References are tried before hits at the same position. Under word bounds a search for
        // "amp" would otherwise hit inside "&amp;", since "&" and ";" are both separators.
        if (m.capturedStart(2) >= 0) {
            // Under word bounds the scan resumes on the ";" itself, which may be the separator in
            // front of the next hit.
            pos = m.capturedEnd(2) - 1 + resumeShift;
            continue;
        }
        QString open = kHighlightOpen;
        QString close = kHighlightClose;
        // Only the first hit gets the anchor, so its name stays unique in the page.
        if (!hit.found) {
            open += QStringLiteral(R"(<a name="%1">)").arg(kAnchorName);
            close.prepend(QStringLiteral("</a>"));
            hit.found = true;
        }
        // Under word bounds a match is one character longer on each side than the text to
        // highlight. If ">zoom " matches at 10, its length is 6: the opening markup goes in at 11
        // and the closing markup follows the 4 letters.
        const int separators = m_wordBounds ? 1 : 0;
        int cursor = at + separators;
        text.insert(cursor, open);
        cursor += open.size() + m.capturedLength(3) - 2 * separators;
        text.insert(cursor, close);
        // Skips the inserted markup, so it is not scanned itself, and lands on the separator
        // behind the hit. In " zoom zoom " the middle space thus closes the first hit and opens
        // the second.
        pos = cursor + close.size();
    }
    if (!hit.found) return false;

    // The copy lies in the output folder, where the page's relative references would no longer
    // lead to its images and neighbours. Doing this after the scan spares pages without hits the
    // work.
    MakeLinksAbsolute(folder, text);
    const int stemEnd = fileName.lastIndexOf(QLatin1Char('.'));
    const QString copyPath =
        QDir(m_outputFolder).filePath(OutputName(stemEnd < 0 ? fileName : fileName.left(stemEnd), number));
    if (!writeText(copyPath, text)) return false;
    hit.link = FileUrl(copyPath, kAnchorName);
    return true;
}

bool HelpSearch::MakeLinksAbsolute(const QString& folder, QString& text)
{
    const QDir dir(folder);
    QString base = FileUrl(dir.absolutePath());
    // The root folder's URL already ends in a slash; other folders need one before a name can
    // follow.
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');

    QStringList alternatives;
    for (const QString& file : dir.entryList(QDir::Files, QDir::NoSort))
        alternatives << QRegularExpression::escape(file) + QLatin1Char('"');
    // The listing includes "." and "..", so a reference such as "../img/a.png" gets the base as
    // well.
    for (const QString& sub : dir.entryList(QDir::Dirs, QDir::NoSort))
        alternatives << QRegularExpression::escape(sub) + QStringLiteral(R"([/\\])");
    // With no names the expression would match every double-quoted value and put the base before
    // it.
    if (alternatives.isEmpty()) return true;
    const QRegularExpression reference(QStringLiteral(R"((=\s*")(%1))").arg(alternatives.join(QLatin1Char('|'))),
                                       QRegularExpression::CaseInsensitiveOption);
    int pos = 0;
    for (;;) {
        const QRegularExpressionMatch m = reference.match(text, pos);
        if (!m.hasMatch()) break;
        text.insert(m.capturedStart(2), base);
        // The match's positions are from before the insertion, so its end has moved by the length
        // of the base.
        pos = m.capturedEnd() + base.size();
    }
    return true;
}

bool HelpSearch::WriteResultPage(const QString& path, const QList<HelpSearchHit>& hits,
                                 const QString& noHitsText) const
{
    // "/opt/help/index.html" gives "/opt/help/"; a start page without a slash gives an empty
    // prefix.
    const QString helpFolderPrefix = m_startPage.left(m_startPage.lastIndexOf(QLatin1Char('/')) + 1);
    QStringList lines{
        QStringLiteral(R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" )"
                       R"("http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">)"),
        QStringLiteral(R"(<html xmlns="http://www.w3.org/1999/xhtml">)"),
        QStringLiteral("<head>"),
        QStringLiteral(R"(<meta http-equiv="Content-Type" content="text/html; charset=%1" />)").arg(m_charset),
        QStringLiteral(R"(<link href="%1" rel="stylesheet" type="text/css">)")
            .arg(FileUrl(helpFolderPrefix + QStringLiteral("QVX_Help.css"))),
        QStringLiteral("<title>Help Search Result</title>"),
        QStringLiteral(R"(<style type="text/css">)"),
        QStringLiteral("<!-- "),
        QStringLiteral("body {"),
        QStringLiteral("  margin-right: 20px;"),
        QStringLiteral("  margin-top: 10px;"),
        QStringLiteral("  margin-bottom: 5px;"),
        QStringLiteral("  background-color: #d9d9d9;"),
        QStringLiteral("}"),
        QStringLiteral("-->"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
    };
    if (hits.isEmpty()) lines << QStringLiteral(R"(<p class="bodyText">%1</p>)").arg(noHitsText);
    for (const HelpSearchHit& hit : hits) {
        // The title is HTML source cut from the page, with its references still encoded, so it
        // goes in unchanged.
        lines << QStringLiteral(R"(<p class="bodyText"><strong><a href="%1" class="aHyperlink1">%2</a></strong></p>)")
                     .arg(hit.link, hit.title);
    }
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return writeText(path, lines.join(QLatin1Char('\n')));
}

bool HelpSearch::readText(const QString& path, QString& text) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream stream(&file);
    SetCodec(stream, m_charset);
    text = stream.readAll();
    return true;
}

bool HelpSearch::writeText(const QString& path, const QString& text) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream stream(&file);
    SetCodec(stream, m_charset);
    stream << text;
    stream.flush();
    // Flushing the stream only hands the text to the file, which has a buffer of its own. A write
    // error such as a full disk may show only when that buffer is flushed too.
    return stream.status() == QTextStream::Ok && file.flush();
}

}  // namespace shell
