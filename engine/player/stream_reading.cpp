// Reading back what the rendered graph will really play into the stream information: codec names
// from the source's offered types and the decoders' inputs, durations, picture size, frame rate,
// aspect and the audio format from the decoders' outputs.
#include "engine/player/graph_player.h"
#include "engine/player/play_flags.h"

#include "engine/engine_helpers.h"
#include "platform/dshow/media.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace player {

using namespace dshow;

namespace {


// These two are tested only as a pair in NoteCodecNames, where a match names both the audio and
// the video codec. The subtype also has its own row in kCodecNames.
const GUID kOtherMajor = Guid("18056900-C406-11D0-A520-000000000000");
const GUID kOtherSubtype = Guid("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
const GUID kMpeg2Pes = Guid("E06D8020-DB46-11CF-B4D1-00805F6CBBEA");
const GUID kMpeg1Streams = Guid("E436EB82-524F-11CE-9F53-0020AF0BA770");   // MEDIATYPE / format of MPEG-1 systems
const GUID kFormatMpegVideo = Guid("05589F82-C356-11CE-BF01-00AA0055595A");
const GUID kFormatMpeg2Video = Guid("E06D80E3-DB46-11CF-B4D1-00805F6CBBEA");
const GUID kFormatDvInfo = Guid("05589F84-C356-11CE-BF01-00AA0055595A");
const GUID kFormatMpegStreams = Guid("05589F83-C356-11CE-BF01-00AA0055595A");

// Decides whether a video subtype is an uncompressed picture. FindDecoders uses it both ways: a
// decoder's input must not be raw, its output must be. `outputSide` admits IMC3 for outputs only,
// so on an input IMC3 counts as compressed.
bool IsRawVideoSubtype(const GUID& subtype, bool outputSide)
{
    static const GUID raw[] = {
        MEDIASUBTYPE_RGB8, MEDIASUBTYPE_RGB555, MEDIASUBTYPE_RGB565, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32,
        MEDIASUBTYPE_ARGB32, MEDIASUBTYPE_YV12, MEDIASUBTYPE_NV12, MEDIASUBTYPE_YUY2, MEDIASUBTYPE_YUYV,
        FourCCSubtype(MakeFourCC('Y', 'V', 'Y', 'U')), FourCCSubtype(MakeFourCC('V', 'Y', 'U', 'Y')),
        MEDIASUBTYPE_UYVY, MEDIASUBTYPE_I420, MEDIASUBTYPE_IYUV,
        Guid("EE27417F-5E28-4E65-BEEA-1D26B508ADC9"), Guid("5CD11EE4-DAC9-4449-A017-440B36C0DE3D"),
        Guid("70174349-D888-408A-BB1D-9E18075E5A5A")};
    if (std::find(std::begin(raw), std::end(raw), subtype) != std::end(raw)) return true;
    if (outputSide && subtype == FourCCSubtype(MakeFourCC('I', 'M', 'C', '3'))) return true;
    // The DirectX VA subtypes {1B81BExx-A0C7-11D3-B984-00C04F2E73C5}.
    GUID dxva = Guid("1B81BE00-A0C7-11D3-B984-00C04F2E73C5");
    // Data1 is checked without its low byte, then copied into the template so that the full
    // comparison tests the other GUID fields. 1B81BE68 with the matching tail passes and is
    // accepted through 0x68, while 1B81BE60 passes both comparisons but is not in the list below
    // and is refused.
    if ((subtype.Data1 & 0xFFFFFF00u) != dxva.Data1) return false;
    dxva.Data1 = subtype.Data1;
    if (subtype != dxva) return false;
    const std::uint32_t low = subtype.Data1 & 0xFF;
    return low == 0x80 || low == 0x81 || (low >= 0x90 && low <= 0x93) || (low >= 0x09 && low <= 0x0D) ||
           low == 0x68 || (low >= 0xA0 && low <= 0xA3);
}

bool IsCompressedAudioInput(const MediaType& type)
{
    // A byte stream, interleaved data or an unset major type does not say what it carries, so it
    // counts as compressed here and in IsCompressedVideoInput. FindDecoders then depends on the
    // output side to tell what the filter does.
    if (type.majortype == MEDIATYPE_Stream || type.majortype == MEDIATYPE_Interleaved || type.majortype == GUID_NULL) {
        return true;
    }
    // The major type need not be audio: a wave format under another one, such as MPEG-2 PES, also
    // counts as compressed. Only the pair of audio and PCM is ruled out.
    if (!type.waveFormat()) return false;
    return !(type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_PCM);
}

bool IsDecodedAudioOutput(const MediaType& type)
{
    return type.subtype == MEDIASUBTYPE_PCM || type.subtype == MEDIASUBTYPE_MPEG2_AUDIO ||
           type.subtype == MEDIASUBTYPE_IEEE_FLOAT;
}

bool IsCompressedVideoInput(const MediaType& type)
{
    if (type.majortype == MEDIATYPE_Stream || type.majortype == MEDIATYPE_Interleaved || type.majortype == GUID_NULL) {
        return true;
    }
    // The two general formats carry raw pictures as well as compressed ones, so the subtype has to
    // decide. The MPEG and DV formats below are accepted whatever their subtype.
    if ((type.formattype == FORMAT_VideoInfo || type.formattype == FORMAT_VideoInfo2) &&
        !IsRawVideoSubtype(type.subtype, false)) {
        return true;
    }
    return type.formattype == kFormatMpegVideo || type.formattype == kFormatMpeg2Video ||
           type.formattype == kFormatMpegStreams || type.formattype == kFormatDvInfo;
}

// The connection type of each connected pin of one direction.
template <class Visit>
void ForEachConnection(IBaseFilter* filter, PIN_DIRECTION wanted, Visit visit)
{
    ComPtr<IEnumPins> pins;
    if (!filter || Failed(filter->EnumPins(pins.put()))) return;
    for (ComPtr<IPin> pin; pins->Next(1, pin.put(), nullptr) == S_OK;) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        pin->QueryDirection(&direction);
        MediaType type;
        // An unconnected pin has no connection type and fails this test, so pins that are merely
        // offered never reach `visit`.
        if (direction == wanted && pin->ConnectionMediaType(&type) == S_OK) visit(type);
    }
}

}  // namespace

