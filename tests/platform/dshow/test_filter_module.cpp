// A filter module for the tests: one pass-through filter that registers itself.
#include "platform/dshow/filter_module.h"
#include "platform/dshow/transform_filter.h"
#include "platform/win/export.h"

#include <cstring>

namespace {

using namespace dshow;

constexpr CLSID kCopyFilter = Guid("14F96BBB-98C4-4FE1-8E0D-14830A6054ED");

// The output type must equal the input type, which lets Transform copy the bytes without
// converting them.
class CopyFilter final : public TransformFilter {
public:
    explicit CopyFilter(const CLSID& clsid) : TransformFilter(clsid, QStringLiteral("Input"), QStringLiteral("Output")) {}
    HRESULT CheckInputType(const MediaType& type) override { return type.majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT CheckTransform(const MediaType& input, const MediaType& output) override
    {
        return input == output ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Offers one output type, the one the input is connected with; a position other than 0 ends
    // the enumeration.
    HRESULT GetMediaType(int position, MediaType* type) override
    {
        if (position != 0) return VFW_S_NO_MORE_ITEMS;
        *type = m_input.currentType();
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        request->cBuffers = 2;
        // A type that states a sample size of 0 still gets a buffer of one byte, so no empty
        // buffer is requested.
        request->cbBuffer = LONG(std::max<ULONG>(m_input.currentType().lSampleSize, 1));
        ALLOCATOR_PROPERTIES actual;
        return allocator->SetProperties(request, &actual);
    }
    HRESULT Transform(IMediaSample* input, IMediaSample* output) override
    {
        BYTE* from = nullptr;
        BYTE* to = nullptr;
        input->GetPointer(&from);
        output->GetPointer(&to);
        // The shorter of the two lengths keeps the copy inside both buffers; input beyond the
        // output's size is cut off, and the output then states the length really copied.
        const LONG length = std::min(input->GetActualDataLength(), output->GetSize());
        std::memcpy(to, from, std::size_t(length));
        return output->SetActualDataLength(length);
    }

private:
    // Stops while the object is still a CopyFilter: once the base destructor runs, virtual calls
    // no longer reach the overrides above.
    ~CopyFilter() override { Stop(); }
};

ComPtr<IBaseFilter> MakeCopyFilter(const CLSID& clsid)
{
    return ComPtr<IBaseFilter>(new CopyFilter(clsid));
}

// The three exports below share this table, so the class that is registered is also the one that
// can be created. MERIT_DO_NOT_USE keeps the graph builder from picking the filter by itself.
const FilterModuleEntry kClasses[] = {{{kCopyFilter, QStringLiteral("Test Copy Filter"), MERIT_DO_NOT_USE, {}, {CLSID_VideoCompressorCategory}}, &MakeCopyFilter}};

}  // namespace

extern "C" QZ_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out)
{
    return ModuleGetClassObject(kClasses, clsid, iid, out);
}

extern "C" QZ_EXPORT HRESULT DllRegisterServer()
{
    return ModuleRegisterServer(kClasses, reinterpret_cast<const void*>(&DllRegisterServer));
}

extern "C" QZ_EXPORT HRESULT DllUnregisterServer()
{
    return ModuleUnregisterServer(kClasses);
}
