/*
 * Helpers with C linkage for inspecting and editing a DirectShow filter graph: counting, finding,
 * disconnecting and removing filters, describing and choosing pins, and creating a compressor by
 * its name. Most walk a COM enumerator one item at a time, with ComPtr holding the references
 * taken on the way. Interfaces handed to the caller carry a reference that the caller must
 * release. Many failures are folded into E_FAIL, so the original error code is lost.
 */
#include "pixelmap/graph_utilities.h"

#include "platform/dshow/device_enumerator.h"
#include "platform/dshow/filter_base.h"
#include "platform/dshow/registry.h"
#include "platform/win/utf16.h"

using namespace dshow;

namespace {

void EmptyName(char16_t* name)
{
    if (name) name[0] = u'\0';
}

bool IsDivX(const QString& text)
{
    return text.left(4).compare(QLatin1String("DivX"), Qt::CaseInsensitive) == 0;
}

}  // namespace

extern "C" {

// The count is written only after a full walk; on failure the caller's value stays as it was.
HRESULT GetFilterNumber(IGraphBuilder* graph, int* count)
{
    if (!graph || !count) return E_FAIL;
    ComPtr<IEnumFilters> filters;
    if (Failed(graph->EnumFilters(filters.put())) || !filters) return E_FAIL;
    int n = 0;
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, filter.put(), nullptr) == S_OK) ++n;
    *count = n;
    return S_OK;
}

HRESULT ClearGraph(IGraphBuilder* graph)
{
    if (!graph) return E_FAIL;
    int count = 0;
    if (Failed(GetFilterNumber(graph, &count)) && count < 1) return E_FAIL;
    // Removing a filter changes the graph and puts a running enumerator out of step, so each pass
    // opens a new one and takes the first filter left. The count taken beforehand bounds the loop
    // even if a removal fails.
    for (int i = 0; i < count; ++i) {
        ComPtr<IEnumFilters> filters;
        ComPtr<IBaseFilter> first;
        if (Succeeded(graph->EnumFilters(filters.put())) && filters->Next(1, first.put(), nullptr) == S_OK)
            graph->RemoveFilter(first.get());
    }
    return S_OK;
}

HRESULT GetFilterInfo(IBaseFilter* filter, char16_t* name, IGraphBuilder** graph)
{
    if (!name || !graph) return E_FAIL;
    if (!filter) {
        EmptyName(name);
        return E_FAIL;
    }
    FILTER_INFO info;
    if (Failed(filter->QueryFilterInfo(&info))) return E_FAIL;
    // QueryFilterInfo returns the graph with a reference added; adopting it ensures the release on
    // return. The pointer is null for a filter that is in no graph, and the caller then gets a
    // null graph with S_OK.
    const ComPtr<IFilterGraph> owner = ComPtr<IFilterGraph>::adopt(info.pGraph);
    win::CopyToFieldCut(name, kMaxFilterName, win::FromUtf16Field(info.achName, kMaxFilterName));
    *graph = nullptr;
    if (owner) owner->QueryInterface(IGraphBuilder::iid, reinterpret_cast<void**>(graph));
    return S_OK;
}

HRESULT DisconnectFilter(IGraphBuilder* graph, IBaseFilter* filter, int remove)
{
    if (!graph || !filter) return E_FAIL;
    for (const ComPtr<IPin>& pin : PinsOf(filter)) {
        ComPtr<IPin> other;
        if (Failed(pin->ConnectedTo(other.put())) || !other) continue;
        // Disconnect acts on one pin only, so both ends are called. Either branch disconnects the
        // input pin first, whichever side of the connection belongs to this filter.
        if (DirectionOf(pin.get()) == PINDIR_INPUT) {
            graph->Disconnect(pin.get());
            graph->Disconnect(other.get());
        } else {
            graph->Disconnect(other.get());
            graph->Disconnect(pin.get());
        }
    }
    if (remove) graph->RemoveFilter(filter);
    return S_OK;
}

