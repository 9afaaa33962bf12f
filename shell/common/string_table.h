// The string table: every text the camera program shows that its forms do not carry, by integer id,
// from one XML file per UI language ("Camera.xml" under "<program folder>/<language>/UI/"). The UI
// language comes from the user's locale settings, falling back through neutral languages and the
// desktop's regional fallbacks to "en-US".
//
// File format: a root element "Orrery" whose "String" children each give one entry, the id in the
// attribute "Value" (decimal; anything else reads as 0) and the text in "Title", where the escapes
// "\r\n", "\r", "\n" and "\t" stand for the control characters. A later entry replaces an earlier one.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

// Modules are named by an address inside them; null names the running program.
using ModuleAddress = const void*;

class CStringTable {
public:
    // Finds the file for the UI language and reads it; a missing or malformed file leaves the table
    // empty. Always true.
    bool Load(const QString& fileName, ModuleAddress module = nullptr);
    // Reads the file at `path` (empty: nothing) into the table.
    void Parse(const QString& path);

    // The first existing "<module folder>/<language>/UI/<fileName>" over the UI languages; on success
    // writes its path, remembers the language and returns true; otherwise leaves everything as it was.
    bool FindUIFile(const QString& fileName, QString* outPath, ModuleAddress module = nullptr);
    // The same search below "<language>/Help/". `outFolder` gets the help folder of the language found,
    // or of the last language tried when none has the file.
    bool FindHelpFile(const QString& fileName, QString* outPath, ModuleAddress module = nullptr,
                      QString* outFolder = nullptr, QString* outLanguage = nullptr);

    // The text, or an empty string.
    QString GetString(int id) const;
    // The length of the text (0 when absent); when `buffer` is given and `capacity` exceeds that length,
    // the text and a terminating 0 are copied into it, otherwise the buffer is left alone.
    int GetString(int id, char16_t* buffer, int capacity) const;

    // The language of the folder where the last file was found; empty until one is found.
    QString language() const { return m_language; }

    // The UI languages in order of preference, ending with "en-US".
    static QStringList GetUILanguages();
    // The folder of the module, ending in "/".
    static QString GetModuleFolder(ModuleAddress module);

private:
    bool findFile(const QString& subfolder, const QString& fileName, QString* outPath, ModuleAddress module,
                  QString* outFolder, QString* outLanguage);

    QHash<int, QString> m_strings;
    QString m_language;
};

// The preference list made from locale names ("de_DE.UTF-8", "fr-FR", "pt"): each as a tag like
// "de-DE" followed by its neutral language ("de") and the desktop's fallbacks for it ("zh-HK": "zh",
// then "zh-TW"), without repeats, then "en-US".
QStringList UILanguagesFrom(const QStringList& localeNames);

// The locale name of a Windows language id ("de-DE" for 0x0407); empty when the id is not listed.
QString LanguageIdToName(std::uint16_t languageId);

// The process-wide table. The first load creates it; later loads keep it, whatever file they name.
bool LoadStringTable(const QString& fileName, ModuleAddress module = nullptr);
void FreeStringTable();
// The text of the loaded table; empty when there is no table or no such entry.
QString GetLocalString(int id);
// The language of the loaded table; empty when there is none or no file was found.
QString GetLocalLanguage();
