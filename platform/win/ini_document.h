// An INI file in the form that Qt's settings class writes: "[section]" lines, "key=value" lines with
// Qt's escapes ("/" inside a key written as "\", other characters as %XX, values quoted and escaped
// where they need it), ";" comments. The document keeps the file line by line: a change rewrites only
// the lines of the keys it touches, so comments and lines it does not understand stay as they were.
//
// Keys are paths: "section/name/..." for a key below a section, "name" for a key of the section-less
// part (Qt's "[General]").
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace win {

class IniDocument {
public:
    static IniDocument fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The value of the key's last line; none when the key is missing or stands for no value.
    std::optional<QString> value(const QString& key) const;
    // Every key once, in the order of the file.
    QStringList keys() const;
    // Writes the key's first line in place (dropping later duplicates), or adds a line at the end of
    // its section, or the section at the end of the file.
    void setValue(const QString& key, const QString& value);
    // Removes every line of the key; false when it had none.
    bool remove(const QString& key);
    // Removes every key that is `group` or lies below it, and the section lines this leaves with
    // nothing under them; false when there was none.
    bool removeGroup(const QString& group);

    // Whether the text is what an INI file holds: UTF-8 without control characters other than tabs
    // and line ends, each line blank, a comment, a section or a key with a value.
    static bool IsSoundText(const QByteArray& bytes);

private:
    // One key's line (and the lines a trailing backslash continues it onto).
    struct Entry {
        int first;
        int last;
        QString section;  // of the block the line stands in
        QString key;
        QByteArray rawValue;
    };
    // A section line, or the part of the file before the first one (line -1, section "").
    struct Section {
        int header;
        QString name;
    };
    struct Layout {
        QList<Entry> entries;
        QList<Section> sections;
    };

    Layout layout() const;
    // The index after the last non-blank line of the section that begins at `header`.
    int endOfSection(int header) const;
    void removeLines(int first, int last);

    QList<QByteArray> m_lines;
};

}  // namespace win
