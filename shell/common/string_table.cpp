/*
 * Finds the string file for the user's language, reads it into a table and serves texts by id
 * through one process-wide instance. Locale names become an ordered list of language folders, and
 * the first folder that has the file supplies all the strings. Texts are not merged across
 * languages: an id missing from the chosen file stays empty even if the "en-US" file has it.
 * LoadStringTable has to run before the global getters return anything, and after FreeStringTable
 * they return empty strings again.
 */
#include "shell/common/string_table.h"

#include "platform/modules/modules.h"
#include "platform/win/ui_languages.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <memory>

namespace {

const QString kFallbackLanguage = QStringLiteral("en-US");

// A language and region tag such as "de-DE" for a locale name ("de_DE.UTF-8", "de-Latn-DE", "de");
// empty for the C locale and for names that no locale answers to.
QString languageTag(const QString& name)
{
    if (name.isEmpty()) return {};
    const QLocale locale(name);
    if (locale.language() == QLocale::C) return {};
    // QLocale has by now dropped encoding and script and filled in a missing region, so "de" and
    // "de_DE.UTF-8" both end as "de-DE".
    return locale.name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString replaceEscapes(QString text)
{
    // There is no escape for the backslash itself: a title with "C:\temp" would get a tab after
    // the colon.
    static const std::pair<QLatin1String, QLatin1String> kEscapes[] = {
        {QLatin1String("\\r\\n"), QLatin1String("\r\n")},
        {QLatin1String("\\r"), QLatin1String("\r")},
        {QLatin1String("\\n"), QLatin1String("\n")},
        {QLatin1String("\\t"), QLatin1String("\t")},
    };
    for (const auto& [escape, character] : kEscapes) text.replace(escape, character);
    return text;
}

std::unique_ptr<CStringTable> g_table;

}  // namespace

QStringList UILanguagesFrom(const QStringList& localeNames)
{
    QStringList languages;
    // The first position of a tag is kept. For "en_US" then "de_DE", "en-US" stays at the front
    // and is not added again at the end.
    const auto add = [&languages](const QString& tag) {
        if (!tag.isEmpty() && !languages.contains(tag)) languages.append(tag);
    };
    for (const QString& name : localeNames) {
        const QString tag = languageTag(name);
        add(tag);
        if (tag.contains(QLatin1Char('-'))) add(tag.section(QLatin1Char('-'), 0, 0));
        for (const QString& fallback : win::UILanguageFallbacks(tag)) add(fallback);
    }
    add(kFallbackLanguage);  // last, unless the user already prefers it earlier
    return languages;
}

QStringList CStringTable::GetUILanguages()
{
    return UILanguagesFrom(QLocale::system().uiLanguages());
}

QString CStringTable::GetModuleFolder(ModuleAddress module)
{
    return (module ? modules::ModuleFolder(module) : modules::ProgramFolder()) + QLatin1Char('/');
}

bool CStringTable::findFile(const QString& subfolder, const QString& fileName, QString* outPath,
                            ModuleAddress module, QString* outFolder, QString* outLanguage)
{
    const QString moduleFolder = GetModuleFolder(module);
    for (const QString& language : GetUILanguages()) {
        const QString folder = moduleFolder + language + QLatin1Char('/') + subfolder + QLatin1Char('/');
        // Written before the file is looked for, so the caller has a folder even when the search
        // fails; the other outputs are set only on success.
        if (outFolder) *outFolder = folder;
        const QString candidate = folder + fileName;
        // A folder with the file's name does not count, and the search goes on to the next
        // language.
        if (!QFileInfo(candidate).isFile()) continue;
        if (outPath) *outPath = candidate;
        if (outLanguage) *outLanguage = language;
        m_language = language;
        return true;
    }
    return false;
}

bool CStringTable::FindUIFile(const QString& fileName, QString* outPath, ModuleAddress module)
{
    return findFile(QStringLiteral("UI"), fileName, outPath, module, nullptr, nullptr);
}

bool CStringTable::FindHelpFile(const QString& fileName, QString* outPath, ModuleAddress module, QString* outFolder,
                                QString* outLanguage)
{
    return findFile(QStringLiteral("Help"), fileName, outPath, module, outFolder, outLanguage);
}

bool CStringTable::Load(const QString& fileName, ModuleAddress module)
{
    QString path;
    // The result can be ignored: when nothing is found the path stays empty, and Parse does
    // nothing with an empty path.
    FindUIFile(fileName, &path, module);
    Parse(path);
    return true;
}

void CStringTable::Parse(const QString& path)
{
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QDomDocument document;
    if (!document.setContent(&file)) return;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("Orrery")) return;
    for (QDomElement entry = root.firstChildElement(QStringLiteral("String")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("String"))) {
        const int id = entry.attribute(QStringLiteral("Value")).toInt(nullptr, 10);
        // Entries from earlier files are not cleared, so parsing a second file adds to the table
        // and overrides equal ids.
        m_strings.insert(id, replaceEscapes(entry.attribute(QStringLiteral("Title"))));
    }
}

QString CStringTable::GetString(int id) const
{
    return m_strings.value(id);
}

int CStringTable::GetString(int id, char16_t* buffer, int capacity) const
{
    const QString text = m_strings.value(id);
    const int length = int(text.size());
    if (buffer && capacity > length) {
        // "Save" needs a capacity of 5; with 4 nothing is copied and 4 is still returned. A caller
        // can therefore ask with a null buffer first and then provide the length plus one.
        std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), length, buffer);
        buffer[length] = u'\0';
    }
    return length;
}

bool LoadStringTable(const QString& fileName, ModuleAddress module)
{
    // A table left empty by a missing file also counts as loaded; only FreeStringTable makes way
    // for another file.
    if (g_table) return true;
    g_table = std::make_unique<CStringTable>();
    g_table->Load(fileName, module);
    return true;
}

void FreeStringTable()
{
    // No lock guards the pointer, so no other thread may be reading texts at this moment.
    g_table.reset();
}

QString GetLocalString(int id)
{
    return g_table ? g_table->GetString(id) : QString();
}

QString GetLocalLanguage()
{
    return g_table ? g_table->language() : QString();
}
