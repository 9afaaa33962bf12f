/*
 * Parses INI text and answers lookups by section and key, ignoring case. There are two routes:
 * ProfileIni::fromBytes turns the text into a list of entries that its accessors scan, while
 * lookup() walks a file's text and stops at the first match. Both decode and unquote with the same
 * helpers and apply the same line rules, so a change to the rules in one has to be made in the
 * other. ProfileInteger turns the text found by either route into a number.
 */
#include "platform/win/profile_ini.h"

#include <QFile>

#include <cctype>
#include <cstdint>

namespace win {
namespace {

QString decode(const QByteArray& bytes)
{
    // The two mark bytes are skipped and the rest is counted in 16-bit units, so an odd last byte
    // is dropped.
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

QString unquote(QString v)
{
    // Trimming comes first so that quotes are found at the very ends; blanks inside the quotes
    // survive, as in `" a "`, which gives " a ".
    v = v.trimmed();
    // The length check keeps a lone quote, which is both first and last character, and guards
    // front() on empty text.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

ProfileIni ProfileIni::fromBytes(const QByteArray& bytes)
{
    ProfileIni ini;
    QString section;
    bool inSection = false;
    const QString text = decode(bytes);
    // Splitting at the line feed leaves any carriage return on the line, and the trim removes it.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u';') continue;
        if (line.front() == u'[') {
            const auto close = line.indexOf(u']');
            // Text after the bracket is ignored, so "[ Main ] x" names "Main"; without a closing
            // bracket the rest of the line is the name.
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            inSection = true;
            // A section that appears again keeps its first spelling here, and its entries are
            // still added below.
            if (!ini.m_sections.contains(section, Qt::CaseInsensitive)) ini.m_sections.append(section);
            continue;
        }
        // A flag rather than an empty-name test, because "[]" opens a section whose name is empty.
        if (!inSection) continue;
        const auto eq = line.indexOf(u'=');
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed().toString();
        // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c". A line without one is
        // still an entry, with a null value.
        const QString value = eq < 0 ? QString() : unquote(line.mid(eq + 1).toString());
        ini.m_entries.append({section, key, value});
    }
    return ini;
}

ProfileIni ProfileIni::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return fromBytes(file.readAll());
}

std::optional<QString> ProfileIni::value(const QString& section, const QString& key) const
{
    for (const Entry& e : m_entries)
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 && e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    return std::nullopt;
}

QString ProfileIni::string(const QString& section, const QString& key, const QString& fallback) const
{
    // The fallback replaces only a missing key; a key with an empty value returns that empty
    // value.
    return value(section, key).value_or(fallback);
}

int ProfileIni::integer(const QString& section, const QString& key, int fallback) const
{
    const auto v = value(section, key);
    // Unlike string(), an empty value also takes the fallback, but text such as "abc" gives 0.
    if (!v || v->isEmpty()) return fallback;
    return ProfileInteger(*v);
}

QStringList ProfileIni::sections() const
{
    return m_sections;
}

QStringList ProfileIni::keys(const QString& section) const
{
    QStringList out;
    for (const Entry& e : m_entries)
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 && !out.contains(e.key, Qt::CaseInsensitive))
            out.append(e.key);
    return out;
}

int ProfileInteger(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // Consumes at most one sign, before the base is chosen, so "-0x10" gives -16.
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        // The limit of 128 rejects the digits of other scripts, which isDigit() accepts, and keeps
        // the argument of isxdigit() in its valid range.
        const int d = text[i].isDigit() && text[i].unicode() < 128 ? text[i].unicode() - '0'
                      : base == 16 && text[i].unicode() < 128 && std::isxdigit(text[i].unicode())
                          ? (text[i].toLower().unicode() - 'a' + 10)
                          : -1;
        if (d < 0) break;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Reducing after each digit keeps v below 2^32, so the next multiplication cannot overflow
        // 64 bits; "4294967297" ends as 1.
        if (v > 0xFFFFFFFFull) v &= 0xFFFFFFFFull;  // wraps in 32 bits as the platform does
    }
    const auto bits = static_cast<std::uint32_t>(v);
    // Negating as unsigned avoids signed overflow: "-2147483648" keeps its bits and becomes the
    // lowest int.
    return static_cast<int>(negative ? 0u - bits : bits);
}

namespace {

// One value straight from the file's text, without building the whole profile.
std::optional<QString> lookup(const QString& path, const QString& section, const QString& key)
{
    // The file is opened and read anew on each call, so a change on disk shows at the next lookup.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = decode(file.readAll());
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u';') continue;
        if (line.front() == u'[') {
            const auto close = line.indexOf(u']');
            // Set again at each section line, so a section split into several blocks is searched
            // in all of them until the key is found.
            inSection = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const auto eq = line.indexOf(u'=');
        if ((eq < 0 ? line : line.left(eq)).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        return eq < 0 ? QString() : unquote(line.mid(eq + 1).toString());
    }
    return std::nullopt;
}

}  // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& fallback,
                                const QString& path)
{
    return lookup(path, section, key).value_or(fallback);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int fallback, const QString& path)
{
    const auto v = lookup(path, section, key);
    return v && !v->isEmpty() ? ProfileInteger(*v) : fallback;
}

}  // namespace win
