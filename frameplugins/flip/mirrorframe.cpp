// Mirrorframe: turns YUY2 frames upside down and mirrors them left to right, in place.
#include "frameplugins/flip/yuy2_mirror.h"
#include "frameplugins/frame_plugin.h"

#include <cstring>
#include <optional>

namespace {

// The plug-in's parameter record.
struct FlipParam {
    std::int32_t mirror = 1;  // nonzero: mirror left to right
    std::int32_t flip = 1;    // nonzero: turn upside down
};
static_assert(sizeof(FlipParam) == 8);

class FlipProcessor {
public:
    void Start()
    {
        if (!m_param) m_param.emplace();
    }
    void Stop() { m_param.reset(); }
    void SetParams(const void* record)
    {
        m_param.emplace();
        std::memcpy(&*m_param, record, sizeof(FlipParam));
    }
    int Process(std::uint8_t* pixels, int width, int height, int pitch)
    {
        if (!m_param) return frameplugin::kRefused;
        if (m_param->flip) mirrorframe::FlipRows(pixels, pitch, height);
        if (m_param->mirror)
            for (int y = 0; y < height; ++y) mirrorframe::MirrorRow(pixels + std::ptrdiff_t(y) * pitch, width);
        return frameplugin::kDone;
    }

private:
    std::optional<FlipParam> m_param;  // present while started
};

}  // namespace

QZ_FRAME_PLUGIN_EXPORTS(FlipProcessor)
