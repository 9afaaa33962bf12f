// The outside filters the graph player places or looks for by class id, the interfaces it calls on
// them, and how it calls them. Their operations are known only by number: operation n is the n-th
// entry of the interface (0 to 2 being IUnknown's), and its arguments are machine words (an
// integer, a pointer, or the address of a floating-point value). A filter standing in for one of
// them answers the interface id with an object that takes the calls by number.
#pragma once

#include "platform/dshow/interfaces.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace player {

using dshow::ComPtr;
using dshow::Guid;
using win::GUID;
using win::HRESULT;

struct INumberedOperations : dshow::IUnknown {
    virtual HRESULT Invoke(unsigned operation, const std::intptr_t* args, std::size_t count) = 0;
};

template <class T>
std::intptr_t OperationWord(T value)
{
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        return reinterpret_cast<std::intptr_t>(value);
    } else {
        return static_cast<std::intptr_t>(value);
    }
}

// The object's interface `iid`, or null.
ComPtr<INumberedOperations> QueryNumbered(dshow::IUnknown* object, const GUID& iid);

// Calls operation `operation` of an interface got from QueryNumbered.
template <class... Args>
HRESULT CallOperation(INumberedOperations* target, unsigned operation, Args... args)
{
    const std::intptr_t words[] = {OperationWord(args)..., 0};
    return target->Invoke(operation, words, sizeof...(Args));
}

// Queries `object` for `iid` and calls the operation: the query's failure, or the call's result.
template <class... Args>
HRESULT QueryAndCall(dshow::IUnknown* object, const GUID& iid, unsigned operation, Args... args)
{
    ComPtr<INumberedOperations> target = QueryNumbered(object, iid);
    if (!target) return win::E_NOINTERFACE;
    return CallOperation(target.get(), operation, args...);
}

namespace clsid {
inline constexpr GUID NetSourceA = Guid("393BB62B-F67C-4A25-9475-EE13D483D47E");
inline constexpr GUID NetSourceB = Guid("9BBF23B8-BDA9-4501-8381-9A7AA83E923F");
inline constexpr GUID StreamBufferSource = Guid("C9F5FE02-F851-4EB5-99EE-AD602AF1E619");
inline constexpr GUID Mp4Source = Guid("F4670DEF-0302-4F5E-BA74-843F2EC2B7C7");
inline constexpr GUID AmrSource = Guid("4C433DBA-986A-45EE-A232-7F4A9DB04C89");
inline constexpr GUID QcpSource = Guid("4C433DBA-986A-45EE-A232-7F4A9DB04C88");
inline constexpr GUID OldWindowsMediaSource = Guid("6B6D0800-9ADA-11D0-A520-00A0D10129C0");
inline constexpr GUID WmvAsfSplitter = Guid("C5C4B2C9-D6A0-4865-B947-F718BD8070B6");
inline constexpr GUID OwnRendererEvr = Guid("B649C746-C56E-4B66-BC06-2EB5DE58752D");
inline constexpr GUID OwnRendererVmr = Guid("C378AA0F-D9ED-4E4C-B5A5-B0F4498A1812");
inline constexpr GUID VideoDecoder = Guid("B793E9A8-C53E-4845-9DE9-C32326EACCAD");
inline constexpr GUID AudioTypeDecoder = Guid("E1F1A0B8-BEEE-490D-BA7C-066C40B5E2B9");
inline constexpr GUID OwnPathFilter = Guid("BB3C7B66-EA62-480E-BF2B-79A24FEACE09");
inline constexpr GUID AudioPostDecoder = Guid("1BFE85AC-1C05-457E-812A-E55D97FD25E5");
inline constexpr GUID AudioPostDecoderHd = Guid("1A89085B-B654-4ED8-8831-5AC629A05FF5");
inline constexpr GUID Deinterlace = Guid("6F07F8ED-C91F-4C9F-931F-37D108545CDB");
inline constexpr GUID DeinterlaceSettings = Guid("DBFD2065-9874-4D07-A46C-A1E11F7204C6");
inline constexpr GUID DecoderOutput = Guid("F50B3F10-19C4-11CF-AA9A-02608C9BABA2");
inline constexpr GUID VideoEffect = Guid("78A38460-0A23-4D8F-B309-B949D2ED3382");
inline constexpr GUID Snapshot = Guid("D4C5E79B-9258-434F-B709-B7B00A146B2B");
inline constexpr GUID Subtitle = Guid("51573AE2-0482-4A8B-A2CB-FB162C3A9F0F");
inline constexpr GUID SubtitleSwitch = Guid("0013B9C2-47CD-48B6-9814-FD5B952C0F7F");
inline constexpr GUID HdAudioRenderer = Guid("32852B9F-8A19-4604-A869-6FCD9CA36DB4");
inline constexpr GUID TsDemultiplexer = Guid("D5F9370B-E232-464F-BE29-A885B1249190");
inline constexpr GUID TmSplitter = Guid("AFF67995-2048-4987-B28E-BB6659B70093");
inline constexpr GUID HardwareDecoder = Guid("2DE1D17E-46B1-42A8-9AEC-E20E80D9B1A9");
inline constexpr GUID RmVideoDecoder = Guid("3C93E71B-E4CE-4454-82E6-C5CE528DAEFD");
inline constexpr GUID RmAudioDecoder = Guid("941A4793-A705-4312-8DFC-C11CA05F397E");
inline constexpr GUID RmSplitter = Guid("238D5555-5DC9-45A6-0BE2-666160C324DD");
inline constexpr GUID MpegSplitter = Guid("D5F9370B-E232-464F-BE29-A885B1248093");
inline constexpr GUID Mp4Splitter = Guid("A14CA03A-EC25-4D32-95B4-F03BA27B3D65");
inline constexpr GUID AmrDecoder = Guid("D5F9370C-E232-464F-BE29-A885B1248099");
inline constexpr GUID QcpDecoder = Guid("5250B6C4-E326-426D-A4DD-BADD7644BBDA");
inline constexpr GUID MjpegDecoder = Guid("89FC4A64-2F0D-4306-9C4A-622EA9896447");
}  // namespace clsid

