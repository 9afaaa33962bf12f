// The audio encoder bridge, loaded at run time by absolute path and called through its entry
// points by name.
#pragma once

#include "platform/mftbridge/mftbridge.h"
#include "platform/modules/modules.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace audiopress {

class EncoderLibrary {
public:
    static constexpr const char* kFileName = "libMftbridge.so";

    EncoderLibrary() = default;
    ~EncoderLibrary() { unload(); }
    EncoderLibrary(const EncoderLibrary&) = delete;
    EncoderLibrary& operator=(const EncoderLibrary&) = delete;

    // Loads the bridge from the first folder that holds it, and proves that it makes an encoder;
    // false (nothing loaded) when no folder serves.
    bool load(const QStringList& folders);
    void unload();
    bool loaded() const { return m_create != nullptr; }

    mftbridge::EncoderHandle create() const { return m_create(mftbridge::kAacEncoder); }
    void destroy(mftbridge::EncoderHandle encoder) const { m_delete(encoder); }
    int setParameters(mftbridge::EncoderHandle encoder, const mftbridge::EncoderParams& params,
                      const mftbridge::OutputCallback& callback) const
    {
        return m_setParameters(encoder, &params, &callback);
    }
    int encode(mftbridge::EncoderHandle encoder, const mftbridge::PcmFrame& frame) const { return m_encode(encoder, &frame); }
    // The decoder configuration an encoder of these settings writes; none when it refuses them.
    std::optional<std::vector<std::uint8_t>> decoderConfig(const mftbridge::EncoderParams& params) const;

private:
    bool bind(const modules::Library& library);

    modules::Library m_library;
    decltype(&msmft_encoder_create) m_create = nullptr;
    decltype(&msmft_encoder_delete) m_delete = nullptr;
    decltype(&msmft_encoder_set_parameters) m_setParameters = nullptr;
    decltype(&msmft_encoder_encode) m_encode = nullptr;
    decltype(&msmft_encoder_end) m_end = nullptr;
    decltype(&msmft_encoder_get_config) m_getConfig = nullptr;
};

}  // namespace audiopress
