// The outside filters put in front of the MPEG demultiplexer for ISDB recordings, and how they get
// the engine's ISDB key.
#pragma once

#include "engine/player/outside_filters.h"

#include <string>

namespace player {

// The origin of a recording, told by the identifier in its first packet.
enum class IsdbMarker { None, TunerDevice, IsdbSource, IsdbDecoder, OwnDemux, OwnDemuxAlt };

// The marker of the file at `path`; None when its first 188 bytes cannot be read.
IsdbMarker ReadIsdbMarker(const std::u16string& path);

}  // namespace player

namespace player::isdb {

// The demultiplexer's option interface (ISplitterParameters): option 1 before connection, option 14
// for the recordings it decodes itself.
inline constexpr win::DWORD kOptionBeforeConnection = 1;
inline constexpr win::DWORD kOptionOwnDecoding = 14;

inline constexpr GUID SourceClsid = Guid("93F9388E-D1E9-4648-9E00-8413B38E1B51");
inline constexpr GUID DecoderClsid = Guid("A206AE94-5AC0-4917-855D-0F30E0D6FD7A");
inline constexpr GUID TunerCategory = Guid("71985F48-1CA1-11D3-9CC8-00C04F7971E0");
inline constexpr GUID TunerPropertySet = Guid("9E1781E1-9CB1-4407-BBCE-5426C8D00A4B");
inline constexpr win::DWORD kTunerKeyProperty = 9;
inline constexpr GUID DemuxAttach = Guid("277F16F6-DC32-4CAD-A2EC-27BE560259A1");
inline constexpr GUID SourceEntries = Guid("D1FAA1F0-FEA2-4DBA-85A9-254B04BE286D");
inline constexpr GUID SourceKey = Guid("64EE37F6-18B7-405B-AE4D-D80B4A79631F");

// The size of one entry that the ISDB source hands out, and how many it is asked for.
inline constexpr std::size_t kSourceEntrySize = 16;
inline constexpr std::uint32_t kSourceEntries = 10;

// Attaches an outside filter to the demultiplexer.
HRESULT AttachToDemux(dshow::IBaseFilter* demux, dshow::IBaseFilter* filter);
// The first tuner device whose key property can be set, added to `graph`; null when there is none.
ComPtr<dshow::IBaseFilter> AddTunerDevice(dshow::IGraphBuilder* graph);
// Hands the second and third key values to a tuner device; both must be 16 bytes long.
HRESULT SetTunerKey(dshow::IBaseFilter* device);
// Hands the ISDB source the engine's key, asking it for its entries first when the key has no
// first value.
void HandKeyToSource(dshow::IBaseFilter* source);

}  // namespace player::isdb