namespace iid {
inline constexpr GUID NetSourceAControl = Guid("F01302AF-8280-43F0-8E4B-55EA92BE713F");
inline constexpr GUID NetSourceControl = Guid("8B670720-8AD2-4A1E-93C4-2E3D6D562D9B");
inline constexpr GUID DecoderOptions = Guid("087B5480-85FB-4228-AB1F-364731CA357D");
inline constexpr GUID OwnRenderer = Guid("962B1727-4DDE-4640-B3D2-D824E81570C0");
inline constexpr GUID OwnRendererSetup = Guid("A3D0A54F-4104-413A-9215-F7375E9BC6FA");
inline constexpr GUID OwnRendererStream = Guid("6BE0719C-CD35-4F3B-A711-A05D4F9AD935");
inline constexpr GUID OwnRendererSnapshot = Guid("940D0AA5-F14D-43EB-B898-DA5658DD83D8");
inline constexpr GUID DecoderStreamLink = Guid("73EC6598-4E82-489E-8FE1-07330228C8F9");
inline constexpr GUID AudioEffect = Guid("4B20259C-C92E-43EE-87DC-127ADA4796BC");
inline constexpr GUID Surround = Guid("05F63909-1DA5-4860-8A36-47A7C3D67254");
inline constexpr GUID VideoEffect = Guid("F5E6A06F-24E1-4DFF-A9D5-AA909257DCB8");
inline constexpr GUID ProcAmp = Guid("8EEAE080-D3D2-4619-9E2E-00637D1B7D77");
inline constexpr GUID AutoEnhance = Guid("353E3E68-11C2-49B5-B11C-6B86CF6D5C6E");
inline constexpr GUID DeinterlaceOption = Guid("6F07F8FE-C91F-4C9F-931F-37D108545CDB");
inline constexpr GUID DecoderOutputOptions = Guid("E1ECCCA3-158B-42C6-9EAF-F60ACF30893B");
inline constexpr GUID DecoderSettings = Guid("D7044DAE-E4E3-4633-89DF-39E73822CCAD");
inline constexpr GUID DeinterlaceSettings = Guid("ADD5F1E2-DF6C-4633-9B1C-C65813018717");
inline constexpr GUID SnapshotImage = Guid("19D54F48-D621-4BDA-89E8-C1F175B9298A");
inline constexpr GUID SubtitleSwitch = Guid("C6F1AE7F-AA8A-4470-9CDF-0B8A87C557F1");
inline constexpr GUID WmvRate = Guid("DFA4061F-0B58-4BB0-8DAC-9546BAA9233D");
inline constexpr GUID DemuxMode = Guid("277F16F6-DC32-4CAD-A2EC-27BE560260A2");
inline constexpr GUID DemuxStreams = Guid("277F16F6-DC32-4CAD-A2EC-27BE560270AC");
// The MPEG splitter's position interfaces (it offers one of the two) and the demultiplexer's.
inline constexpr GUID SplitterPositionA = Guid("277F16F7-DC32-4CAD-A2EC-27BE5602569E");
inline constexpr GUID SplitterPositionB = Guid("277F16F7-DC32-4CAD-A2EC-27BE560262A4");
inline constexpr GUID DemuxPosition = Guid("277F16F6-DC32-4CAD-A2EC-27BE560262A4");
// The RM audio decoder's options; its first operation switches one on or off.
inline constexpr GUID RmAudioOptions = Guid("5E6C20E5-9E91-48D4-B634-9C2BE9DD30EC");
}  // namespace iid

// The transport-stream demultiplexer's output pins map streams by PID or by stream id.
struct IMPEG2PIDMap : dshow::IUnknown {
    static constexpr GUID iid = Guid("AFB6C2A1-2C41-11D3-8A60-0000F81E0E4A");
    using BaseInterface = dshow::IUnknown;
    virtual HRESULT MapPID(unsigned long count, const unsigned long* pids, int content) = 0;
    virtual HRESULT UnmapPID(unsigned long count, const unsigned long* pids) = 0;
};
struct IMPEG2StreamIdMap : dshow::IUnknown {
    static constexpr GUID iid = Guid("D0E04C47-25B8-4369-925A-362A01D95444");
    using BaseInterface = dshow::IUnknown;
    virtual HRESULT MapStreamId(unsigned long streamId, unsigned long contentType, unsigned long substreamFilter,
                                int dataOffset) = 0;
    virtual HRESULT UnmapStreamId(unsigned long count, const unsigned long* streamIds) = 0;
};
inline constexpr int MEDIA_ELEMENTARY_STREAM = 1;
inline constexpr int MEDIA_TRANSPORT_PAYLOAD = 3;
inline constexpr unsigned long MPEG2_PROGRAM_ELEMENTARY_STREAM = 1;

}  // namespace player
