// Stand-in for the outside forms loader: hands out forms factories of the forms plug-in build of the
// user's UI language. The builds live beside the program, one folder per UI language tag:
// "<program folder>/forms/<tag>/lib<module>.so" (for example "forms/en-US/libQZCameraUI.so").
// A build is loaded once, by absolute path, and never unloaded.
#pragma once

#include <QString>
#include <QStringList>

class IUIFactory;

namespace formdeck {

// The language whose build is used when none of the user's languages has one.
inline constexpr char kFallbackLanguage[] = "en-US";

// "<program folder>/forms".
QString FormsFolder();

// The file of a module's build: "QZCameraUI.dll" and "QZCameraUI" give "libQZCameraUI.so". Empty for a
// name that is not a plain module name.
QString BuildFileName(const QString& moduleName);

// The builds to try, in order: for each usable tag of `uiLanguages` (tags that are not plain language
// tags are skipped) its own build, its language's ("de-DE", then "de") and the desktop's fallback
// for it ("zh-HK": "zh-TW"); then the fallback language's.
QStringList CandidateBuilds(const QString& formsFolder, const QString& moduleName, const QStringList& uiLanguages);

// A new factory of the first candidate build that exists and loads, null when none does. `uiLanguages`
// is the user's ordered UI-language list.
IUIFactory* create_UIFactory(const char16_t* moduleName, const QStringList& uiLanguages,
                             const QString& formsFolder = FormsFolder());

// Hands a factory back to the build that made it; null and unknown factories are ignored.
void destroy_UIFactory(IUIFactory* factory);

}  // namespace formdeck
