// A stand-in of the video helper plug-in for the library's tests: the same four entries, answering
// every existing file by the journal's script with a thumbnail of one colour fitted into the box by
// the script's aspect, and noting loads, engine starts and reads in the journal.
#include "tests/library/import/test_vidassist/journal.h"
#include "videoplugin/vidassist_api.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <cstring>
#include <thread>

using testvidassist::TheJournal;

namespace {

// Runs when the library is really loaded, not when an already loaded one is opened again, so
// `loads` counts real loads.
__attribute__((constructor)) void onLoad()
{
    ++TheJournal().loads;
}

// Runs at the real unload. A read still in progress then is counted as well, since its code is
// about to go away.
__attribute__((destructor)) void onUnload()
{
    ++TheJournal().unloads;
    if (TheJournal().readsRunning > 0) ++TheJournal().unloadsDuringRead;
}

// The largest box of the aspect inside width x height.
void fit(int aspectX, int aspectY, int& width, int& height)
{
    // A box wider than the aspect loses width, a taller one height: 4:3 in 160x90 compares 480 >
    // 360, so the width becomes 90 * 4 / 3 = 120; in 100x100 the height becomes 75. A non-positive
    // aspect leaves the box as it is.
    if (aspectX <= 0 || aspectY <= 0) return;
    if (std::int64_t(width) * aspectY > std::int64_t(height) * aspectX) width = int(std::int64_t(height) * aspectX / aspectY);
    else height = int(std::int64_t(width) * aspectY / aspectX);
}

win::HGLOBAL thumbnail(const testvidassist::Script& script, int width, int height)
{
    fit(script.aspectX, script.aspectY, width, height);
    // An extreme aspect can round a side down to 0; the read then fails with the script's
    // `failure`.
    if (width < 1 || height < 1) return nullptr;
    // Bitmap rows are padded to 4 bytes: 33 pixels need 99 bytes and get a stride of (792 + 31) /
    // 32 * 4 = 100.
    const std::size_t stride = std::size_t((width * 24 + 31) / 32 * 4);
    const std::size_t imageBytes = stride * std::size_t(height);
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_ZEROINIT, sizeof(win::BITMAPINFOHEADER) + imageBytes);
    auto* bytes = static_cast<unsigned char*>(win::GlobalLock(block));
    win::BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<win::DWORD>(imageBytes + (script.headerClaimsMore ? 4096 : 0));
    std::memcpy(bytes, &header, sizeof header);
    unsigned char* pixels = bytes + sizeof header;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + std::size_t(y) * stride + std::size_t(x) * 3;
            // Blue comes first in a 24-bit bitmap: 0x3080C0 is stored as C0 80 30.
            p[0] = script.colour & 0xFF;
            p[1] = (script.colour >> 8) & 0xFF;
            p[2] = (script.colour >> 16) & 0xFF;
        }
    }
    win::GlobalUnlock(block);
    return block;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int VideoPlugin_Initialize()
{
    return ++TheJournal().initializes;
}

extern "C" __attribute__((visibility("default"))) int VideoPlugin_UnInitialize()
{
    // Gives the number of starts still open, 0 once they balance.
    return TheJournal().initializes - ++TheJournal().uninitializes;
}

extern "C" __attribute__((visibility("default"))) win::HGLOBAL MIGetMediaObjectBasicInfo2(
    const char16_t* path, QVXVideoInfo* info, int thumbWidth, int thumbHeight, win::HRESULT* result, int)
{
    testvidassist::Journal& journal = TheJournal();
    ++journal.reads;
    ++journal.readsRunning;
    if (journal.initializes <= journal.uninitializes) ++journal.readsWhileStopped;
    {
        // The lock ends with this block because currentScript() takes the same mutex, which one
        // thread cannot lock twice.
        std::lock_guard lock(journal.mutex);
        journal.paths.emplace_back(path ? path : u"");
    }
    // A copy, so a script changed during the delay does not alter this answer.
    const testvidassist::Script script = journal.currentScript();
    if (script.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs));

    win::HGLOBAL image = nullptr;
    if (!path || !info || !QFileInfo(QString::fromUtf16(path)).isFile()) {
        *result = static_cast<win::HRESULT>(0x80070002u);  // file not found
    } else {
        info->width = script.width;
        info->height = script.height;
        info->aspectX = script.aspectX;
        info->aspectY = script.aspectY;
        info->duration = script.duration;
        info->bitrate = script.bitrate;
        image = script.thumbnail ? thumbnail(script, thumbWidth, thumbHeight) : nullptr;
        *result = image ? win::S_OK : script.failure;
    }
    // Lowered only after the delay and the drawing, so an unload during either shows in
    // unloadsDuringRead.
    --journal.readsRunning;
    return image;
}

extern "C" __attribute__((visibility("default"))) void MIFreeRawImage(win::HGLOBAL image)
{
    if (image) win::GlobalFree(image);
}
