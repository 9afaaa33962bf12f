// The DirectShow helpers of Rastrum: counting and removing a graph's filters, disconnecting a
// filter, finding a filter by class id, finding pins by direction, media kind or name, reading pin
// and filter information, and finding an installed compressor by its friendly name. They return
// S_OK, or E_FAIL for their own failures; every pointer handed back carries a reference for the
// caller. Names are UTF-16, at most 128 units with the terminator.
#pragma once

#include "platform/dshow/interfaces.h"
#include "platform/win/export.h"

extern "C" {

QZ_EXPORT win::HRESULT ClearGraph(dshow::IGraphBuilder* graph);
QZ_EXPORT win::HRESULT GetFilterNumber(dshow::IGraphBuilder* graph, int* count);
// The filter's name (a buffer of 128 units) and its graph (null when it belongs to none).
QZ_EXPORT win::HRESULT GetFilterInfo(dshow::IBaseFilter* filter, char16_t* name, dshow::IGraphBuilder** graph);
// Disconnects every connected pin at both ends; with `remove` nonzero also takes the filter out.
QZ_EXPORT win::HRESULT DisconnectFilter(dshow::IGraphBuilder* graph, dshow::IBaseFilter* filter, int remove);
// The first filter of the graph, in enumeration order, with that class id.
QZ_EXPORT win::HRESULT GetFilterByCLSID(dshow::IGraphBuilder* graph, win::GUID classId, dshow::IBaseFilter** filter);
// A null filter answers S_OK with 0; a filter without pins E_FAIL with 0.
QZ_EXPORT win::HRESULT GetPinNumber(dshow::IBaseFilter* filter, int* count);
// The pin named `name`; without a name the first pin of `direction` (0 input, 1 output) whose media
// kind is `mediaKind` (-1 any, 0 audio, 1 video; a pin offering both fits either).
QZ_EXPORT win::HRESULT GetPinFromFilter(dshow::IBaseFilter* filter, int direction, int mediaKind, dshow::IPin** pin,
                                        const char16_t* name);
// The pin's name (a buffer of 128 units), direction and filter; each out pointer may be null.
QZ_EXPORT win::HRESULT GetPinInfo(dshow::IPin* pin, char16_t* name, int* direction, dshow::IBaseFilter** filter);
// The moniker's display name in a task-allocator block that the caller frees.
QZ_EXPORT win::HRESULT GetMonikerName(dshow::IMoniker* moniker, char16_t** name);
QZ_EXPORT win::HRESULT GetConnectPin(dshow::IPin* pin, dshow::IPin** connected);
// An installed audio (type 0) or video (any other type) compressor whose friendly name equals
// `name` ignoring case; a name beginning with "DivX" also takes the first compressor whose friendly
// name begins with "DivX" and holds "Codec".
QZ_EXPORT win::HRESULT GetCompressorByName(int type, const char16_t* name, dshow::IBaseFilter** filter);
// 0 audio, 1 video, 2 both, -1 neither (or no media types).
QZ_EXPORT int GetPinMediaKind(dshow::IPin* pin);

}  // extern "C"
