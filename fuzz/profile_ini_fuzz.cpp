/*
 * Parses the input as an INI file, then asks for every key of every listed section as an integer.
 */
#include "platform/win/profile_ini.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto ini = win::ProfileIni::fromBytes(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    for (const QString& s : ini.sections())
        for (const QString& k : ini.keys(s)) (void)ini.integer(s, k, 0);
    return 0;
}
