#include "pixelmap/ombr_binding.h"
#include "pixelmap/module_folder.h"

namespace pixelmap {
namespace {

// Binds on construction: the function-local static below makes the first use, from any number of
// threads at once, bind exactly once and every caller see the finished table.
class Binding {
public:
    Binding() { bind(); }
    ~Binding() { library.close(); }

    const OmbrLibrary* bound() const { return table.OmbrFree ? &table : nullptr; }

private:
    void bind()
    {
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
