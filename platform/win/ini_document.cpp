/*
 * Reads and edits INI text in the form Qt's QSettings writes, leaving alone the lines a change
 * does not concern. The document is held as raw lines in m_lines; layout parses them into sections
 * and entries with their line numbers, and every lookup or change of a key starts from a fresh
 * parse. Those numbers hold only until m_lines changes, which is why removals run from the last
 * line to the first. Keys and values pass through pairs of escape and unescape helpers on their
 * way in and out.
 */
#include "platform/win/ini_document.h"

#include <QTextCodec>

#include <algorithm>

namespace win {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsAsciiAlphanumeric(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Text between the special characters of a value: UTF-8 where it is, otherwise one byte a character.
QString DecodeRun(const QByteArray& bytes)
{
    // One invalid byte turns the whole run to Latin-1: the bytes 63 61 66 E9 73 are not valid
    // UTF-8 and come out as "cafés".
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 ? text : QString::fromLatin1(bytes);
}

// "/" becomes "\"; letters, digits, "_", "-" and "." stay; everything else becomes %XX or %UXXXX.
QByteArray EscapedKey(const QString& key)
{
    // The percent sign is itself escaped, as %25, so UnescapedKey can take each valid escape at
    // its word. "my key/ü" becomes my%20key\%FC.
    QByteArray out;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u == u'/') {
            out += '\\';
        } else if (IsAsciiAlphanumeric(u) || u == u'_' || u == u'-' || u == u'.') {
            out += char(u);
        } else if (u <= 0xFF) {
            out += '%';
            out += kHexDigits[u >> 4];
            out += kHexDigits[u & 0xF];
        } else {
            out += "%U";
            // Four digits, highest first: the euro sign, U+20AC, becomes %U20AC.
            for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(u >> shift) & 0xF];
        }
    }
    return out;
}

// Reverses EscapedKey but forgives a malformed escape: its percent sign is kept as text and
// reading goes on with the next character.
QString UnescapedKey(const QByteArray& text)
{
    QString out;
    for (int i = 0; i < text.size();) {
        const char c = text.at(i);
        if (c == '\\') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == '%') {
            const bool wide = i + 1 < text.size() && text.at(i + 1) == 'U';
            const int digitsAt = i + (wide ? 2 : 1);
            const int digits = wide ? 4 : 2;
            int code = 0;
            // The number of digits is fixed, so they must all be there before one is read; "%4" at
            // the end of the text fails here.
            bool ok = digitsAt + digits <= text.size();
            for (int d = 0; ok && d < digits; ++d) {
                const int v = HexValue(text.at(digitsAt + d));
                ok = v >= 0;
                code = code * 16 + v;
            }
            if (ok) {
                out += QChar(char16_t(code));
                i = digitsAt + digits;
                continue;
            }
        }
        out += QLatin1Char(c);
        ++i;
    }
    return out;
}

// The section a "[...]" line opens: "" for Qt's "[General]", which holds the keys without a section.
QString SectionName(const QByteArray& inBrackets)
{
    if (inBrackets.compare("general", Qt::CaseInsensitive) == 0) return {};
    // The percent sign keeps a section really named General apart from the one for keys without a
    // section; SectionLine writes it that way.
    if (inBrackets.compare("%general", Qt::CaseInsensitive) == 0) return QStringLiteral("General");
    return UnescapedKey(inBrackets);
}

QByteArray SectionLine(const QString& section)
{
    if (section.isEmpty()) return QByteArrayLiteral("[General]");
    if (section.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) return QByteArrayLiteral("[%General]");
    return '[' + EscapedKey(section) + ']';
}