// --- codec names ----------------------------------------------------------------------------------

namespace {

struct CodecName {
    GUID subtype;
    const char16_t* name;
};

// A wave format tag sits in the first field of the same base GUID that FourCC codes use, so one
// helper serves both: tag 0x0055 gives 00000055-0000-0010-8000-00AA00389B71.
constexpr GUID Wave(std::uint32_t tag) { return FourCCSubtype(tag); }
// The array length of 5 is four characters and the closing zero, so a literal of any other length
// does not compile.
constexpr GUID Four(const char (&code)[5]) { return FourCCSubtype(MakeFourCC(code[0], code[1], code[2], code[3])); }

// Searched from the top, and the first equal subtype wins. FourCC codes compare by exact bytes,
// which is why mp4v and MP4V have a row each; a new code that occurs in both cases needs two rows
// as well.
const CodecName kCodecNames[] = {
    {Four("mp4v"), u"Veltrane-MPG4"},
    {Four("MP4V"), u"Veltrane-MPG4"},
    {Guid("AA5E0666-2F56-48DA-9E30-4F43270A00B1"), u"Veltrane-H263"},
    {Guid("5B64102C-0CB7-47E6-8EB1-8EF806CCCB3C"), u"Veltrane-H264"},
    {Guid("8D2D71CB-243F-45E3-B2D8-5FD7967EC09B"), u"H264"},
    {Guid("6F29D2AD-E130-45AA-B42F-F623AD354A90"), u"H264"},
    {Four("H264"), u"H264"},
    {MEDIASUBTYPE_MPEG1Payload, u"MPEG1 Video"},
    {MEDIASUBTYPE_MPEG2_VIDEO, u"MPEG2 Video"},
    {Four("MP43"), u"Window Media MP43"},
    {Four("MP4S"), u"Window Media MP4S"},
    {Four("WMV1"), u"Window Media WMV1"},
    {Four("WMV2"), u"Window Media WMV2"},
    {Four("WMV3"), u"Window Media WMV3"},
    {Guid("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B"), u"Window Media Video"},
    {Four("XVID"), u"XVID MPEG-4"},
    {Four("DIV3"), u"Divx3 MPEG-4"},
    {Four("DX50"), u"Divx5 MPEG-4"},
    {Four("DIVX"), u"Divx MPEG-4"},
    {Guid("629B40AD-AD74-4EF4-A985-F0C8D92E5ECA"), u"VC-1"},
    {Four("FLV1"), u"H263"},
    {Guid("355F75DE-4B10-4FB1-A6AF-F0ED3C1F7F57"), u"AVS"},
    {Four("WVC1"), u"VC-1"},
    {Wave(0x0001), u"PCM Audio"},
    {Wave(0x0011), u"ADPCM"},
    {Wave(0x0050), u"MPEG1 Audio"},
    {Wave(0x0055), u"MPEG Layer-3"},
    {Guid("E06D802C-DB46-11CF-B4D1-00805F6CBBEA"), u"DOLBY_AC3"},  // Dolby AC-3 on DVD
    {Wave(0x2000), u"DOLBY_AC3"},
    {Guid("E06D8032-DB46-11CF-B4D1-00805F6CBBEA"), u"LPCM"},  // DVD LPCM
    {Guid("AA5E0668-2F56-48DA-9E30-4F43270A00B1"), u"Veltrane-AMR"},
    {Wave(0x00FF), u"Veltrane-AAC"},
    {Guid("9E3C696A-EC5B-4EF6-AFD4-F5331CCB673A"), u"Veltrane-QCELP"},
    {Wave(0x0162), u"Window Media Audio V9"},
    {Wave(0x0161), u"Window Media Audio V8"},
    {Wave(0x0130), u"Window Media ACELPnet"},
    {Guid("697AD091-7F64-43CC-86B0-5D190A372E2E"), u"LPCM"},
    {Guid("71CFA727-37E4-404A-AEC0-34842532EFF7"), u"Dolby DD+"},
    {Guid("4288B843-610B-4E15-A53B-43007FCFF614"), u"Dolby TrueHD"},
    {Wave(0x2001), u"DTS"},
    {Guid("AD08B891-EA90-40DC-93EE-73C7C46192E3"), u"DTS"},
    {Guid("F6498F57-B399-4A43-A6FA-F694AD42B9BE"), u"DTS HD"},
    {Guid("92EDC6BE-3968-45D0-ADA0-55B27A45EC0C"), u"DTS HD LBR"},
    {Guid("0E862B31-1466-4EFD-91F9-3D993D3C0452"), u"HDDVD LPCM"},
};

// `text` must have room for 128 characters: at most 127 are copied and the closing zero is always
// written, so a longer name is cut.
void SetName(char16_t* text, const char16_t* name)
{
    std::size_t i = 0;
    for (; name[i] && i + 1 < 128; ++i) text[i] = name[i];
    text[i] = 0;
}

}  // namespace

