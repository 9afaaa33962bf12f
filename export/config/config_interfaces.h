// The configuration interfaces of the encoder, multiplexer and writer filters that the saving
// engine sets up by class id, and the layouts of the parameter blocks they carry. The interfaces'
// identifiers and the values passed are the documented ones; the blocks' layouts beyond the fields
// named are this system's own.
#pragma once

#include "platform/dshow/com.h"
#include "platform/dshow/interfaces.h"
#include "platform/dshow/media.h"
#include "platform/mediasink/media_sink.h"

#include <cstdint>

namespace encodrix::config {

using dshow::BYTE;
using dshow::DWORD;
using dshow::Guid;
using dshow::HRESULT;
using dshow::IUnknown;
using dshow::LONG;

// Class ids.
inline constexpr dshow::CLSID CLSID_VelMpegWriter = Guid("33AF5288-DC7B-40B3-AF6B-D5E15E9E72C7");
inline constexpr dshow::CLSID CLSID_VelMpeg2Writer = Guid("33AF5288-DC7B-40B3-AF6B-D5E15E9E72D7");
inline constexpr dshow::CLSID CLSID_VelMpegWriterFallback = Guid("33AF5288-DC7B-40B3-AF6B-D5E15E9E72B7");
inline constexpr dshow::CLSID CLSID_VelAviWriter = Guid("33AF5286-DC7B-40B3-AF66-D5E15E9E72B0");
inline constexpr dshow::CLSID CLSID_VelEncoderPro = Guid("E33700C3-9849-4C08-B12B-4BD0226E33F1");
inline constexpr dshow::CLSID CLSID_VelMp4Encoder = Guid("5423F2D7-5EB5-464A-A7D1-38E0A40E61BD");
inline constexpr dshow::CLSID CLSID_VelH264Encoder = Guid("97367A86-5E40-4C8A-B91A-9BF1F0FB4907");
inline constexpr dshow::CLSID CLSID_VelH263Encoder = Guid("A1BD9984-D8CF-4EB1-945E-21FC760CCEFB");
inline constexpr dshow::CLSID CLSID_VelMp4Mux = Guid("DF03AA96-1265-441E-BA8A-2A4F482AA672");
inline constexpr dshow::CLSID CLSID_VelMp3Encoder = Guid("92052197-EC55-4226-A11B-15DB61BEC05D");
inline constexpr dshow::CLSID CLSID_MsMp3Encoder = Guid("3A19F5A8-3311-41D6-8C8F-8C0877A00C34");

// The media type of an AVI stream that a file sink is given.
inline constexpr dshow::GUID MEDIASUBTYPE_Avi = Guid("E436EB88-524F-11CE-9F53-0020AF0BA770");

// The file a sink filter writes (the platform's file-sink interface).
struct IFileSinkFilter : IUnknown {
    static constexpr dshow::IID iid = Guid("A2104830-7C70-11CF-8BCE-00AA00A3F1A6");
    using BaseInterface = IUnknown;
    virtual HRESULT SetFileName(const char16_t* name, const dshow::MediaType* type) = 0;
    // The name in a block of CoTaskMemAlloc that the caller frees; type may be null.
    virtual HRESULT GetCurFile(char16_t** name, dshow::MediaType* type) = 0;
};

// --- the MPEG writer -------------------------------------------------------------------------------

inline constexpr LONG kMpegBlockBytes = 188;

struct IVelMpegParams : IUnknown {
    static constexpr dshow::IID iid = Guid("E1ECCCA1-158B-42C6-9EAF-F60ACF30893B");
    using BaseInterface = IUnknown;
    // *bytes: in, the room at `block`; out, the bytes of the filter's block copied.
    virtual HRESULT GetParameterBlock(BYTE* block, LONG* bytes) = 0;
    virtual HRESULT SetParameterBlock(const BYTE* block, LONG bytes) = 0;
    virtual HRESULT SetStreams(LONG video, LONG audio) = 0;
};

struct IVelMpegMuxMode : IUnknown {
    static constexpr dshow::IID iid = Guid("E1ECCCA2-158B-42C6-9EAF-F60ACF30893B");
    using BaseInterface = IUnknown;
    virtual HRESULT SetMuxMode(LONG mode) = 0;
};

struct IVelMpegFlags : IUnknown {
    static constexpr dshow::IID iid = Guid("55A2C6D5-00BF-4C2B-AC1C-837AE3437337");
    using BaseInterface = IUnknown;
    virtual HRESULT SetFlag(LONG flag, LONG value) = 0;
};

// --- the AVI writer --------------------------------------------------------------------------------

struct IVelAviWriter : IUnknown {
    static constexpr dshow::IID iid = Guid("ACD5F1E2-DF6C-4639-9B1C-C55813018710");
    using BaseInterface = IUnknown;
    virtual HRESULT SetIndexMode(LONG mode) = 0;  // 0, 1 or 2
};

// --- the video encoders ----------------------------------------------------------------------------

// The block of the professional MPEG-4 and H.264 encoders and of the plain H.264 encoder. The kind
// says which: 6 MPEG-4, 7 H.264. Sizes: 1432 (MPEG-4), 1504 (H.264), 1184 (plain H.264).
struct VelEncoderBlock {
    std::uint32_t version = 256;
    std::uint32_t size = 0;
    std::uint32_t kind = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitRateKbps = 0;
    std::int32_t aspectX = 0;
    std::int32_t aspectY = 0;
    double frameRate = 0;
    std::int32_t gop = 0;
    std::int32_t maxBitRateKbps = 0;
    std::int32_t profile = 0;  // MPEG-4: 1, 2 or 3 (0 none); H.264: 66 Baseline, 77 Main
    std::int32_t level = 0;    // H.264: ten times the level (20, 40, 41, 10)
    std::int32_t mode = 0;     // H.264: 4098 or 4099 for the two broadcast forms, else 0
};
inline constexpr std::uint32_t kMpeg4BlockKind = 6;
inline constexpr std::uint32_t kH264BlockKind = 7;
inline constexpr LONG kMpeg4ProBlockBytes = 1432;
inline constexpr LONG kH264ProBlockBytes = 1504;
inline constexpr LONG kH264BlockBytes = 1184;

struct IVelEncoderParams : IUnknown {
    static constexpr dshow::IID iid = Guid("5B64102C-0CB7-47E6-8EB1-8EF806CCCB3D");
    using BaseInterface = IUnknown;
    // The block of `bytes` bytes, which the caller has prepared with its version, size and kind.
    virtual HRESULT GetParameters(BYTE* block, LONG bytes) = 0;
    virtual HRESULT SetParameters(const BYTE* block, LONG bytes) = 0;
    // The four-character code stored for the stream, with its option value.
    virtual HRESULT SetCodecTag(DWORD fourcc, LONG value) = 0;
};

// The plain MPEG-4 encoder's 68-byte block.
struct VelMp4Block {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frameRate = 0;
    std::int32_t gop = 0;
    std::int32_t bitRate = 0;       // kbps x 1024; 0: by the quality class
    std::int32_t qualityClass = 0;  // 0 low, 1 middle, 2 high
    std::int32_t profile = 0;
    std::int32_t reserved[10] = {};
};
static_assert(sizeof(VelMp4Block) == 68);

struct IVelMp4EncoderParams : IUnknown {
    static constexpr dshow::IID iid = Guid("DCB63192-8E16-46AF-ABD6-238C0800CC35");
    using BaseInterface = IUnknown;
    virtual HRESULT GetParameters(BYTE* block, LONG bytes) = 0;
    virtual HRESULT SetParameters(const BYTE* block, LONG bytes) = 0;
    virtual HRESULT SetEncoderOptions(LONG options) = 0;
};

struct IVelH263Params : IUnknown {
    static constexpr dshow::IID iid = Guid("E1ECCCA0-158B-42C6-9EAF-F60ACF30893B");
    using BaseInterface = IUnknown;
    // bitRate in kbps x 1024; 0: by the quality class (0 low, 1 middle, 2 high).
    virtual HRESULT SetParameters(LONG frameRate, LONG bitRate, LONG qualityClass) = 0;
};

// --- the MP4 multiplexer ---------------------------------------------------------------------------

// The 520-byte stream description.
struct VelMuxInfo {
    std::int32_t videoKbps = 0;
    std::int32_t audioKbps = 0;
    char16_t videoCompressor[128] = {};
    char16_t audioCompressor[128] = {};
};
static_assert(sizeof(VelMuxInfo) == 520);

struct IVelMuxInfo : IUnknown {
    static constexpr dshow::IID iid = Guid("ADD5F1E2-DF6C-4633-9B1C-C65813018810");
    using BaseInterface = IUnknown;
    virtual HRESULT SetStreamInfo(const BYTE* block, LONG bytes) = 0;
};

struct IVelMuxMode : IUnknown {
    static constexpr dshow::IID iid = Guid("782B4AFC-26D2-4D60-855D-D62032527D39");
    using BaseInterface = IUnknown;
    virtual HRESULT SetMode(LONG mode, LONG value) = 0;
};

struct IVelMuxVideoKind : IUnknown {
    static constexpr dshow::IID iid = Guid("24B9AE51-3CE4-4D06-8D0C-82DEEEC4D487");
    using BaseInterface = IUnknown;
    virtual HRESULT SetVideoKind(LONG kind) = 0;
};

struct IVelMuxVideoInfo : IUnknown {
    static constexpr dshow::IID iid = Guid("20765B2A-05F4-4094-A115-EB8AEE7E1E4F");
    using BaseInterface = IUnknown;
    virtual HRESULT SetVideoInfo(double frameRate, LONG aspectX, LONG aspectY) = 0;
};

struct IVelMuxBrand : IUnknown {
    static constexpr dshow::IID iid = Guid("31BAFECF-EAB6-45E1-941B-AC5C8C50208F");
    using BaseInterface = IUnknown;
    // Four-character codes as their text ("mp42"); `compatible` holds `count` of them.
    virtual HRESULT SetBrand(const char* major, const char* const* compatible, LONG count) = 0;
    virtual HRESULT SetUserText(const char16_t* text) = 0;
};

// --- the MP3 encoders ------------------------------------------------------------------------------

struct IVelMp3Params : IUnknown {
    static constexpr dshow::IID iid = Guid("A19EF736-3784-465C-8C0E-D3095FA23B49");
    using BaseInterface = IUnknown;
    virtual HRESULT UseDefaults() = 0;
    // mode (0 stereo, 3 mono), sample rate, bit rate kbps, then the encoder's tuning values.
    virtual HRESULT SetParameters(const LONG* values, LONG count) = 0;
};

struct IMsMp3Params : IUnknown {
    static constexpr dshow::IID iid = Guid("364BAD26-D7C1-4B3B-BD8A-DECF7603C9BF");
    using BaseInterface = IUnknown;
    virtual HRESULT SetParameters(LONG sampleRate, LONG bitRateKbps, LONG channels, LONG flag) = 0;
};

// --- what the saving engine's writers read back ------------------------------------------------------

// A configured filter's track as FFmpeg encodes it: the filter's configuration is applied over a
// track format that the writer prepared from the setting (size, rate, quality).
struct IEncoderTrack : IUnknown {
    static constexpr dshow::IID iid = Guid("8C1E6F52-2B4D-4E37-9A0E-5D7C3B9F1A64");
    using BaseInterface = IUnknown;
    virtual HRESULT ApplyVideo(mediasink::VideoFormat* format) = 0;
    virtual HRESULT ApplyAudio(mediasink::AudioFormat* format) = 0;
};

}  // namespace encodrix::config