// A text value as Qt writes it: a leading "@" doubled, control characters, quotes, backslashes and
// everything beyond ASCII escaped, and the whole quoted when it holds ";", "," or "=" or begins or
// ends with a blank. A hex escape runs on over hex digits, so a hex digit right after one is escaped too.
QByteArray EscapedValue(const QString& value)
{
    // TextOfValue takes one "@" off again, so a plain text "@Invalid()" is not mistaken for the
    // marker.
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QByteArray out;
    bool quote = false;
    bool hexEscapeOpen = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u';' || u == u',' || u == u'=') quote = true;
        // "é1" becomes \xe9\x31, because a plain 1 would be read as a third digit of the first
        // escape. The flag stays set, so a further hex digit is escaped as well.
        if (hexEscapeOpen && u < 0x80 && HexValue(char(u)) >= 0) {
            out += "\\x" + QByteArray::number(u, 16);
            continue;
        }
        hexEscapeOpen = false;
        switch (u) {
        // This is read back as an octal number, so a digit right behind it would be swallowed in
        // the same way.
        case u'\0': out += "\\0"; hexEscapeOpen = true; break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(u);
            break;
        default:
            if (u < 0x20 || u >= 0x7F) {
                out += "\\x" + QByteArray::number(u, 16);
                hexEscapeOpen = true;
            } else {
                out += char(u);
            }
        }
    }
    // Quotes go on last, around text that is already escaped. Without them "a,b" would be read as
    // a list and come back as "a, b", and blanks at either end would be lost.
    if (quote || out.startsWith(' ') || out.endsWith(' ')) out = '"' + out + '"';
    return out;
}

void ChopTrailingBlanks(QString& text)
{
    while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t'))) text.chop(1);
}

// Reads the value text: quotes, escapes (named, \x hex, octal, backslash before a line end), and
// commas outside quotes, which make a list (given back joined by ", ").
QString UnescapedValue(const QByteArray& raw)
{
    // The loop walks raw once, and the lambdas move the same position i. current collects the item
    // being read and items the finished ones; currentQuoted records that the item had quotes, so
    // that its trailing blanks are kept.
    QStringList items;
    QString current;
    bool inQuotes = false;
    bool currentQuoted = false;
    bool isList = false;
    int i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && (raw.at(i) == ' ' || raw.at(i) == '\t')) ++i;
    };
    const auto numberAt = [&](int base) {
        int code = 0;
        // Stops at the first character that is no digit of the base and leaves i there. "101" in
        // base 8 gives 65, the letter A.
        for (; i < raw.size(); ++i) {
            const int v = HexValue(raw.at(i));
            if (v < 0 || v >= base) break;
            code = code * base + v;
        }
        return QChar(char16_t(code));
    };
    skipBlanks();
    while (i < raw.size()) {
        const char c = raw.at(i);
        if (c == '\\') {
            // A lone backslash at the very end is dropped.
            if (++i >= raw.size()) break;
            const char e = raw.at(i++);
            static constexpr char kNamed[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                                 {'r', '\r'}, {'t', '\t'}, {'v', '\v'},  {'"', '"'},
                                                 {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto named = std::find_if(std::begin(kNamed), std::end(kNamed), [e](const auto& n) { return n[0] == e; });
            if (named != std::end(kNamed)) {
                current += QLatin1Char((*named)[1]);
            } else if (e == 'x') {
                if (i < raw.size() && HexValue(raw.at(i)) >= 0) current += numberAt(16);
            } else if (e >= '0' && e <= '7') {
                // Steps back so that numberAt also sees the first octal digit.
                --i;
                current += numberAt(8);
            } else if (e == '\n' || e == '\r') {
                // The escaped line end adds nothing, so "ab\" followed by a line "cd" reads as
                // "abcd". A line end of two different characters is taken as one.
                if (i < raw.size() && (raw.at(i) == '\n' || raw.at(i) == '\r') && raw.at(i) != e) ++i;
            }
            continue;
        }
        if (c == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            // Blanks behind a closing quote do not belong to the value.
            if (!inQuotes) skipBlanks();
            continue;
        }
        if (c == ',' && !inQuotes) {
            // Blanks before a comma go unless the item had quotes: x , y gives "x" and "y".
            if (!currentQuoted) ChopTrailingBlanks(current);
            isList = true;
            items << current;
            current.clear();
            currentQuoted = false;
            ++i;
            skipBlanks();
            continue;
        }
        // Starts one past the current character, which is plain text here even when it is a comma
        // inside quotes; this keeps the loop moving. The stop characters are ASCII, so a run never
        // ends inside a UTF-8 sequence.
        int end = i + 1;
        while (end < raw.size() && raw.at(end) != '\\' && raw.at(end) != '"' && raw.at(end) != ',') ++end;
        current += DecodeRun(raw.mid(i, end - i));
        i = end;
    }
    if (!currentQuoted) ChopTrailingBlanks(current);
    if (!isList) return current;
    items << current;
    return items.join(QStringLiteral(", "));
}

// Qt's markers for values that are no plain text.
std::optional<QString> TextOfValue(const QString& text)
{
    // Gives nothing, so a caller of value() sees the same as for a missing key.
    if (text == QLatin1String("@Invalid()")) return std::nullopt;
    // "@ByteArray(abc)" has 15 characters; less the 11 of the wrapper and the closing bracket,
    // "abc" remains.
    for (const QLatin1String wrapper : {QLatin1String("@ByteArray("), QLatin1String("@String(")}) {
        if (text.startsWith(wrapper) && text.endsWith(QLatin1Char(')')))
            return text.mid(wrapper.size(), text.size() - wrapper.size() - 1);
    }
    if (text.startsWith(QLatin1String("@@"))) return text.mid(1);
    return text;
}

bool EndsWithOpenBackslash(const QByteArray& text)
{
    int backslashes = 0;
    for (int i = text.size() - 1; i >= 0 && text.at(i) == '\\'; --i) ++backslashes;
    // Backslashes pair up as escapes. Two at the end are one escaped backslash and the value is
    // complete; with three, the last one continues it on the next line.
    return backslashes % 2 == 1;
}

QByteArray WithoutCarriageReturn(QByteArray line)
{
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

bool IsSkipped(const QByteArray& trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#');
}

std::pair<QString, QString> SplitKey(const QString& key)
{
    // Cuts at the first slash: "a/b/c" gives the section "a" and the name "b/c".
    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0) return {QString(), key};
    return {key.left(slash), key.mid(slash + 1)};
}

bool IsInGroup(const QString& key, const QString& group)
{
    // The added slash keeps the group "view" from taking in "viewer/size".
    return key == group || key.startsWith(group + QLatin1Char('/'));
}

}  // namespace

IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument document;
    // A byte order mark is dropped here, and toBytes does not put it back.
    QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // Without this, split would give an extra empty line at the end; toBytes puts a line end
    // behind each line, the last included.
    if (text.endsWith('\n')) text.chop(1);
    if (!text.isEmpty()) document.m_lines = text.split('\n');
    return document;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    for (const QByteArray& line : m_lines) out += line + '\n';
    return out;
}

IniDocument::Layout IniDocument::layout() const
{
    Layout result;
    // Stands for the lines before the first section line. With a header of -1, header + 1 is the
    // first line of the document, which endOfSection counts on.
    result.sections.append({-1, QString()});
    QString section;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QByteArray trimmed = WithoutCarriageReturn(m_lines.at(i)).trimmed();
        if (IsSkipped(trimmed)) continue;
        if (trimmed.startsWith('[')) {
            const int close = trimmed.indexOf(']');
            // Without a closing bracket the rest of the line is the name.
            section = SectionName(close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1));
            result.sections.append({i, section});
            continue;
        }
        const int equals = trimmed.indexOf('=');
        // A line without an equals sign, or with nothing before it, makes no entry but stays in
        // m_lines and is written back.
        if (equals < 1) continue;
        QByteArray value = trimmed.mid(equals + 1);
        int last = i;
        // Joins continuation lines with the line end between them, since UnescapedValue expects
        // one behind the backslash.
        while (EndsWithOpenBackslash(value) && last + 1 < m_lines.size())
            value += '\n' + WithoutCarriageReturn(m_lines.at(++last));
        const QString name = UnescapedKey(trimmed.left(equals).trimmed());
        // Under [view] the line size=3 gets the key "view/size"; under [General] or before any
        // section line it is just "size".
        result.entries.append({i, last, section, section.isEmpty() ? name : section + QLatin1Char('/') + name, value});
        // Passes over the joined lines, which would otherwise be parsed as keys of their own.
        i = last;
    }
    return result;
}

std::optional<QString> IniDocument::value(const QString& key) const
{
    const Layout found = layout();
    // Searching from the end makes the last of several equal keys count.
    for (auto it = found.entries.crbegin(); it != found.entries.crend(); ++it)
        if (it->key == key) return TextOfValue(UnescapedValue(it->rawValue));
    return std::nullopt;
}

QStringList IniDocument::keys() const
{
    // A key that occurs more than once is listed once, at its first place.
    QStringList result;
    for (const Entry& entry : layout().entries)
        if (!result.contains(entry.key)) result.append(entry.key);
    return result;
}

int IniDocument::endOfSection(int header) const
{
    int end = header + 1;
    while (end < m_lines.size() && !m_lines.at(end).trimmed().startsWith('[')) ++end;
    while (end > header + 1 && m_lines.at(end - 1).trimmed().isEmpty()) --end;
    return end;
}

