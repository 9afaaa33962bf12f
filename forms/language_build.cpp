/*
 * Turns the English texts, style sheets and font names written in the forms into those of the
 * linked build, which is read from kLanguageBuild and not changed. Texts pass through a table
 * lookup and then Qt's translation, sheets get their leading tool-tip rule exchanged, and both end
 * in the same replacement of family names.
 */
#include "forms/language_build.h"

#include "forms/languages/language_build_data.h"

#include <QCoreApplication>

#include <cstring>

namespace forms {

namespace {

constexpr const char* kEnglishFamilies[] = {QZ_FORMS_FAMILY, QZ_FORMS_TITLE_FAMILY, QZ_FORMS_PANEL_FAMILY};

// In the builds that name one family for everything, every English family becomes it.
QString WithBuildFamilies(QString text)
{
    if (!kLanguageBuild.family) return text;
    const QString family = QString::fromUtf8(kLanguageBuild.family);
    for (const char* english : kEnglishFamilies) text.replace(QString::fromUtf8(english), family);
    return text;
}

const char* TextOf(const char* formName, const char* englishText)
{
    for (std::size_t i = 0; i < kLanguageBuild.textCount; ++i) {
        const LanguageText& entry = kLanguageBuild.texts[i];
        if (std::strcmp(entry.form, formName) == 0 && std::strcmp(entry.english, englishText) == 0) return entry.text;
    }
    return englishText;
}

}  // namespace

QString BuildText(const char* formName, const char* englishText)
{
    // The table is consulted first, so an installed translator is asked for the build's text, not
    // the English one. Without a translation, translate() hands that source text back.
    return WithBuildFamilies(QCoreApplication::translate(formName, TextOf(formName, englishText), nullptr));
}

QString BuildSheet(const char* englishSheet)
{
    QString sheet = QString::fromUtf8(englishSheet);
    static const QString englishRule = QStringLiteral(QZ_FORMS_TOOLTIP_RULE);
    if (kLanguageBuild.toolTipDeclarations && sheet.startsWith(englishRule)) {
        // Only a rule at the very start is exchanged. This comes before the family replacement, so
        // English families named in the declarations are replaced too.
        sheet.replace(0, englishRule.size(),
                      QStringLiteral("QToolTip\n{\n") + QString::fromUtf8(kLanguageBuild.toolTipDeclarations) +
                          QStringLiteral("\n}\n"));
    }
    return WithBuildFamilies(sheet);
}

QString BuildFamily(const char* englishFamily)
{
    return kLanguageBuild.family ? QString::fromUtf8(kLanguageBuild.family) : QString::fromUtf8(englishFamily);
}

}  // namespace forms
