// The capture graph builder's stream rendering: one stream of a source taken through an
// intermediate filter to a sink, with the graph placing what the connections need between them.
#pragma once

#include "platform/dshow/filter_base.h"

namespace dshow {

class CaptureGraphBuilder final : public ComObject<ICaptureGraphBuilder2> {
public:
    HRESULT SetFiltergraph(IGraphBuilder* graph) override;
    HRESULT GetFiltergraph(IGraphBuilder** out) override;
    HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                         IBaseFilter* sink) override;

private:
    ~CaptureGraphBuilder() override = default;
    HRESULT ConnectToFilter(IPin* output, IBaseFilter* filter);
    HRESULT Continue(IPin* output, const GUID* type, IBaseFilter* intermediate, IBaseFilter* sink);

    ComPtr<IGraphBuilder> m_graph;
};

}  // namespace dshow
