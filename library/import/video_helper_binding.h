// The library's binding of the video helper plug-in: loaded by absolute path from our library
// folder on the first reference and unloaded with the last. The count and the module change only
// under one lock, and a read holds a reference of its own, so the plug-in is never unloaded under a
// running read. Used from the import thread, the folder scanner, the video background service and
// the download thread at once.
#pragma once

#include "platform/win/global_memory.h"
#include "videoplugin/vidassist_api.h"

#include <QByteArray>
#include <QString>

// Takes a reference on the plug-in, loading it (and starting its engine) with the first one. A
// plug-in that is missing is looked for again once the count is back at 0.
void VideoLibInit();
// Drops a reference; the last one stops the plug-in's engine and unloads it.
void VideoLibUninit();

// 1 when the path is an "http://" address (letter case counts), else 0; the path stays as it is.
int vCheckAndAdjustURLFile(QString& path);

// The bytes of a ".bmp" file of the packed DIB in the block: false for no block, a malformed DIB,
// or one whose header claims more image bytes than the block holds.
bool DibHandleToBmpBytes(win::HGLOBAL dib, QByteArray& out);

// The folder the plug-in is loaded from: our library folder unless one was set. Tests load their
// own plug-in; an empty folder restores ours. Takes effect at the next load.
QString VideoHelperFolder();
void SetVideoHelperFolder(const QString& folder);

namespace videohelper {

// The two read entries of the loaded plug-in; both null when it is not loaded or lacks one. Valid
// while the caller holds a reference.
struct ReadEntries {
    vidassist::GetMediaObjectBasicInfo2Fn getBasicInfo = nullptr;
    vidassist::FreeRawImageFn freeRawImage = nullptr;
    bool loaded = false;
    bool complete() const { return getBasicInfo && freeRawImage; }
};
ReadEntries CurrentReadEntries();

// A reference for as long as it lives.
class Reference {
public:
    Reference() { VideoLibInit(); }
    ~Reference() { VideoLibUninit(); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
};

}  // namespace videohelper
