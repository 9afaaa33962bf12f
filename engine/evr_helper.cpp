/*
 * Loads a helper library, keeps the addresses of its entries in one global table, and forwards
 * each wrapper through a template that turns the stored address back into a function.
 * BindEvrHelper has to run first: before it, and again after UnbindEvrHelper, the table is empty
 * and the wrappers answer their failure code. The table has no lock, so binding and unbinding must
 * not overlap with calls.
 */
#include "engine/evr_helper.h"

#include "platform/modules/modules.h"

namespace {

// These values index both the name list and the bound addresses, so the order must match
// kEntryNames, and the required entries must stay in front.
enum EvrEntry {
    AddToGraph,
    SetVideoPosition,
    SetVideoWindow,
    Exists,
    GetImage,
    RepaintVideo,
    SetAspectRatioMode,
    SetNumberOfStreams,
    GetNumberOfStreams,
    kEntryCount
};

constexpr const char* kEntryNames[kEntryCount] = {
    "MEVR_AddEVRToGraph", "MEVR_SetVideoPosition", "MEVR_SetVideoWindow",     "MEVR_ExistEVR",
    "MEVR_GetImage",      "MEVR_RepaintVideo",     "MEVR_SetAspectRatioMode", "MEVR_SetNumberOfStreams",
    "MEVR_GetNumberOfStreams",
};
// The entries that must be there for the binding to count as complete.
constexpr int kRequiredEntries = 5;

struct Binding {
    modules::Library library;
    void* entries[kEntryCount] = {};
};

Binding g_binding;

// Calls entry E as a function of Args when it is bound, else answers `missing`.
template <EvrEntry E, typename... Args>
win::HRESULT call(win::HRESULT missing, Args... args)
{
    using Fn = win::HRESULT (*)(Args...);
    // The function type is deduced from the arguments, so each wrapper must pass exactly the
    // parameter types the library's entry takes; the compiler cannot check this against the
    // library.
    const auto entry = reinterpret_cast<Fn>(g_binding.entries[E]);
    return entry ? entry(args...) : missing;
}

}  // namespace

int BindEvrHelper()
{
    if (g_binding.library) return 1;
    g_binding.library = modules::LoadOurLibrary(QString::fromLatin1(kEvrHelperLibrary));
    if (!g_binding.library) return 0;
    int found = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        g_binding.entries[i] = g_binding.library.resolve(kEntryNames[i]);
        // Only the first five are counted: a missing MEVR_RepaintVideo does not lower the result
        // and just makes its own wrapper fail.
        if (i < kRequiredEntries && g_binding.entries[i]) ++found;
    }
    return found == kRequiredEntries ? 1 : 0;
}

void UnbindEvrHelper()
{
    g_binding.library.close();
    // The reset drops the addresses along with the closed library, so later calls find null
    // entries, and it lets the next BindEvrHelper load afresh.
    g_binding = Binding{};
}

win::HRESULT EvrAddToGraph(dshow::IGraphBuilder* graph, const char16_t* name, dshow::IBaseFilter** renderer)
{
    if (!graph || !name) return win::E_FAIL;
    // renderer is not tested here, so a null one reaches the entry as it is.
    return call<AddToGraph>(win::E_FAIL, graph, name, renderer);
}

win::HRESULT EvrSetVideoPosition(dshow::IBaseFilter* renderer, const win::RECT* destination)
{
    return renderer ? call<SetVideoPosition>(win::E_FAIL, renderer, destination) : win::E_FAIL;
}

win::HRESULT EvrSetVideoWindow(dshow::IBaseFilter* renderer, void* window)
{
    return renderer ? call<SetVideoWindow>(win::E_FAIL, renderer, window) : win::E_FAIL;
}

win::HRESULT EvrExists(dshow::IGraphBuilder* graph)
{
    return graph ? call<Exists>(win::E_FAIL, graph) : win::E_FAIL;
}

win::HRESULT EvrGetImage(dshow::IBaseFilter* renderer, win::HGLOBAL* image)
{
    return renderer && image ? call<GetImage>(win::E_FAIL, renderer, image) : win::E_FAIL;
}

win::HRESULT EvrRepaintVideo(dshow::IBaseFilter* renderer)
{
    return renderer ? call<RepaintVideo>(win::E_FAIL, renderer) : win::E_FAIL;
}

win::HRESULT EvrSetAspectRatioMode(dshow::IBaseFilter* renderer, win::DWORD mode)
{
    return renderer ? call<SetAspectRatioMode>(win::E_FAIL, renderer, mode) : win::E_FAIL;
}

win::HRESULT EvrSetNumberOfStreams(dshow::IBaseFilter* renderer, win::DWORD streams)
{
    return renderer ? call<SetNumberOfStreams>(win::E_INVALIDARG, renderer, streams) : win::E_INVALIDARG;
}
