// An output pin that offers one media type and asks for four buffers of a fixed size: the pin of a
// source that pushes samples of its own.
#pragma once

#include "platform/dshow/filter_base.h"

namespace dshow {

class FixedTypeOutputPin final : public OutputPin {
public:
    FixedTypeOutputPin(BaseFilter* filter, const QString& name, MediaType type, LONG bufferBytes)
        : OutputPin(filter, name), m_type(std::move(type)), m_bufferBytes(bufferBytes)
    {
    }
    HRESULT CheckMediaType(const MediaType& type) override { return type == m_type ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT GetMediaType(int position, MediaType* type) override
    {
        if (position != 0) return VFW_S_NO_MORE_ITEMS;
        *type = m_type;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        request->cBuffers = 4;
        request->cbBuffer = m_bufferBytes;
        ALLOCATOR_PROPERTIES actual;
        return allocator->SetProperties(request, &actual);
    }

private:
    const MediaType m_type;
    const LONG m_bufferBytes;
};

}  // namespace dshow
