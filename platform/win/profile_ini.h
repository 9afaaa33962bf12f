// Reads INI files the way the platform's profile functions do: section and key names compared
// ignoring case, the first match wins, values trimmed and stripped of one pair of enclosing quotes,
// and the default returned when the file, section or key is missing. QSettings would rewrite such
// files and parse them its own way, so readers of documented INI files use this instead.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace win {

class ProfileIni {
public:
    // Parses the text of a whole INI file (UTF-8; a UTF-8 or UTF-16LE byte-order mark is honoured).
    static ProfileIni fromBytes(const QByteArray& bytes);
    // A missing or unreadable file gives an empty profile.
    static ProfileIni fromFile(const QString& path);

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString string(const QString& section, const QString& key, const QString& fallback = {}) const;
    int integer(const QString& section, const QString& key, int fallback = 0) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    QList<Entry> m_entries;
    QStringList m_sections;
};

// The platform's integer reading of a profile value: optional blanks and sign, then decimal digits
// (or hex after "0x"), stopping at the first other character. Text with no leading number gives 0.
int ProfileInteger(const QString& text);

// The profile functions themselves, over a file path.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& fallback,
                                const QString& path);
int GetPrivateProfileInt(const QString& section, const QString& key, int fallback, const QString& path);

}  // namespace win