int CGraphPlayer::CodecNameForSubtype(const GUID* subtype, char16_t* text)
{
    if (!subtype || !text) return 0;
    for (const CodecName& entry : kCodecNames) {
        if (entry.subtype == *subtype) {
            SetName(text, entry.name);
            return 1;
        }
    }
    // An unknown subtype only fills an empty name. If a pin offers H264 and then something
    // unlisted, the name stays H264; in the reverse order "Unknown Codec" is replaced by H264. The
    // caller's text must therefore be zero-terminated before the call. The result is 0 only for a
    // null argument.
    if (!text[0]) SetName(text, u"Unknown Codec");
    return 1;
}

// --- the source's offered streams -----------------------------------------------------------------

void CGraphPlayer::ReadSourceStreams()
{
    // An empty class id means that no splitter was recorded. ReadRenderedStreams covers that case
    // by taking the names from the decoders' inputs.
    if (m_sourceClsid == GUID{}) return;
    ComPtr<IBaseFilter> source = FindFilter(m_sourceClsid);
    if (!source) return;
    ComPtr<IEnumPins> pins;
    if (Succeeded(source->EnumPins(pins.put()))) {
        for (ComPtr<IPin> pin; pins->Next(1, pin.put(), nullptr) == S_OK;) {
            PIN_DIRECTION direction = PINDIR_INPUT;
            ComPtr<IEnumMediaTypes> types;
            pin->QueryDirection(&direction);
            if (direction != PINDIR_OUTPUT || Failed(pin->EnumMediaTypes(types.put()))) continue;
            // Each offered type is noted, so when a pin or several pins offer more than one listed
            // subtype, the last one stays.
            for (MediaType type; types->Next(1, &type, nullptr) == S_OK;) NoteCodecNames(type);
        }
    }
    // These fixed names replace what the pins gave, so this has to stay after the loop. Media type
    // 3 gets only the audio name, 258 both.
    if (m_sourceClsid == clsid::WmvAsfSplitter) {
        if (m_info.mediaType == 3 || m_info.mediaType == 258) SetName(m_info.audioCodec, u"Windows Media Audio Decoder");
        if (m_info.mediaType == 258) SetName(m_info.videoCodec, u"Windows Media Video Decoder");
    }
}

