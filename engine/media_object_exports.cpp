// Making and giving back media objects, and reading their frames and stream information. Opening a
// file or an address can take long (a slow server): it happens outside the engine lock, so that no
// other media object of the process waits for it.
#include "engine/engine_startup.h"
#include "engine/import_library.h"
#include "engine/lorvanta.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/rastrum.h"
#include "platform/win/debug_output.h"
#include "platform/win/utf16.h"

#include <QFileInfo>

namespace {

bool isEmpty(const char16_t* path)
{
    return !path || !path[0];
}

// A local name that is there but is no regular file (a named pipe, a device, a folder): reading it
// would block or read what is no media file.
bool isOtherThanFile(const char16_t* path)
{
    const QString name = win::FromUtf16(path);
    if (name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QFileInfo info(name);
    return info.exists() && !info.isFile();
}

// Empty names and local names that are no files are refused before anything opens them.
bool refusedPath(const char16_t* path)
{
    if (isEmpty(path)) return true;
    if (!isOtherThanFile(path)) return false;
    qCWarning(lcPlatform) << "media object: not a regular file:" << win::FromUtf16(path);
    return true;
}

CStreamSource* refuseMissingPath(win::HRESULT* hr)
{
    if (hr) *hr = win::E_FAIL;
    return nullptr;
}

// The size word of a frame size: (height << 16) | width.
win::DWORD sizeWord(int width, int height)
{
    return (static_cast<win::DWORD>(height) << 16) | static_cast<win::DWORD>(width);
}

}  // namespace

extern "C" {

CStreamSource* MICreateMediaObject(const char16_t* path, int width, int height, win::DWORD flags, win::HRESULT* hr)
{
    if (refusedPath(path)) return refuseMissingPath(hr);
    const ImportLibrary& importer = Importer();
    CStreamSource* object = importer.createMediaObject(path, sizeWord(width, height), flags, hr);
    if (hr && *hr == ingestor::kSurfaceLost) {
        // The drawing surfaces were lost while the object was made: start them again (one thread at
        // a time) and retry once.
        importer.releaseMediaObject(object);
        {
            std::lock_guard lock(EngineLock());
            DDrawReInit(nullptr, 0);
        }
        object = importer.createMediaObject(path, sizeWord(width, height), flags, hr);
    }
    return object;
}

CStreamSource* MINewCreateMediaObject(const char16_t* path, win::DWORD size, win::DWORD flags, win::HRESULT* hr)
{
    if (refusedPath(path)) return refuseMissingPath(hr);
    return Importer().createMediaObject(path, size, flags | 0x20, hr);
}

CStreamSource* MICreateImage(void* image, win::DWORD value, win::HRESULT* hr)
{
    if (!image) return nullptr;
    std::lock_guard lock(EngineLock());
    return Importer().createImageObject(image, value, hr);
}

CStreamSource* MIGetAnotherMediaObject(const char16_t* path, CStreamSource** object, int value)
{
    if (refusedPath(path) || !object) return nullptr;
    return Importer().anotherMediaObject(path, object, value);
}

win::HRESULT MIReleaseMediaObject(CStreamSource* object)
{
    if (!object) return win::E_FAIL;
    std::lock_guard lock(EngineLock());
    Importer().releaseMediaObject(object);
    return win::S_OK;
}

win::HRESULT MIGetVideoFrameData(CStreamSource* object, MapDib* frame, win::DWORD positionMs)
{
    if (!object || !frame) return win::E_FAIL;
    ClearMapDibData(frame);
    win::HRESULT result = win::E_FAIL;
    void* map = nullptr;
    try {
        map = object->GetVideoFrameData(positionMs, frame, &result);
    } catch (...) {
        qCWarning(lcPlatform) << "MIGetVideoFrameData: the media object failed while reading a frame";
        result = win::E_FAIL;
        map = nullptr;
    }
    if (!map) {
        *frame = MapDib{};
        return result;
    }
    frame->object = map;
    return win::S_OK;
}

win::HRESULT MIGetMediaObjectInfo(CStreamSource* object, tagSTREAM_INFORMATION* info)
{
    if (!object || !info) return win::E_FAIL;
    return Importer().objectStreamInfo(object, info) ? win::S_OK : win::E_FAIL;
}

win::HRESULT MIGetMediaObjectInfomation(const char16_t* path, tagSTREAM_INFORMATION* info)
{
    if (refusedPath(path) || !info) return win::E_FAIL;
    return Importer().fileStreamInfo(path, info) ? win::S_OK : win::E_FAIL;
}

win::HRESULT MIGetMediaFileInfomation(const char16_t* path, const char16_t* second, tagSTREAM_INFORMATION* info)
{
    if (refusedPath(path) || !info || (!isEmpty(second) && isOtherThanFile(second))) return win::E_FAIL;
    return Importer().mediaFileInfo(path, second, info);
}

win::HRESULT MISetISDBKey(const MI_ISDB_KEY* key)
{
    return Importer().setIsdbKey(key);
}

}  // extern "C"
