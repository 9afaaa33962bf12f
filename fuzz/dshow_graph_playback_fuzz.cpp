// The graph layer on outside input: a file of the fuzzer's bytes rendered into a graph as a player
// renders a file (file source, demultiplexer, decoders), into the video renderer without a window
// and the silent audio renderer, and played to its end without a reference clock, as fast as the
// renderers take the samples. Every input must end the graph (complete or abort) or fail to render
// within the limit: a graph that still runs then is a hang, reported as a crash.
#include "fuzz/support/memory_file.h"
#include "platform/dshow/filter_graph.h"
#include "platform/dshow/registry.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace dshow;

// Far more than a few KB of media take without a clock, well inside the fuzzer's own timeout.
constexpr long kLongestPlayMs = 5000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);  // damaged input makes FFmpeg talk a lot
    // The sound goes nowhere: the silent renderer takes the place of the sound device's.
    FilterRegistry& registry = FilterRegistry::instance();
    FilterClass silent = *registry.find(CLSID_NullAudioRenderer);
    silent.clsid = CLSID_DSoundRender;
    silent.name = QStringLiteral("Audio Renderer");
    silent.merit = MERIT_PREFERRED;
    registry.add(silent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzsupport::MemoryFile file;
    const std::u16string& path = file.Hold(data, size);
    const ComPtr<IGraphBuilder> graph = CreateInstance<IGraphBuilder>(CLSID_FilterGraph);
    graph.as<IMediaFilter>()->SetSyncSource(nullptr);
    if (Failed(graph->RenderFile(path.c_str(), nullptr))) return 0;
    const ComPtr<IMediaControl> control = graph.as<IMediaControl>();
    if (Succeeded(control->Run())) {
        long code = 0;
        if (graph.as<IMediaEvent>()->WaitForCompletion(kLongestPlayMs, &code) != S_OK) {
            std::fprintf(stderr, "the graph neither ended nor failed within %ld ms\n", kLongestPlayMs);
            std::abort();
        }
    }
    control->Stop();
    return 0;
}
