// Quietframe: removes noise from YUY2 frames in place, through the video denoise engine.
#include "frameplugins/frame_plugin.h"
#include "platform/denoise/video_denoise.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The plug-in's parameter record.
struct DenoiseParam {
    float scaleX = 1.0f;    // share of the width to denoise, from the left
    float scaleY = 1.0f;    // share of the height to denoise, from the top
    std::int32_t level = 3;  // strength in percent
};
static_assert(sizeof(DenoiseParam) == 12);

// The engine's strength for a level in percent.
constexpr std::int32_t StrengthForLevel(std::int32_t level) { return level * 256 / 100; }

// The part of a frame a scale factor covers; factors outside 0..1 are clamped, so the part never
// reaches past the frame.
int ScaledSize(int size, float scale)
{
    const float clamped = std::clamp(scale, 0.0f, 1.0f);  // NaN stays NaN and covers nothing
    return clamped >= 0.0f && clamped <= 1.0f ? int(float(size) * clamped) : 0;
}

class DenoiseProcessor {
public:
    void Start()
    {
        if (m_param) return;
        QMX_BeginBatch(0);
        QMX_DefDenoiseParam(&m_engineParam);
        m_param.emplace();
    }
    void Stop()
    {
        if (!m_param) return;
        QMX_EndBatch(0);
        m_param.reset();
    }
    void SetParams(const void* record)
    {
        m_param.emplace();
        std::memcpy(&*m_param, record, sizeof(DenoiseParam));
        const std::int32_t strength = StrengthForLevel(m_param->level);
        m_engineParam.lumaSpatial = strength;
        m_engineParam.chromaSpatial = strength;
        m_engineParam.lumaTemporal = strength;
        m_engineParam.chromaTemporal = strength;
    }
    int Process(std::uint8_t* pixels, int width, int height, int pitch)
    {
        if (!m_param) return frameplugin::kRefused;
        QMXImage image;
        image.width = ScaledSize(width, m_param->scaleX) & ~1;  // whole pixel pairs
        image.height = ScaledSize(height, m_param->scaleY);
        image.format = QMX_FORMAT_YUY2;
        image.pitch = pitch;
        image.data = pixels;
        // The engine refuses what it cannot denoise (an empty or odd-width part); the frame then
        // passes unchanged, as the host expects of a frame that has nothing to remove.
        QMX_ImageDenoise(0, &image, nullptr, QMX_OPERATION_DENOISE, &m_engineParam, &image, nullptr, nullptr);
        return frameplugin::kDone;
    }

private:
    std::optional<DenoiseParam> m_param;  // present while started
    QMXDenoiseParam m_engineParam;
};

}  // namespace

QZ_FRAME_PLUGIN_EXPORTS(DenoiseProcessor)
