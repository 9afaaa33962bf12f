/*
 * Turns launcher-entry data into XML files by way of the document functions, with both exported
 * calls ending in the same write helper. One converts its UTF-16 arguments and writes to the path
 * it is given. The other loads a document from the library's own folder, has it rewritten in
 * memory and saves it under the user's data folder. Callers get no result: a failure is at most
 * logged at debug level.
 */
#include "appentry/modscribe.h"

#include "appentry/app_entry_document.h"
#include "platform/modules/modules.h"
#include "platform/win/utf16.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcModscribe, "qz.modscribe")

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCDebug(lcModscribe) << "cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

QString libraryFolder()
{
    // The address of a function in this library tells the lookup which module is meant. The slash
    // is added because file names are appended directly.
    return modules::ModuleFolder(reinterpret_cast<const void*>(&saveDataA)) + '/';
}

QString defaultSettingsFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without this test an unknown data location would yield a path starting at the file system
    // root.
    if (data.isEmpty()) return {};
    return data + QStringLiteral("/Olvenstad/Tessel/Home/DefaultAppSettings/");
}

}  // namespace

void saveDataW(const char16_t* xmlPath, const char16_t* name, const char16_t* target, const char16_t* description,
               const char16_t* thumbnail, const char16_t* apptype, const char16_t* bkcolor, const char16_t* caps,
               const char16_t* addToLaunchBar)
{
    const QString path = win::FromUtf16(xmlPath);
    if (path.isEmpty()) return;
    // Must follow the attribute order that ItemDocument writes.
    const std::array<QString, 8> values = {win::FromUtf16(name),      win::FromUtf16(target),
                                           win::FromUtf16(description), win::FromUtf16(thumbnail),
                                           win::FromUtf16(apptype),   win::FromUtf16(bkcolor),
                                           win::FromUtf16(caps),      win::FromUtf16(addToLaunchBar)};
    writeFile(path, appentry::ItemDocument(values));
}

void saveDataA(const char*, const char*, const char*, const char*, const char*, const char*, const char*, const char*,
               const char*)
{
    const QString folder = libraryFolder();
    if (folder.size() > appentry::kMaxPath) {
        qCDebug(lcModscribe) << "library folder too long:" << folder;
        return;
    }
    QFile source(folder + QStringLiteral("Register.xml"));
    QDomDocument doc;
    if (!source.open(QIODevice::ReadOnly) || !doc.setContent(&source)) {
        qCDebug(lcModscribe) << "cannot load" << source.fileName();
        return;
    }
    const auto fileName = appentry::RewriteRegistration(doc, folder);
    const QString outFolder = defaultSettingsFolder();
    if (outFolder.isEmpty() || !QDir().mkpath(outFolder)) {
        qCDebug(lcModscribe) << "cannot create the default-settings folder" << outFolder;
        return;
    }
    // Tested only after mkpath, so an unusable document still leaves the output folder created.
    if (!fileName) {
        qCDebug(lcModscribe) << "Register.xml holds no usable entry; nothing saved";
        return;
    }
    const QString outPath = outFolder + *fileName;
    // Counts folder and file name together: 259 UTF-16 units pass, 260 are refused.
    if (outPath.size() > appentry::kMaxPath) {
        qCDebug(lcModscribe) << "output path too long:" << outPath;
        return;
    }
    writeFile(outPath, doc.toByteArray(2));
}