// --- the rendered streams -------------------------------------------------------------------------

HRESULT CGraphPlayer::ReadRenderedStreams()
{
    // Runs on a built graph: the durations come from its seeking interface, the formats from its
    // connected decoders. kCannotRender at the end means that neither stream has a duration.
    if (!m_seeking || !m_graph) return E_FAIL;
    const int type = m_info.mediaType;
    const bool graphDuration = (m_playFlags & kFlagTakeGraphDuration) || type == 768;
    if (graphDuration) {
        std::int64_t duration = 0;
        m_seeking->GetDuration(&duration);
        // The graph counts in units of 100 nanoseconds, so 50,000,000 becomes 5000 milliseconds.
        // The variable starts at 0, so a call that fails without writing leaves a duration of
        // zero.
        m_duration = std::uint32_t(duration / kUnitsPerMillisecond);
        m_rangeEnd = m_duration;
        if (m_audioFound) m_info.audioDuration = std::int32_t(m_duration);
        if (m_videoFound) m_info.videoDuration = std::int32_t(m_duration);
    }
    static const int kReadTypes[] = {768, 266, 268, 267, 257, 269, 270, 1025, 272, 262, 769, 274};
    const int subtype = m_info.subType;
    // Other media types keep the size, formats and names they already have. Type 264 qualifies
    // only with one of the four subtypes.
    const bool read = std::find(std::begin(kReadTypes), std::end(kReadTypes), type) != std::end(kReadTypes) ||
                      (type == 264 && (subtype == 200 || subtype == 201 || subtype == 203 || subtype == 204));
    if (read) {
        // Provisional: it goes back to 0 below once a connected video decoder is found, which can
        // happen when the flags are taken from the decoders.
        if (m_audioFound && !m_videoFound) m_info.noVideo = 1;
        ComPtr<IBaseFilter> audio;
        ComPtr<IBaseFilter> video;
        FindDecoders(audio.put(), video.put());
        // With no recorded source the decoders themselves are the evidence for the streams, so
        // they set the flags and supply the codec names.
        if (m_sourceClsid == GUID{}) {
            if (audio) {
                m_audioFound = true;
                ReadInputCodecNames(audio.get());
            }
            if (video) {
                m_videoFound = true;
                ReadInputCodecNames(video.get());
            }
        }
        if (m_audioFound && audio) {
            // Set again because m_audioFound may have become true only a few lines above, after
            // the first assignment was skipped. The video branch does the same.
            if (graphDuration) m_info.audioDuration = std::int32_t(m_duration);
            ReadOutputFormats(audio.get());
        }
        if (m_videoFound && video) {
            if (graphDuration) m_info.videoDuration = std::int32_t(m_duration);
            ReadOutputFormats(video.get());
            m_info.noVideo = 0;
        } else {
            // Without a connected video decoder the picture counts as absent even if the source
            // offers one. Clearing the duration leaves the final check to the audio: with no audio
            // duration either, the answer is kCannotRender.
            m_info.videoDuration = 0;
            m_info.width = 0;
            m_info.height = 0;
        }
    }
    if (m_info.audioDuration == 0 && m_info.videoDuration == 0) return kCannotRender;
    return S_OK;
}

