/*
 * Keeps one process-wide folder choice and loads libraries from it. The folder is looked up anew
 * at each load, so a change affects later loads and leaves libraries already loaded alone.
 */
#include "capture/outside_libraries.h"

#include "capture/capture_log.h"

namespace capture {
namespace {
QString& chosenFolder()
{
    static QString folder;
    return folder;
}
}  // namespace

QString OutsideLibraryFolder()
{
    return chosenFolder().isEmpty() ? modules::LibraryFolder() : chosenFolder();
}

void SetOutsideLibraryFolder(const QString& folder)
{
    chosenFolder() = folder;
}

modules::Library LoadOutsideLibrary(const char* fileName)
{
    modules::Library library = modules::LoadFromFolder(OutsideLibraryFolder(), QString::fromUtf8(fileName));
    // A failed load is only logged; the caller gets a library that tests false.
    if (!library) qCDebug(lcCapture) << "cannot load" << fileName << ":" << library.error;
    return library;
}

}  // namespace capture
