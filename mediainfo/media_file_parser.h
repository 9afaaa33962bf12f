// The base of every container parser: what a parser learns about a file is kept as numbered, typed
// properties. The handle that MFI_OpenFile returns is the parser itself, so once the file is closed the
// property store is the handle's whole content.
#pragma once

#include "mediainfo/property_ids.h"
#include "mediainfo/stream_information.h"
#include "platform/win/types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

class MfiReader;

// One stored property. For strings and binary blocks `data` holds the pointer to the owned bytes.
struct MFI_PROPERTY_VALUE {
    std::int32_t type = 0;
    std::int32_t length = 0;  // characters of a string, bytes of a binary block
    alignas(8) std::uint8_t data[16] = {};
};

class MediaFileParser {
public:
    virtual ~MediaFileParser() = default;
    MediaFileParser(const MediaFileParser&) = delete;
    MediaFileParser& operator=(const MediaFileParser&) = delete;

    // 0 when the parser recognises the data read through `in`, E_FAIL when it does not.
    // The reader is only used during the call.
    virtual win::HRESULT Parse(MfiReader& in) = 0;

    // Copies the properties into the caller's record; fields without a property keep their value.
    win::HRESULT GetFileInfo(tagSTREAM_INFORMATION* info) const;
    // E_FAIL when the id is not held; the outputs are then untouched. Null outputs are not written.
    win::HRESULT GetProperty(int id, int* type, void** data, int* size);

    // Setters: each replaces (and frees) an earlier value of the same id.
    void SetFlag(int id, bool value);
    void SetShort(int id, int value);  // low 16 bits kept
    void SetLong(int id, std::int32_t value);
    void SetDouble(int id, double value);
    void SetLongLong(int id, std::int64_t value);
    void SetString(int id, std::u16string_view text);
    void SetBinary(int id, const void* bytes, std::uint32_t length);
    void SetWaveFormat(const win::WAVEFORMATEX& format);

    const MFI_PROPERTY_VALUE* Find(int id) const;
    // The value of a flag, short, long or long-long property.
    std::optional<std::int64_t> Integer(int id) const;
    std::optional<double> Double(int id) const;
    std::u16string_view String(int id) const;

protected:
    MediaFileParser() = default;

private:
    struct Stored {
        MFI_PROPERTY_VALUE value;
        std::unique_ptr<std::uint8_t[]> owned;
    };
    MFI_PROPERTY_VALUE& Store(int id, int type);
    std::map<int, Stored> m_properties;
};

// Conversions used wherever values from a file meet fixed-width properties: saturating, never undefined.
std::int32_t ClampToInt32(std::int64_t value);
std::int32_t TruncateToInt32(double value);