// Finds the first filter, in the graph's order, with a compressed input and a decoded output of
// the wanted kind. Both ends must be connected, so an unused decoder is passed over, and so is a
// renderer, which has no output. A splitter fed by a byte stream that puts out PCM qualifies as
// the audio decoder, which still gives ReadOutputFormats the right format. One filter may fill
// both results, and either argument may be null.
void CGraphPlayer::FindDecoders(IBaseFilter** audio, IBaseFilter** video)
{
    if (audio) *audio = nullptr;
    if (video) *video = nullptr;
    ComPtr<IEnumFilters> filters;
    if (!m_graph || Failed(m_graph->EnumFilters(filters.put()))) return;
    for (ComPtr<IBaseFilter> filter; filters->Next(1, filter.put(), nullptr) == S_OK;) {
        bool audioIn = false;
        bool audioOut = false;
        bool videoIn = false;
        bool videoOut = false;
        ForEachConnection(filter.get(), PINDIR_INPUT, [&](const MediaType& type) {
            audioIn = audioIn || IsCompressedAudioInput(type);
            videoIn = videoIn || IsCompressedVideoInput(type);
        });
        ForEachConnection(filter.get(), PINDIR_OUTPUT, [&](const MediaType& type) {
            audioOut = audioOut || IsDecodedAudioOutput(type);
            videoOut = videoOut || (type.majortype == MEDIATYPE_Video && IsRawVideoSubtype(type.subtype, true));
        });
        // The copy takes a reference of its own and detach hands it to the caller, who must
        // release it; the loop variable goes on owning its separate one.
        if (audio && !*audio && audioIn && audioOut) *audio = ComPtr<IBaseFilter>(filter).detach();
        if (video && !*video && videoIn && videoOut) *video = ComPtr<IBaseFilter>(filter).detach();
    }
}

int CGraphPlayer::ReadInputCodecNames(IBaseFilter* filter)
{
    ComPtr<IEnumPins> pins;
    // This enumerator only tests that the pins can be listed, since ForEachConnection opens its
    // own. The result is therefore 1 even when no input is connected.
    if (!filter || Failed(filter->EnumPins(pins.put()))) return 0;
    ForEachConnection(filter, PINDIR_INPUT, [&](const MediaType& type) { NoteCodecNames(type); });
    return 1;
}

void CGraphPlayer::NoteCodecNames(const MediaType& type)
{
    const bool both = type.majortype == kOtherMajor && type.subtype == kOtherSubtype;
    // PES packets can carry video too, so that major type counts as audio only together with a
    // wave format.
    if (type.majortype == MEDIATYPE_Audio || (type.majortype == kMpeg2Pes && type.waveFormat()) || both) {
        CodecNameForSubtype(&type.subtype, m_info.audioCodec);
    }
    if (both) CodecNameForSubtype(&type.subtype, m_info.videoCodec);
    if (type.majortype == MEDIATYPE_Video || type.formattype == FORMAT_VideoInfo2) {
        CodecNameForSubtype(&type.subtype, m_info.videoCodec);
        // Noting names also changes the stream information: after an MPEG-1 payload type, any
        // later reader of the subtype sees 100.
        if (type.subtype == MEDIASUBTYPE_MPEG1Payload) m_info.subType = 100;
    }
}

