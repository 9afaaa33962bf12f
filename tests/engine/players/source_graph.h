// A graph of the test's making with a file source and a video renderer, as Open hands them to a
// player's RenderSource.
#pragma once

#include "tests/engine/players/player_fixtures.h"

namespace playertest {

struct SourceGraph {
    explicit SourceGraph(const std::u16string& path)
        : graph(CreateInstance<IGraphBuilder>(CLSID_FilterGraph)),
          builder(CreateInstance<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2)),
          videoRenderer(CreateInstance<IBaseFilter>(CLSID_VideoRenderer))
    {
        builder->SetFiltergraph(graph.get());
        graph->AddFilter(videoRenderer.get(), u"Video Renderer");
        graph->AddSourceFilter(path.c_str(), u"file source", source.put());
    }
    // Gives the graph to a player whose graph members the test may reach.
    template <class Player>
    void GiveTo(Player& player)
    {
        player.m_graph = graph;
        player.m_videoRenderer = videoRenderer;
    }

    ComPtr<IGraphBuilder> graph;
    ComPtr<ICaptureGraphBuilder2> builder;
    ComPtr<IBaseFilter> videoRenderer;
    ComPtr<IBaseFilter> source;
};

}  // namespace playertest
