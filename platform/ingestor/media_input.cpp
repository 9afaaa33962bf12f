/*
 * Turns a path or web address into an opened FFmpeg input whose stream parameters have been read.
 * A source is first classed as a web address or a local name, and that choice decides which
 * protocols FFmpeg may use and whether a network timeout applies. The list of allowed
 * demultiplexers is built on first use and shared by later opens. FFmpeg's error codes are folded
 * into a few HRESULT values, and the opened context passes to the caller in an owning pointer.
 */
#include "platform/ingestor/media_input.h"

#include "platform/ingestor/ingestor.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>

namespace ingestor {
namespace {

// Demultiplexers that open other files or addresses named inside the media, or listen on the network.
constexpr std::string_view kRefusedDemuxers[] = {
    "concat", "dash", "hls", "image2", "imf", "rtp", "rtsp", "sap", "sdp", "vobsub",
};

constexpr const char* kFileProtocols = "file";
// https runs over tls, which runs over tcp, and FFmpeg checks the nested protocols against the
// same list, so the lower layers have to be named too.
constexpr const char* kUrlProtocols = "http,https,tcp,tls";
constexpr const char* kNetworkTimeoutUs = "15000000";

bool refused(std::string_view name)
{
    for (std::string_view refusedName : kRefusedDemuxers)
        if (name == refusedName) return true;
    return false;
}

// Every demultiplexer of the linked FFmpeg but the refused ones, as FFmpeg's whitelist option
// reads it (a comma-separated list; a demultiplexer's own name may hold several, comma-separated).
const std::string& demuxerWhitelist()
{
    // A static local is initialised once even when several threads arrive together, and the string
    // then lives on unchanged, so its c_str() stays valid between calls.
    static const std::string list = [] {
        std::string names;
        void* iterator = nullptr;
        while (const AVInputFormat* format = av_demuxer_iterate(&iterator)) {
            const std::string_view all(format->name);
            std::size_t start = 0;
            // For "a,bc" the passes take "a" (start 0, comma 1) and "bc" (start 2, no comma found,
            // so the end at 4); start then becomes 5 and the loop ends.
            while (start <= all.size()) {
                const std::size_t comma = std::min(all.find(',', start), all.size());
                const std::string_view name = all.substr(start, comma - start);
                if (!name.empty() && !refused(name)) {
                    if (!names.empty()) names += ',';
                    names += name;
                }
                start = comma + 1;
            }
        }
        return names;
    }();
    return list;
}

HRESULT openFailure(int error)
{
    if (error == AVERROR(ENOENT) || error == AVERROR(ENOTDIR) || error == AVERROR_HTTP_NOT_FOUND)
        return kFileNotFound;
    if (error == AVERROR(EACCES) || error == AVERROR(EPERM) || error == AVERROR_HTTP_FORBIDDEN ||
        error == AVERROR_HTTP_UNAUTHORIZED)
        return win::E_ACCESSDENIED;
    // Errors without a case above, such as a timeout or an unrecognised format, end here.
    return kUnsupportedStream;
}

}  // namespace

void FormatContextDeleter::operator()(AVFormatContext* context) const
{
    // avformat_close_input also nulls the pointer it is given, which here is only the parameter's
    // own copy.
    avformat_close_input(&context);
}

MediaSource MediaSource::FromPath(const QString& path)
{
    MediaSource source;
    source.path = path;
    source.isUrl = path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                   path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return source;
}

void InitializeNetwork()
{
    static std::once_flag once;
    std::call_once(once, [] { avformat_network_init(); });
}

FormatContextPtr OpenInput(const MediaSource& source, HRESULT& result)
{
    // Set ahead of the work, because the empty path and the failed stream probe return without
    // choosing a result of their own.
    result = kUnsupportedStream;
    if (source.path.isEmpty()) return nullptr;
    // A local name always goes through the file protocol, so no part of it is read as a protocol.
    const QByteArray url = source.isUrl ? source.path.toUtf8() : "file:" + QFile::encodeName(source.path);
    if (source.isUrl) InitializeNetwork();

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", source.isUrl ? kUrlProtocols : kFileProtocols, 0);
    av_dict_set(&options, "format_whitelist", demuxerWhitelist().c_str(), 0);
    if (source.isUrl) av_dict_set(&options, "rw_timeout", kNetworkTimeoutUs, 0);
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, url.constData(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the open succeeded.
    av_dict_free(&options);
    // A failed open has already released the context, so there is nothing to close on this path.
    if (opened < 0) {
        result = openFailure(opened);
        return nullptr;
    }
    // Ownership is taken before the probe, so that a failed probe closes the input on return.
    FormatContextPtr input(context);
    if (avformat_find_stream_info(context, nullptr) < 0) return nullptr;
    result = win::S_OK;
    return input;
}

}  // namespace ingestor