namespace {

// Width, height and frame rate from a video-info bitmap header; 1088 lines are 1080 unless the
// source rectangle itself is 1088 high.
void ReadPictureSize(tagSTREAM_INFORMATION& info, const win::BITMAPINFOHEADER& header, const win::RECT& source,
                     REFERENCE_TIME frameTime)
{
    // A negative height marks a top-down bitmap, hence the absolute value. MPEG video is coded in
    // blocks of 16 lines, so 1080 lines are stored as 68 blocks, or 1088. A frame time of 400,000
    // units gives 25 frames per second; zero or less keeps the earlier rate and avoids a division
    // by zero.
    info.width = std::int16_t(header.biWidth);
    int height = std::abs(header.biHeight);
    if (height == 1088 && source.height() != 1088) height = 1080;
    info.height = std::int16_t(height);
    if (frameTime > 0) info.frameRate = 10000000.0 / double(frameTime);
}

}  // namespace

// Copies the formats of the filter's connected outputs into the stream information and answers 1
// when at least one was recognised. With several outputs of the same kind, later ones overwrite
// size and wave format.
int CGraphPlayer::ReadOutputFormats(IBaseFilter* filter)
{
    if (!filter) return 0;
    int found = 0;
    ForEachConnection(filter, PINDIR_OUTPUT, [&](const MediaType& type) {
        // 18 bytes are the fixed part of the wave format. Shorter blocks are refused, and of
        // longer ones the extension is not copied, whatever the size field says.
        if (type.formattype == FORMAT_WaveFormatEx && type.cbFormat() >= 18) {
            std::memcpy(&m_info.waveFormat, type.pbFormat(), 18);
            // Zero bits per sample is replaced by 16, so that sizes computed from this field do
            // not come out as zero.
            if (m_info.waveFormat.wBitsPerSample == 0) m_info.waveFormat.wBitsPerSample = 16;
            found = 1;
        } else if (const VIDEOINFOHEADER* header = type.videoInfo()) {
            ReadPictureSize(m_info, header->bmiHeader, header->rcSource, header->AvgTimePerFrame);
            const std::int32_t xPels = header->bmiHeader.biXPelsPerMeter;
            const std::int32_t yPels = header->bmiHeader.biYPelsPerMeter;
            // Unequal densities mean pixels that are not square. The shown width is the pixel
            // width divided by xPels and the height likewise by yPels, so the ratio is width *
            // yPels to height * xPels. For 720x576 with densities 45 and 64 that is 46080 to
            // 25920, which reduces to 16:9. Equal or missing densities leave the aspect as it was.
            if (xPels != 0 && yPels != 0 && xPels != yPels) {
                std::uint32_t x = std::uint32_t(std::int64_t(yPels) * header->bmiHeader.biWidth);
                std::uint32_t y = std::uint32_t(std::int64_t(xPels) * std::abs(header->bmiHeader.biHeight));
                ReduceRatio(&x, &y);
                m_info.aspectX = std::int32_t(x);
                m_info.aspectY = std::int32_t(y);
            }
            found = 1;
        } else if (const VIDEOINFOHEADER2* header2 = type.videoInfo2()) {
            ReadPictureSize(m_info, header2->bmiHeader, header2->rcSource, header2->AvgTimePerFrame);
            // This format states the picture aspect directly, but it only fills a gap: a ratio
            // already known from elsewhere is kept.
            if (m_info.aspectX == 0 && m_info.aspectY == 0) {
                m_info.aspectX = std::int32_t(header2->dwPictAspectRatioX);
                m_info.aspectY = std::int32_t(header2->dwPictAspectRatioY);
            }
            found = 1;
        }
    });
    return found;
}

}  // namespace player
