// The class ids this layer answers, and what stands behind each: the FFmpeg demultiplexer under
// every source and splitter class, the FFmpeg decoders under the decoder classes (each limited to
// the codecs its class is known for), the Qt video renderer and the PulseAudio renderer (silent
// where no sound server answers) under the renderer classes. Only our own classes and the platform's usual ones are placed by merit; the
// rest join a graph when a player adds them by class id. Vendor-only filters stay absent.
#include "platform/dshow/async_reader.h"
#include "platform/dshow/audio_renderer.h"
#include "platform/dshow/ffmpeg_audio_decoder.h"
#include "platform/dshow/ffmpeg_demux.h"
#include "platform/dshow/ffmpeg_video_decoder.h"
#include "platform/dshow/pulse_audio_output.h"
#include "platform/dshow/registry.h"
#include "platform/dshow/url_source.h"
#include "platform/dshow/video_renderer.h"

namespace dshow {
namespace {

// One demultiplexer class. The source flag decides two things: whether an input type is
// registered, and what FfmpegDemux is told on creation. The formats text is a comma-separated list
// of FFmpeg format names. A row that leaves out merit gets MERIT_DO_NOT_USE, which keeps the class
// out of automatic graph building.
struct DemuxClass {
    CLSID clsid;
    const char* name;
    bool source;  // loads its file itself
    const char* formats;
    DWORD merit = MERIT_DO_NOT_USE;
};

// Shared by the two MPEG rows whose class ids differ only in their tail, so that their lists
// cannot drift apart.
constexpr const char* kMpegStreams = "mpegts,mpeg,mpegvideo,h264,hevc,vc1,aac,ac3,eac3,dts,mp3";
constexpr const char* kMp4 = "mov";

// Every row builds the same FfmpegDemux; the id, the source flag and the format list make the
// difference. Names repeat (MP4, Ogg and FLV Splitter appear twice), so rows must be told apart by
// class id. Only the first row states a merit of its own.
const DemuxClass kDemuxClasses[] = {
    {CLSID_FfmpegDemultiplexer, "FFmpeg Demultiplexer", false, "", MERIT_NORMAL},
    {CLSID_AviSplitter, "AVI Splitter", false, "avi"},
    {CLSID_MPEG1Splitter, "MPEG-I Stream Splitter", false, "mpeg,mp3"},
    {CLSID_WAVEParser, "Wave Parser", false, "wav,aiff,au"},
    {CLSID_DVSplitter, "DV Splitter", false, "dv"},
    {Guid("D5F9370B-E232-464F-BE29-A885B1249190"), "Mpeg Demultiplexer", false, kMpegStreams},
    {Guid("D5F9370B-E232-464F-BE29-A885B1248093"), "Mpeg Splitter", false, kMpegStreams},
    // The engine's WMV/ASF splitter also splits MPEG audio files, for which the players place it first.
    {Guid("C5C4B2C9-D6A0-4865-B947-F718BD8070B6"), "WMV/ASF Splitter", false, "asf,mp3"},
    {Guid("3D0BEBE6-8438-4C7A-BA0E-0669C9CB807D"), "LPCM Parser", false, "wav"},
    {Guid("81719985-2940-4577-928E-B3C08E11B4D6"), "DVR-MS Splitter", false, "asf"},
    {Guid("A14CA03A-EC25-4D32-95B4-F03BA27B3D65"), "MP4 Splitter", false, kMp4},
    {Guid("61F47056-E400-43D3-AF1E-AB7DFFD4C4AD"), "MP4 Splitter", false, kMp4},
    {Guid("45E42861-9729-4345-ACD8-D25497DEDCEF"), "Ogg Splitter", false, "ogg"},
    {Guid("B65E6E88-3BE0-458A-A8C4-439935F979FF"), "Ogg Splitter", false, "ogg"},
    {Guid("58DBF268-84B8-476E-B598-6C6DEA43DECC"), "Matroska Splitter", false, "matroska"},
    {Guid("CC6AA236-0CDE-4C02-9518-766F7FEB2AC9"), "FLV Splitter", false, "flv"},
    {Guid("47E792CF-0BBE-4F7A-859C-194B0768650A"), "FLV Splitter", false, "flv"},
    {Guid("67E9EE55-DB27-43F8-9DB2-32AC55EC9E84"), "DTS Parser", false, "dts"},
    {Guid("AFF67995-2048-4987-B28E-BB6659B70093"), "TM Splitter", false, ""},
    {Guid("238D5555-5DC9-45A6-0BE2-666160C324DD"), "RM Splitter", false, "rm"},
    {CLSID_WMAsfReader, "WM ASF Reader", true, "asf"},
    {Guid("6B6D0800-9ADA-11D0-A520-00A0D10129C0"), "Windows Media Source", true, "asf"},
    {Guid("C9F5FE02-F851-4EB5-99EE-AD602AF1E619"), "Stream Buffer Source", true, "asf,wtv"},
    {Guid("F4670DEF-0302-4F5E-BA74-843F2EC2B7C7"), "MP4 Source", true, "mov,h264"},
    {Guid("DAA3AA86-5913-405D-B26F-778E77198DE1"), "FLAC Source", true, "flac"},
    {Guid("4C433DBA-986A-45EE-A232-7F4A9DB04C89"), "AMR Source", true, "amr"},
    {Guid("4C433DBA-986A-45EE-A232-7F4A9DB04C88"), "QCP Source", true, "qcp"},
};

// One decoder class. The video flag picks both the major type of the input and the filter built,
// so codecs has to hold ids of that same kind. ownChannels reaches only the audio decoder. It
// stands after merit, so a row that sets it must spell out merit too, as the Broadcast Audio
// Decoder row does.
struct DecoderClass {
    CLSID clsid;
    const char* name;
    bool video;
    std::vector<AVCodecID> codecs;  // empty: every codec of its kind
    DWORD merit = MERIT_DO_NOT_USE;
    bool ownChannels = false;  // sound in the stream's own channels rather than stereo
};

// The table is built on the first call and lives until the program ends, so callers can loop over
// the reference without copying the codec vectors.
const std::vector<DecoderClass>& DecoderClasses()
{
    // Both FFmpeg rows carry MERIT_NORMAL with no codec limit. Other unlimited rows, such as Audio
    // HD Decoder, keep the default merit, so they do not compete with these two when a graph is
    // built automatically.
    static const std::vector<DecoderClass> classes = {
        {CLSID_FfmpegVideoDecoder, "FFmpeg Video Decoder", true, {}, MERIT_NORMAL},
        {Guid("B793E9A8-C53E-4845-9DE9-C32326EACCAD"), "Video Decoder", true, {}},
        {Guid("F50B3F10-19C4-11CF-AA9A-02608C9BABA2"), "MPEG Video Decoder", true, {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO}},
        {Guid("89FC4A64-2F0D-4306-9C4A-622EA9896447"), "MJPEG Decompressor", true, {AV_CODEC_ID_MJPEG}},
        {CLSID_MjpegDec, "MJPEG Decompressor", true, {AV_CODEC_ID_MJPEG}},
        {Guid("D5F9370C-E232-464F-BE29-A885B124809F"), "H263 Video Decoder", true,
         {AV_CODEC_ID_H263, AV_CODEC_ID_H263P, AV_CODEC_ID_H263I}},
        {CLSID_DVVideoCodec, "DV Video Decoder", true, {AV_CODEC_ID_DVVIDEO}},
        {Guid("7E1ADFE8-548D-4588-BC69-4DB0898C946D"), "WMVideo Decoder DMO", true,
         {AV_CODEC_ID_WMV1, AV_CODEC_ID_WMV2, AV_CODEC_ID_WMV3, AV_CODEC_ID_VC1, AV_CODEC_ID_MSMPEG4V1,
          AV_CODEC_ID_MSMPEG4V2, AV_CODEC_ID_MSMPEG4V3}},
        {Guid("3C93E71B-E4CE-4454-82E6-C5CE528DAEFD"), "RM Video Decoder", true,
         {AV_CODEC_ID_RV10, AV_CODEC_ID_RV20, AV_CODEC_ID_RV30, AV_CODEC_ID_RV40}},
        {CLSID_FfmpegAudioDecoder, "FFmpeg Audio Decoder", false, {}, MERIT_NORMAL},
        {Guid("941A4793-A705-4312-8DFC-C11CA05F397E"), "RM Audio Decoder", false,
         {AV_CODEC_ID_COOK, AV_CODEC_ID_RA_144, AV_CODEC_ID_RA_288, AV_CODEC_ID_SIPR, AV_CODEC_ID_ATRAC3,
          AV_CODEC_ID_AAC, AV_CODEC_ID_AC3}},
        {Guid("1BFE85AC-1C05-457E-812A-E55D97FD25E5"), "Audio Decoder", false, {}},
        // The platform's decoder of broadcast and disc sound: every channel, unless told stereo.
        {Guid("E1F1A0B8-BEEE-490D-BA7C-066C40B5E2B9"), "Broadcast Audio Decoder", false,
         {AV_CODEC_ID_MP1, AV_CODEC_ID_MP2, AV_CODEC_ID_AC3, AV_CODEC_ID_EAC3, AV_CODEC_ID_AAC, AV_CODEC_ID_AAC_LATM},
         MERIT_DO_NOT_USE, true},
        {Guid("1A89085B-B654-4ED8-8831-5AC629A05FF5"), "Audio HD Decoder", false, {}},
        {Guid("46600715-482C-4B3C-A830-84C0F20FC28D"), "MPEG Audio Decoder", false,
         {AV_CODEC_ID_MP1, AV_CODEC_ID_MP2, AV_CODEC_ID_MP3}},
        {CLSID_CMpegAudioCodec, "MPEG Audio Decoder", false, {AV_CODEC_ID_MP1, AV_CODEC_ID_MP2, AV_CODEC_ID_MP3}},
        {Guid("AB520A3F-BF41-4793-AA8B-25011AD3B0FA"), "MP3 Decoder", false, {AV_CODEC_ID_MP3}},
        {CLSID_Mp3Decoder, "MPEG Layer-3 Decoder", false, {AV_CODEC_ID_MP3}},
        {Guid("D5F9370C-E232-464F-BE29-A885B1248099"), "AMR Audio Decoder", false, {AV_CODEC_ID_AMR_NB, AV_CODEC_ID_AMR_WB}},
        {Guid("5250B6C4-E326-426D-A4DD-BADD7644BBDA"), "QCP Audio Decoder", false, {AV_CODEC_ID_QCELP}},
        {Guid("D7E9CB06-FD18-490F-BB58-B99C2353E97D"), "AC3 Audio Decoder", false, {AV_CODEC_ID_AC3, AV_CODEC_ID_EAC3}},
        {Guid("4F115393-F728-4D35-92EF-7918F6CDB616"), "Vorbis Decoder", false, {AV_CODEC_ID_VORBIS}},
        {Guid("E9CE8D3F-5CC0-4497-857F-3F26381BD619"), "WMAudio Decoder DMO", false,
         {AV_CODEC_ID_WMAV1, AV_CODEC_ID_WMAV2, AV_CODEC_ID_WMAPRO, AV_CODEC_ID_WMAVOICE}},
    };
    return classes;
}

// Unlike in the structs above, merit has no default here: a row that left it out would get 0
// rather than MERIT_DO_NOT_USE.
struct RendererClass {
    CLSID clsid;
    const char* name;
    DWORD merit;
};

// All four ids lead to the same VideoRenderer. Just one is MERIT_PREFERRED, so automatic rendering
// has a single candidate from this table; the others answer a player that asks for them by id.
const RendererClass kVideoRenderers[] = {
    {CLSID_VideoRenderer, "Video Renderer", MERIT_PREFERRED},
    {CLSID_VideoMixingRenderer, "Video Mixing Renderer 7", MERIT_DO_NOT_USE},
    {CLSID_VideoMixingRenderer9, "Video Mixing Renderer 9", MERIT_DO_NOT_USE},
    {CLSID_EnhancedVideoRenderer, "Enhanced Video Renderer", MERIT_DO_NOT_USE},
};

const RendererClass kAudioRenderers[] = {
    {CLSID_DSoundRender, "Audio Renderer", MERIT_PREFERRED},
    {CLSID_AudioRender, "WaveOut Audio Renderer", MERIT_DO_NOT_USE},
    {Guid("32852B9F-8A19-4604-A869-6FCD9CA36DB4"), "Audio Renderer", MERIT_DO_NOT_USE},
};

// Returns each filter as IBaseFilter, so that factories for different classes share one return
// type. The new object goes straight into a ComPtr: AsyncFileReader and AudioRenderer, for
// example, have private destructors and cannot live on the stack. Forwarding the arguments lets a
// unique_ptr output move into AudioRenderer.
template <class Filter, class... Args>
ComPtr<IBaseFilter> Make(Args&&... args)
{
    return ComPtr<IBaseFilter>(new Filter(std::forward<Args>(args)...));
}

}  // namespace

// Fills the registry without creating a filter. Each entry holds a factory that receives the class
// id when it is called, so one kind of filter can serve many ids. The flag before the factory is
// true for the renderers and false for everything else.
void RegisterBuiltInFilters(FilterRegistry& registry)
{
    // No input types are listed: this filter gets its data from the file named in Load, not from
    // an upstream pin.
    registry.add(FilterClass{CLSID_AsyncReader, QStringLiteral("File Source (Async.)"), MERIT_DO_NOT_USE, {}, false,
                             [](const CLSID& clsid) { return Make<AsyncFileReader>(clsid); }, {}});

    for (const DemuxClass& demux : kDemuxClasses) {
        // "mpeg,mp3" becomes the two names mpeg and mp3. Empty pieces are dropped, so no blank
        // name reaches the demultiplexer.
        const QStringList formats = QString::fromLatin1(demux.formats).split(QLatin1Char(','), Qt::SkipEmptyParts);
        std::vector<PinTypes> inputs;
        // A splitter is fed by an upstream pin of the stream type, such as StreamOutputPin; a
        // source class has nothing upstream and is registered without inputs.
        if (!demux.source) inputs.emplace_back(MEDIATYPE_Stream, GUID_NULL);
        registry.add(FilterClass{demux.clsid, QString::fromLatin1(demux.name), demux.merit, inputs, false,
                                 [source = demux.source, formats](const CLSID& clsid) {
                                     // Both values were captured by copy: formats is local to one
                                     // pass of the loop, and the factory outlives it.
                                     return Make<FfmpegDemux>(clsid, source, formats);
                                 },
                                 {}});
    }

    for (const DecoderClass& decoder : DecoderClasses()) {
        // Only the major type is registered. The codec limit does not show in the entry; it goes
        // to the decoder itself through the factory.
        const GUID major = decoder.video ? MEDIATYPE_Video : MEDIATYPE_Audio;
        registry.add(FilterClass{decoder.clsid, QString::fromLatin1(decoder.name), decoder.merit, {{major, GUID_NULL}}, false,
                                 [video = decoder.video, codecs = decoder.codecs, own = decoder.ownChannels](const CLSID& clsid) {
                                     return video ? Make<FfmpegVideoDecoder>(clsid, codecs)
                                                  : Make<FfmpegAudioDecoder>(clsid, codecs, own);
                                 },
                                 {}});
    }

    for (const RendererClass& renderer : kVideoRenderers) {
        registry.add(FilterClass{renderer.clsid, QString::fromLatin1(renderer.name), renderer.merit,
                                 {{MEDIATYPE_Video, MEDIASUBTYPE_RGB32}, {MEDIATYPE_Video, MEDIASUBTYPE_RGB24}}, true,
                                 [](const CLSID& clsid) { return Make<VideoRenderer>(clsid); }, {}});
    }
    for (const RendererClass& renderer : kAudioRenderers) {
        // The sound server is contacted inside the factory, so this happens for each renderer
        // created and not at registration. AudioRenderer replaces a null result by
        // NullAudioOutput.
        registry.add(FilterClass{renderer.clsid, QString::fromLatin1(renderer.name), renderer.merit,
                                 {{MEDIATYPE_Audio, MEDIASUBTYPE_PCM}}, true, [](const CLSID& clsid) {
                                     // Without a sound server the renderer keeps time silently.
                                     return Make<AudioRenderer>(clsid, PulseAudioOutput::Connect());
                                 },
                                 {}});
    }
    // The network stream source, placed only by the players that open network streams.
    registry.add(FilterClass{Guid("9BBF23B8-BDA9-4501-8381-9A7AA83E923F"), QStringLiteral("URL Stream Source"),
                             MERIT_DO_NOT_USE, {}, false, [](const CLSID& clsid) { return Make<UrlSource>(clsid); }, {}});
    registry.add(FilterClass{CLSID_NullAudioRenderer, QStringLiteral("Null Audio Renderer"), MERIT_DO_NOT_USE,
                             {{MEDIATYPE_Audio, MEDIASUBTYPE_PCM}}, true, [](const CLSID& clsid) {
                                 // This output takes up to 1 << 30 bytes at once, reports no
                                 // latency and measures nothing. LeadTime is therefore 0 and
                                 // GetTime passes the clock no device reading, so time runs on
                                 // without a sound device.
                                 return Make<AudioRenderer>(clsid, std::make_unique<NullAudioOutput>());
                             },
                             {}});
}

}  // namespace dshow
