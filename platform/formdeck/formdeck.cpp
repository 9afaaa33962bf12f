/*
 * Turns a module name and a list of UI languages into an ordered list of library paths, then makes
 * a factory from the first one that loads. Loaded builds are cached by path, and each factory
 * handed out is recorded with its build's destroy function, so it goes back to the code that made
 * it. One mutex guards both tables while factories are made and destroyed.
 */
#include "platform/formdeck/formdeck.h"

#include "forms/interfaces/form_interfaces.h"
#include "platform/modules/modules.h"
#include "platform/win/ui_languages.h"
#include "platform/win/utf16.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcFormdeck, "qz.formdeck")

namespace formdeck {

namespace {

struct Build {
    CreateUIFactoryFunction create = nullptr;
    DestroyUIFactoryFunction destroy = nullptr;
};

// Loaded builds by path, and the build of every factory handed out. Builds stay loaded.
struct Loader {
    // Held across the builds' own create and destroy calls too. It is not recursive, so a build
    // must not call back into create_UIFactory or destroy_UIFactory from them.
    QMutex mutex;
    QHash<QString, Build> builds;
    QHash<IUIFactory*, DestroyUIFactoryFunction> factories;
};

Loader& TheLoader()
{
    static Loader loader;
    return loader;
}

// match() searches anywhere in the text, so the pattern must carry its own ^ and $ to test the
// whole name.
bool IsPlainName(const QString& text, const QRegularExpression& pattern)
{
    return pattern.match(text).hasMatch();
}

// The build at `path`, loaded on first use; null when it cannot be loaded or lacks the exports.
const Build* LoadBuild(Loader& loader, const QString& path)
{
    // Only successes are cached: a path that failed is tried afresh on the next call. The pointer
    // returned leads into the hash, so use it under the lock and before another build is inserted.
    if (const auto found = loader.builds.constFind(path); found != loader.builds.cend()) return &found.value();
    if (!QFileInfo::exists(path)) return nullptr;
    const modules::Library library = modules::LoadByPath(path);
    if (!library) {
        qCDebug(lcFormdeck) << "cannot load" << path << library.error;
        return nullptr;
    }
    Build build{library.function<CreateUIFactoryFunction>(kCreateUIFactorySymbol),
                library.function<DestroyUIFactoryFunction>(kDestroyUIFactorySymbol)};
    if (!build.create || !build.destroy) {
        qCDebug(lcFormdeck) << path << "is not a forms build";
        return nullptr;
    }
    qCDebug(lcFormdeck) << "loaded" << path;
    return &loader.builds.insert(path, build).value();
}

}  // namespace

QString FormsFolder()
{
    return modules::ProgramFolder() + QStringLiteral("/forms");
}

QString BuildFileName(const QString& moduleName)
{
    static const QRegularExpression plainModule(QStringLiteral("^[A-Za-z0-9_]+$"));
    QString base = moduleName;
    // The suffix goes before the check because the pattern allows no dot: "QZCameraUI.DLL" passes
    // as "QZCameraUI", while "a.b.dll" leaves "a.b" and is refused.
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) base.chop(4);
    if (!IsPlainName(base, plainModule)) return {};
    return QStringLiteral("lib") + base + QStringLiteral(".so");
}

QStringList CandidateBuilds(const QString& formsFolder, const QString& moduleName, const QStringList& uiLanguages)
{
    // A tag names a folder: only letters, digits, "-" and "_", so it never leaves the forms folder.
    static const QRegularExpression plainTag(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]*$"));
    const QString fileName = BuildFileName(moduleName);
    if (fileName.isEmpty()) return {};
    const QDir folder(formsFolder);
    QStringList candidates;
    for (const QString& tag : uiLanguages + QStringList{QString::fromLatin1(kFallbackLanguage)}) {
        if (!IsPlainName(tag, plainTag)) continue;
        // A region without a build of its own takes its language's build ("de-DE" then "de"), then
        // the build the desktop falls back to ("zh-HK": "zh-TW").
        const QString language = tag.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
        for (const QString& folderName : QStringList{tag, language} + win::UILanguageFallbacks(tag)) {
            const QString path = folder.absoluteFilePath(folderName + QLatin1Char('/') + fileName);
            // Repeats are common: "en" is its own language, and a user's "en-US" comes back as the
            // fallback. The first position counts.
            if (!candidates.contains(path)) candidates << path;
        }
    }
    return candidates;
}

IUIFactory* create_UIFactory(const char16_t* moduleName, const QStringList& uiLanguages, const QString& formsFolder)
{
    if (!moduleName) return nullptr;
    const QString name = win::FromUtf16(moduleName);
    Loader& loader = TheLoader();
    QMutexLocker lock(&loader.mutex);
    for (const QString& path : CandidateBuilds(formsFolder, name, uiLanguages)) {
        const Build* build = LoadBuild(loader, path);
        if (!build) continue;
        IUIFactory* factory = build->create();
        if (factory) loader.factories.insert(factory, build->destroy);
        // The first build that loads ends the search, even if its create() gave null; later
        // candidates are not tried.
        return factory;
    }
    qCDebug(lcFormdeck) << "no forms build of" << name << "in" << formsFolder << "for" << uiLanguages;
    return nullptr;
}

void destroy_UIFactory(IUIFactory* factory)
{
    if (!factory) return;
    Loader& loader = TheLoader();
    QMutexLocker lock(&loader.mutex);
    // take() also removes the entry, so a second call with the same pointer finds null and does
    // nothing.
    const DestroyUIFactoryFunction destroy = loader.factories.take(factory);
    if (destroy) destroy(factory);
}

}  // namespace formdeck
