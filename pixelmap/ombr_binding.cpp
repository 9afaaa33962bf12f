#include "pixelmap/ombr_binding.h"
#include "pixelmap/module_folder.h"

namespace pixelmap {
namespace {

class Binding {
public:
    ~Binding() { library.close(); }

    const OmbrLibrary* bound()
    {
        if (!tried) bind();
        return table.OmbrFree ? &table : nullptr;
    }

private:
    void bind()
    {
        tried = true;
        library = LoadBesideToolkit(framevat::kLibraryFileName);
        if (!library) return;
        OmbrLibrary found;
#define OMBR_BIND_ENTRY(name)                                                        \
        found.name = library.resolve(#name);                                           \
        if (!found.name) {                                                           \
            library.close();                                                         \
            return;                                                                  \
        }
        FRAMEVAT_ENTRIES(OMBR_BIND_ENTRY)
#undef OMBR_BIND_ENTRY
        table = found;
    }

    bool tried = false;
    modules::Library library;
    OmbrLibrary table;
};

}  // namespace

const OmbrLibrary* BoundOmbrLibrary()
{
    static Binding binding;
    return binding.bound();
}

}  // namespace pixelmap
