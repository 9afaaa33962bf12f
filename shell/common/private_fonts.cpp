/*
 * Makes the fonts in the program's "FontList" folder available to the application for as long as
 * the object lives, together with the font substitutes.
 */
#include "shell/common/wait_feedback.h"

#include "platform/fonts/font_substitutes.h"
#include "platform/modules/modules.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

CPrivateFonts::CPrivateFonts()
{
    Apply(true);
}

CPrivateFonts::~CPrivateFonts()
{
    Apply(false);
}

bool CPrivateFonts::Apply(bool install)
{
    // Qt's font database needs a GUI application, so the object must be destroyed before the
    // application is, or nothing is removed.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    if (!install) {
        for (int id : std::as_const(m_fontIds)) QFontDatabase::removeApplicationFont(id);
        m_fontIds.clear();
        fonts::RemoveSubstitutes();
        return true;
    }
    const QDir folder(modules::ProgramFolder() + QStringLiteral("/FontList"));
    const QFileInfoList files =
        folder.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const int id = QFontDatabase::addApplicationFont(file.filePath());
        // A file Qt cannot load gives -1 and is skipped.
        if (id >= 0) m_fontIds.append(id);
    }
    // The private families, and the Windows families of the forms, render with the fonts that Linux has.
    fonts::InstallSubstitutes();
    return true;
}
