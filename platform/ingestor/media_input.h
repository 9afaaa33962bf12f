// Opening a media source with FFmpeg: local files through the file protocol only, URLs through the
// web protocols only, and never with a demultiplexer that opens further files or addresses named
// inside the media (playlists, manifests, concatenation lists, image sequences, session
// descriptions). Each reader of a media object opens its own input on the same source.
#pragma once

#include "platform/win/types.h"

#include <QString>

#include <memory>

struct AVFormatContext;

namespace ingestor {

struct FormatContextDeleter {
    void operator()(AVFormatContext* context) const;
};
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextDeleter>;

// What a media object was opened on.
struct MediaSource {
    QString path;       // as the caller gave it
    bool isUrl = false; // "http://" or "https://"

    static MediaSource FromPath(const QString& path);
};

// Opens the source and reads its stream parameters. On failure `result` tells why (kFileNotFound,
// E_ACCESSDENIED, kUnsupportedStream) and null is returned.
FormatContextPtr OpenInput(const MediaSource& source, win::HRESULT& result);

// Prepares FFmpeg's network support once per process.
void InitializeNetwork();

}  // namespace ingestor
