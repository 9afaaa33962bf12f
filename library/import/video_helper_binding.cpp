/*
 * Shares one loaded plug-in among all its users by counting references. The count going from 0 to
 * 1 loads the module and fills the entry table; its return to 0 stops the engine, closes the
 * module and clears the table. All of this state sits in one Binding behind one mutex. The DIB
 * conversion at the end is independent of it.
 */
#include "library/import/video_helper_binding.h"

#include "library/import/import_log.h"
#include "platform/modules/modules.h"
#include "platform/win/dib.h"
#include "platform/win/dib_image.h"

#include <mutex>

namespace {

struct Binding {
    std::mutex mutex;
    modules::Library module;
    int count = 0;
    videohelper::ReadEntries entries;
    QString folder;  // empty: our library folder
};

// A function-local static is built on first use, and by one thread only, so callers need no
// start-up order.
Binding& binding()
{
    static Binding theBinding;
    return theBinding;
}

void load(Binding& b)
{
    const QString folder = b.folder.isEmpty() ? modules::LibraryFolder() : b.folder;
    b.module = modules::LoadFromFolder(folder, QString::fromLatin1(vidassist::kFileName));
    if (!b.module) {
        qCDebug(lcImport) << "video helper plug-in not loaded:" << b.module.error;
        return;
    }
    // Runs under the binding's mutex, so other threads asking for a reference wait until the
    // engine has started.
    if (auto initialize = b.module.function<vidassist::InitializeFn>(vidassist::kInitialize)) initialize();
    b.entries.getBasicInfo = b.module.function<vidassist::GetMediaObjectBasicInfo2Fn>(vidassist::kGetMediaObjectBasicInfo2);
    b.entries.freeRawImage = b.module.function<vidassist::FreeRawImageFn>(vidassist::kFreeRawImage);
    // Says only that the module was loaded; either entry may still be null, which complete()
    // tells.
    b.entries.loaded = true;
}

void unload(Binding& b)
{
    if (b.module) {
        // Must come before close, while the plug-in's code is still mapped.
        if (auto uninitialize = b.module.function<vidassist::UnInitializeFn>(vidassist::kUnInitialize)) uninitialize();
        b.module.close();
    }
    b.entries = {};
}

}  // namespace

void VideoLibInit()
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    if (b.count == 0) load(b);
    // Counted even when the load failed, so each VideoLibInit pairs with one VideoLibUninit.
    ++b.count;
}

void VideoLibUninit()
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    if (b.count == 0) {
        qCDebug(lcImport) << "VideoLibUninit without a reference";
        return;
    }
    if (--b.count == 0) unload(b);
}

videohelper::ReadEntries videohelper::CurrentReadEntries()
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    // Returns a copy made under the lock; its pointers lead into the module, hence the need for a
    // reference.
    return b.entries;
}

QString VideoHelperFolder()
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    return b.folder.isEmpty() ? modules::LibraryFolder() : b.folder;
}

void SetVideoHelperFolder(const QString& folder)
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    b.folder = folder;
}

int vCheckAndAdjustURLFile(QString& path)
{
    return path.contains(QLatin1String("http://")) ? 1 : 0;
}

bool DibHandleToBmpBytes(win::HGLOBAL dib, QByteArray& out)
{
    if (!dib) return false;
    const void* bits = win::GlobalLock(dib);
    if (!bits) return false;
    const std::size_t length = win::GlobalSize(dib);
    const std::optional<win::DibLayout> layout = win::InspectPackedDib(bits, length);
    // The header's own image size must fit the block too: it is what a reader of the file trusts.
    const bool fits = layout && layout->header->biSizeImage <= length - layout->pixelOffset;
    // In a block of 1064 bytes with pixels at offset 40, a header size of 1024 passes and 1025
    // does not.
    if (fits) {
        out = win::BmpFileBytes(*layout);
    } else {
        qCDebug(lcImport) << "thumbnail DIB does not fit its" << length << "bytes";
    }
    // Only after the file bytes are built, because the layout points into the locked block.
    win::GlobalUnlock(dib);
    return fits;
}
