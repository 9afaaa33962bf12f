// The binding of the outside renderer helper library (libRendora.so, from our own library folder)
// that adds the enhanced video renderer to a graph and drives it. Every wrapper answers E_FAIL when
// its entry is missing or a required argument is null (EvrSetNumberOfStreams: E_INVALIDARG), and
// the entry's own result otherwise.
#pragma once

#include "platform/win/global_memory.h"
#include "platform/win/types.h"

namespace dshow {
struct IGraphBuilder;
struct IBaseFilter;
}  // namespace dshow

inline constexpr const char* kEvrHelperLibrary = "libRendora.so";

// Loads the library once: 1 when its first five entries are there. A missing library is no
// failure of the engine; the entries found stay usable either way.
int BindEvrHelper();
void UnbindEvrHelper();

win::HRESULT EvrAddToGraph(dshow::IGraphBuilder* graph, const char16_t* name, dshow::IBaseFilter** renderer);
win::HRESULT EvrSetVideoPosition(dshow::IBaseFilter* renderer, const win::RECT* destination);
win::HRESULT EvrSetVideoWindow(dshow::IBaseFilter* renderer, void* window);
win::HRESULT EvrExists(dshow::IGraphBuilder* graph);
win::HRESULT EvrGetImage(dshow::IBaseFilter* renderer, win::HGLOBAL* image);
win::HRESULT EvrRepaintVideo(dshow::IBaseFilter* renderer);
win::HRESULT EvrSetAspectRatioMode(dshow::IBaseFilter* renderer, win::DWORD mode);
win::HRESULT EvrSetNumberOfStreams(dshow::IBaseFilter* renderer, win::DWORD streams);
