#include "engine/media_libraries/sami_captions.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace sami {
namespace {

// Where `needle` next occurs, for positions that only move forward: each search goes on from the
// last one, so finding every occurrence takes one pass over the text.
class Finder {
public:
    Finder(QStringView text, QLatin1String needle) : m_text(text), m_needle(needle) {}

    qsizetype at(qsizetype from)
    {
        if (m_found != kNone && m_found < from) m_found = m_text.indexOf(m_needle, from, Qt::CaseInsensitive);
        return m_found;
    }

private:
    static constexpr qsizetype kNone = -1;
    QStringView m_text;
    QLatin1String m_needle;
    qsizetype m_found = -2;  // before the first search: less than any position
};

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// "<br>", "<br/>", "<BR />": the inside of the tag.
bool IsLineBreak(QStringView inside)
{
    if (!inside.startsWith(QLatin1String("br"), Qt::CaseInsensitive)) return false;
    inside = inside.mid(2).trimmed();
    return inside.isEmpty() || inside == u'/';
}

// The caption's start of a SYNC tag's inside ("SYNC Start=1000 End=...", "sync start = \"20\""), or
// nothing when it names none; of several, the last.
std::optional<unsigned> StartOf(QStringView inside)
{
    std::optional<unsigned> start;
    for (qsizetype at = inside.indexOf(QLatin1String("start"), 0, Qt::CaseInsensitive); at >= 0;
         at = inside.indexOf(QLatin1String("start"), at + 1, Qt::CaseInsensitive)) {
        if (at > 0 && IsWordCharacter(inside[at - 1])) continue;
        qsizetype i = at + 5;
        while (i < inside.size() && IsSpace(inside[i])) ++i;
        if (i == inside.size() || inside[i] != u'=') continue;
        ++i;
        while (i < inside.size() && IsSpace(inside[i])) ++i;
        if (i < inside.size() && inside[i] == u'"') ++i;
        const qsizetype digits = i;
        while (i < inside.size() && inside[i] >= u'0' && inside[i] <= u'9') ++i;
        if (i > digits) start = inside.mid(digits, i - digits).toUInt();  // 0 beyond the range
    }
    return start;
}

// The character of an entity the captions use ("&amp;" at `at`), with the entity's length.
std::optional<std::pair<QChar, qsizetype>> EntityAt(QStringView markup, qsizetype at)
{
    static const std::pair<QLatin1String, QChar> entities[] = {{QLatin1String("&nbsp;"), u' '},
                                                               {QLatin1String("&lt;"), u'<'},
                                                               {QLatin1String("&gt;"), u'>'},
                                                               {QLatin1String("&quot;"), u'"'},
                                                               {QLatin1String("&amp;"), u'&'}};
    const QStringView rest = markup.mid(at, 6);
    for (const auto& [name, character] : entities)
        if (rest.startsWith(name, Qt::CaseInsensitive)) return std::pair(character, name.size());
    return std::nullopt;
}

// A caption's markup as plain text, in one pass: line breaks kept, other tags dropped, each run of
// white space one space, the usual entities decoded.
QString PlainText(QStringView markup)
{
    constexpr QChar kLineBreak(1);
    QString text;
    text.reserve(markup.size());
    Finder tagEnd(markup, QLatin1String(">"));
    bool inSpace = false;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup[i];
        if (const qsizetype close = c == u'<' ? tagEnd.at(i) : -1; close >= 0) {
            if (IsLineBreak(markup.mid(i + 1, close - i - 1))) {
                text += kLineBreak;
                inSpace = false;
            }
            i = close;
        } else if (IsSpace(c)) {
            if (!inSpace) text += u' ';
            inSpace = true;
        } else if (const auto entity = c == u'&' ? EntityAt(markup, i) : std::nullopt) {
            text += entity->first;
            i += entity->second - 1;
            inSpace = false;
        } else {
            text += c;
            inSpace = false;
        }
    }
    QStringList lines = text.split(kLineBreak);
    for (QString& line : lines) line = line.trimmed();
    return lines.join(QChar('\n')).trimmed();
}

}  // namespace

std::optional<std::vector<Caption>> ParseCaptions(const QByteArray& bytes)
{
    if (bytes.size() > kMaxFileBytes) return std::nullopt;
    const QString text = QString::fromUtf8(bytes);
    if (!text.contains(QLatin1String("<SAMI"), Qt::CaseInsensitive)) return std::nullopt;
    // One pass: each SYNC tag that names a start begins a caption, which runs to the next SYNC tag
    // or the end of the body.
    Finder sync(text, QLatin1String("<sync")), tagEnd(text, QLatin1String(">"));
    Finder bodyEnd(text, QLatin1String("</body")), samiEnd(text, QLatin1String("</sami"));
    std::vector<Caption> captions;
    for (qsizetype at = sync.at(0); at >= 0;) {
        const qsizetype close = tagEnd.at(at);
        if (close < 0) break;  // the last tag is cut short
        const std::optional<unsigned> start = StartOf(QStringView(text).mid(at + 1, close - at - 1));
        if (!start) {
            at = sync.at(at + 1);
            continue;
        }
        const qsizetype from = close + 1;
        const qsizetype next = sync.at(from);
        qsizetype to = text.size();
        for (const qsizetype end : {next, bodyEnd.at(from), samiEnd.at(from)})
            if (end >= 0) to = std::min(to, end);
        captions.push_back({*start, PlainText(QStringView(text).mid(from, to - from))});
        at = next;
    }
    std::stable_sort(captions.begin(), captions.end(),
                     [](const Caption& a, const Caption& b) { return a.startMs < b.startMs; });
    return captions;
}

QString CaptionAt(const std::vector<Caption>& captions, unsigned ms)
{
    const auto after = std::upper_bound(captions.begin(), captions.end(), ms,
                                        [](unsigned at, const Caption& c) { return at < c.startMs; });
    return after == captions.begin() ? QString() : std::prev(after)->text;
}

}  // namespace sami
