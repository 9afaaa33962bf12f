// Our own analysis of MPEG program, transport and elementary streams: the first megabyte is scanned
// for the first video stream's sequence header and the first audio stream's format, and the duration is
// estimated from the time codes or time stamps near the end of the file.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class MediaFileParser;
class MfiReader;

// Fills `out` with what the scan of the stream read through `in` finds; 0 when it recognises the data.
win::HRESULT ScanMpegStream(MediaFileParser& out, MfiReader& in);

// The transport packet size (188, 192, 204 or 208) at which 0x47 repeats eleven times in `data`.
std::optional<int> FindTransportPacketSize(const std::uint8_t* data, std::size_t size);
// Whether a transport stream of that packet size carries ATSC tables or this system's marker packet.
bool CarriesAtscTables(const std::uint8_t* data, std::size_t size, int packetSize);