// Returns the first filter of that class in enumeration order. When none matches, the output
// pointer is not written.
HRESULT GetFilterByCLSID(IGraphBuilder* graph, win::GUID classId, IBaseFilter** filter)
{
    if (!graph || !filter) return E_FAIL;
    ComPtr<IEnumFilters> filters;
    if (Failed(graph->EnumFilters(filters.put())) || !filters) return E_FAIL;
    ComPtr<IBaseFilter> each;
    while (filters->Next(1, each.put(), nullptr) == S_OK) {
        if (ClassIdOf(each.get()) == classId) {
            *filter = each.detach();
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT GetPinNumber(IBaseFilter* filter, int* count)
{
    if (!count) return E_FAIL;
    *count = 0;
    ComPtr<IEnumPins> pins;
    if (!filter || Failed(filter->EnumPins(pins.put())) || !pins) return S_OK;
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.put(), nullptr) == S_OK) ++*count;
    return *count > 0 ? S_OK : E_FAIL;
}

// Sums up the major types the pin offers: 0 for audio, 1 for video, 2 for both, and -1 for neither
// or when the types can't be listed. GetPinFromFilter compares its mediaKind with these values.
int GetPinMediaKind(IPin* pin)
{
    ComPtr<IEnumMediaTypes> types;
    if (!pin || Failed(pin->EnumMediaTypes(types.put())) || !types) return -1;
    bool video = false;
    bool audio = false;
    MediaType type;
    while (types->Next(1, &type, nullptr) == S_OK) {
        video = video || type.majortype == MEDIATYPE_Video;
        audio = audio || type.majortype == MEDIATYPE_Audio;
    }
    if (video && audio) return 2;
    if (video) return 1;
    return audio ? 0 : -1;
}

HRESULT GetPinFromFilter(IBaseFilter* filter, int direction, int mediaKind, IPin** pin, const char16_t* name)
{
    if (!pin) return E_FAIL;
    *pin = nullptr;
    if (!filter) return E_FAIL;
    // A name decides alone: direction and mediaKind are not checked for a pin found this way.
    if (name) return Succeeded(filter->FindPin(name, pin)) ? S_OK : E_FAIL;
    ComPtr<IEnumPins> pins;
    if (Failed(filter->EnumPins(pins.put())) || !pins) return E_FAIL;
    ComPtr<IPin> each;
    while (pins->Next(1, each.put(), nullptr) == S_OK) {
        if (DirectionOf(each.get()) != PIN_DIRECTION(direction)) continue;
        const int kind = mediaKind == -1 ? -1 : GetPinMediaKind(each.get());
        // A mediaKind of -1 accepts any pin of the right direction. A pin offering both kinds also
        // satisfies a request for audio or video: asking for 1 accepts kinds 1 and 2, while asking
        // for 2 accepts only 2.
        if (mediaKind == -1 || kind == mediaKind || kind == 2) {
            *pin = each.detach();
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT GetPinInfo(IPin* pin, char16_t* name, int* direction, IBaseFilter** filter)
{
    if (!pin) {
        EmptyName(name);
        return E_FAIL;
    }
    PIN_INFO info;
    if (Failed(pin->QueryPinInfo(&info))) return E_FAIL;
    // The info arrives with a reference on the owning filter. Adopting it releases that one here,
    // and copyTo gives the caller a separate one if asked for.
    const ComPtr<IBaseFilter> owner = ComPtr<IBaseFilter>::adopt(info.pFilter);
    if (name) win::CopyToFieldCut(name, kMaxFilterName, win::FromUtf16Field(info.achName, kMaxFilterName));
    if (direction) *direction = info.dir;
    if (filter) owner.copyTo(filter);
    return S_OK;
}

HRESULT GetMonikerName(IMoniker* moniker, char16_t** name)
{
    if (!moniker || !name) return E_FAIL;
    ComPtr<IBindCtx> context;
    CreateBindCtx(0, context.put());
    // A name the moniker could not give is reported, not handed out as success.
    return Succeeded(moniker->GetDisplayName(context.get(), nullptr, name)) ? S_OK : E_FAIL;
}

HRESULT GetConnectPin(IPin* pin, IPin** connected)
{
    if (!pin || !connected) return E_FAIL;
    return Succeeded(pin->ConnectedTo(connected)) ? S_OK : E_FAIL;
}

HRESULT GetCompressorByName(int type, const char16_t* name, IBaseFilter** filter)
{
    if (!name || !name[0] || !filter) return E_FAIL;
    *filter = nullptr;
    const ComPtr<ICreateDevEnum> devices = CreateInstance<ICreateDevEnum>(CLSID_SystemDeviceEnum);
    if (!devices) return E_FAIL;
    ComPtr<IEnumMoniker> monikers;
    const GUID category = type == 0 ? CLSID_AudioCompressorCategory : CLSID_VideoCompressorCategory;
    // An empty category answers S_FALSE with no enumerator, which counts as success in COM, hence
    // the test against S_OK itself.
    if (devices->CreateClassEnumerator(category, monikers.put(), 0) != S_OK || !monikers) return E_FAIL;
    monikers->Reset();
    const QString wanted = win::FromUtf16(name);
    ComPtr<IMoniker> moniker;
    while (monikers->Next(1, moniker.put(), nullptr) == S_OK) {
        ComPtr<IPropertyBag> properties;
        if (Failed(moniker->BindToStorage(nullptr, nullptr, IPropertyBag::iid, properties.putVoid()))) continue;
        std::u16string friendly;
        properties->Read(u"FriendlyName", &friendly);
        const QString text = QString::fromStdU16String(friendly);
        const bool same = text.compare(wanted, Qt::CaseInsensitive) == 0;
        // DivX names need not match in full: if both begin with "DivX" in any case, a device name
        // containing "Codec" is accepted. Asking for "DivX 5" can thus find "DivX Pro Codec".
        const bool divx = IsDivX(wanted) && IsDivX(text) && text.contains(QLatin1String("Codec"), Qt::CaseSensitive);
        if (same || divx) {
            // The first match ends the search. If it can't be bound, the output stays null and the
            // result is E_FAIL, with no later candidate tried.
            moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, reinterpret_cast<void**>(filter));
            break;
        }
    }
    return *filter ? S_OK : E_FAIL;
}

}  // extern "C"
