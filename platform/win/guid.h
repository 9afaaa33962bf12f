// GUID with the braced text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win {

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    // Parses the braced form (braces optional, hex digits in any case). Nothing else is accepted.
    static std::optional<GUID> parse(std::string_view text);
    // A new random (version 4) GUID.
    static GUID create();

    // The braced form in upper case, as the platform writes it.
    std::string toString() const;
    bool isNull() const;

    friend bool operator==(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16);

using CLSID = GUID;
using IID = GUID;

}  // namespace win
