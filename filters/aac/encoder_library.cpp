/*
 * Finds a usable encoder bridge among the given folders and binds its entry points. load tries the
 * folders in order and keeps the first library that passes bind; decoderConfig then uses that
 * library to ask a short-lived encoder for its configuration bytes. A non-null m_create is the
 * sign of a loaded library, and the calls that make or use encoders depend on it.
 */
#include "filters/aac/encoder_library.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEncoderLibrary, "qz.audiopress")

namespace audiopress {

bool EncoderLibrary::load(const QStringList& folders)
{
    // Encoders made by the old library must be destroyed before this, as destroy goes through the
    // pointers that bind replaces.
    unload();
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        modules::Library library = modules::LoadFromFolder(folder, QString::fromLatin1(kFileName));
        if (!library) continue;
        if (bind(library)) {
            m_library = library;
            return true;
        }
        qCDebug(lcEncoderLibrary) << "the encoder bridge in" << folder << "makes no encoder";
        library.close();
    }
    qCDebug(lcEncoderLibrary) << "no encoder bridge in" << folders;
    return false;
}

bool EncoderLibrary::bind(const modules::Library& library)
{
    m_create = library.function<decltype(m_create)>("msmft_encoder_create");
    m_delete = library.function<decltype(m_delete)>("msmft_encoder_delete");
    m_setParameters = library.function<decltype(m_setParameters)>("msmft_encoder_set_parameters");
    m_encode = library.function<decltype(m_encode)>("msmft_encoder_encode");
    m_end = library.function<decltype(m_end)>("msmft_encoder_end");
    m_getConfig = library.function<decltype(m_getConfig)>("msmft_encoder_get_config");
    bool usable = m_create && m_delete && m_setParameters && m_encode && m_end && m_getConfig;
    // A probe encoder proves the library can encode at all.
    if (usable) {
        const mftbridge::EncoderHandle probe = m_create(mftbridge::kAacEncoder);
        usable = probe != 0;
        if (probe) m_delete(probe);
    }
    // loaded() looks only at m_create, so clearing it marks the whole set as unusable even when
    // the other pointers were found.
    if (!usable) m_create = nullptr;
    return usable;
}

void EncoderLibrary::unload()
{
    m_create = nullptr;
    m_library.close();
}

std::optional<std::vector<std::uint8_t>> EncoderLibrary::decoderConfig(const mftbridge::EncoderParams& params) const
{
    if (!loaded()) return std::nullopt;
    const mftbridge::EncoderHandle encoder = create();
    if (!encoder) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> config;
    if (setParameters(encoder, params, mftbridge::OutputCallback{}) == mftbridge::kOk) {
        std::vector<std::uint8_t> bytes(256);
        const int length = m_getConfig(encoder, bytes.data(), int(bytes.size()));
        if (length >= 0) {
            // The buffer shrinks to the reported length; a length of zero still gives a value, an
            // empty one, unlike a refusal.
            bytes.resize(std::size_t(length));
            config = std::move(bytes);
        }
    }
    destroy(encoder);
    return config;
}

}  // namespace audiopress