// Both ends are included, hence the + 1. Line numbers behind the removed ones are stale
// afterwards.
void IniDocument::removeLines(int first, int last)
{
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + last + 1);
}

void IniDocument::setValue(const QString& key, const QString& value)
{
    const QByteArray escapedValue = EscapedValue(value);
    const Layout found = layout();
    QList<Entry> same;
    for (const Entry& entry : found.entries)
        if (entry.key == key) same.append(entry);
    if (!same.isEmpty()) {
        const Entry& kept = same.first();
        // The name is cut off by the section the entry was found in, because SplitKey could cut
        // elsewhere: under [a\b] the key "a/b/c" has the name "c".
        const QString name = kept.section.isEmpty() ? key : key.mid(kept.section.size() + 1);
        // The later duplicates must go, or value() would still find the old text in the last one.
        // Working upwards keeps the remaining line numbers right.
        for (int k = same.size() - 1; k > 0; --k) removeLines(same.at(k).first, same.at(k).last);
        // Continuation lines of the old value would otherwise stay behind as lines of their own.
        if (kept.last > kept.first) removeLines(kept.first + 1, kept.last);
        m_lines[kept.first] = EscapedKey(name) + '=' + escapedValue;
        return;
    }
    const auto [section, name] = SplitKey(key);
    const QByteArray line = EscapedKey(name) + '=' + escapedValue;
    // The last block of the section; the part before the first section line only while it holds keys.
    const int firstHeader = found.sections.size() > 1 ? found.sections.at(1).header : int(m_lines.size());
    const bool topHoldsKeys = !found.entries.isEmpty() && found.entries.first().first < firstHeader;
    // -2 means that no block was found, as -1 already stands for the lines before the first
    // section line.
    int blockHeader = -2;
    for (const Section& s : found.sections)
        if (s.name == section && (s.header >= 0 || topHoldsKeys)) blockHeader = s.header;
    if (blockHeader >= -1) {
        m_lines.insert(endOfSection(blockHeader), line);
        return;
    }
    // A new section is set off by a blank line, unless the document is empty or already ends with
    // one.
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) m_lines.append(QByteArray());
    m_lines.append(SectionLine(section));
    m_lines.append(line);
}

bool IniDocument::remove(const QString& key)
{
    const QList<Entry> entries = layout().entries;
    bool removed = false;
    // Every duplicate goes; if one were left, value() would bring the key back with that text.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->key != key) continue;
        removeLines(it->first, it->last);
        removed = true;
    }
    return removed;
}

bool IniDocument::removeGroup(const QString& group)
{
    if (group.isEmpty()) return false;
    const QList<Entry> entries = layout().entries;
    QStringList emptied;  // sections that lost keys
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (!IsInGroup(it->key, group)) continue;
        removeLines(it->first, it->last);
        emptied << SplitKey(it->key).first;
    }
    if (emptied.isEmpty()) return false;
    // Their section lines go as well where nothing but blank lines is left under them.
    const QList<Section> sections = layout().sections;
    // The removals moved the lines, so these sections come from a second parse, and they too are
    // handled from the end.
    for (auto it = sections.crbegin(); it != sections.crend(); ++it) {
        if (it->header < 0 || !emptied.contains(it->name)) continue;
        int end = it->header + 1;
        while (end < m_lines.size() && m_lines.at(end).trimmed().isEmpty()) ++end;
        // A comment or another key under the section line keeps it in place.
        if (end < m_lines.size() && !m_lines.at(end).trimmed().startsWith('[')) continue;
        removeLines(it->header, end - 1);
    }
    return true;
}

// Stricter than layout, which accepts a section line without its closing bracket and passes over
// lines without an equals sign. An empty text counts as sound.
bool IniDocument::IsSoundText(const QByteArray& withMark)
{
    const QByteArray bytes = withMark.startsWith("\xEF\xBB\xBF") ? withMark.mid(3) : withMark;
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0) return false;
    for (const QChar c : text) {
        // Tab and the line end characters may stand in the text as they are; EscapedValue writes
        // the other control characters as escapes.
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) ||
            c.unicode() == 0x7F)
            return false;
    }
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = WithoutCarriageReturn(line).trimmed();
        if (IsSkipped(trimmed)) continue;
        if (trimmed.startsWith('[')) {
            if (!trimmed.endsWith(']')) return false;
            continue;
        }
        if (trimmed.indexOf('=') < 1) return false;
    }
    return true;
}

}  // namespace win
