/*
 * The address of the loading function itself selects the folder that the named library is loaded
 * from.
 */
#include "pixelmap/module_folder.h"

namespace pixelmap {

modules::Library LoadBesideToolkit(const char* fileName)
{
    return modules::LoadFromFolder(modules::ModuleFolder(reinterpret_cast<const void*>(&LoadBesideToolkit)),
                                   QString::fromUtf8(fileName));
}

}  // namespace pixelmap
