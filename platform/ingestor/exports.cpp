// The exported functions of the media import library.
#include "platform/ingestor/file_media_object.h"
#include "platform/ingestor/image_media_object.h"
#include "platform/ingestor/ingestor.h"
#include "platform/ingestor/object_registry.h"
#include "platform/win/debug_output.h"
#include "platform/win/utf16.h"

#include "mediainfo/stream_information.h"

using namespace ingestor;

namespace {

// Passes ownership to the caller, who gives the object back through DSReleaseMediaObject. The
// object is registered first, because the other exports check pointers against the registry. A
// failed creation passes through as null.
CStreamSource* handOut(std::unique_ptr<CStreamSource> object)
{
    CStreamSource* raw = object.release();
    if (raw) RegisterObject(raw);
    return raw;
}

void report(HRESULT* hr, HRESULT result)
{
    if (hr) *hr = result;
}

// `info` is written on success alone; the failure returns come before it is filled.
HRESULT fileInformation(const QString& path, tagSTREAM_INFORMATION* info)
{
    if (!info) return win::E_POINTER;
    if (path.isEmpty()) return win::E_INVALIDARG;
    HRESULT result = win::E_FAIL;
    FormatContextPtr input = OpenInput(MediaSource::FromPath(path), result);
    if (!input) return result;
    FillStreamInformation(Summarize(*input), *info);
    return win::S_OK;
}

}  // namespace

extern "C" {

HRESULT MediaImportDSoundTest()
{
    return win::S_OK;
}

HRESULT MediaImportInitialize(void*, DWORD, const DWORD*, int)
{
    InitializeNetwork();
    return win::S_OK;
}

CStreamSource* DSCreateMediaObjectEx(const char16_t* path, DWORD sizeWord, DWORD flags, HRESULT* hr)
{
    const QString text = win::FromUtf16(path);
    if (text.isEmpty()) {
        report(hr, win::E_INVALIDARG);
        return nullptr;
    }
    HRESULT result = win::E_FAIL;
    std::unique_ptr<CStreamSource> object = FileMediaObject::Open(MediaSource::FromPath(text), sizeWord, flags, result);
    report(hr, result);
    return handOut(std::move(object));
}

CStreamSource* DSCreateImageObject(void* image, DWORD durationMs, HRESULT* hr)
{
    if (!image) {
        report(hr, win::E_INVALIDARG);
        return nullptr;
    }
    HRESULT result = win::E_FAIL;
    std::unique_ptr<CStreamSource> object = ImageMediaObject::Create(image, durationMs, result);
    report(hr, result);
    return handOut(std::move(object));
}

// Opens `path` with the flags and size word of an existing file object; an object of another kind
// contributes zeros for both. The existing object stays alive, and a failure shows as a null
// result without a code.
CStreamSource* DSGetAnotherMediaObject(const char16_t* path, CStreamSource** object, int)
{
    // The registry is asked before dynamic_cast, which may not be applied to an object already
    // deleted.
    if (!object || !IsRegisteredObject(*object)) return nullptr;
    DWORD flags = 0;
    DWORD sizeWord = 0;
    if (const auto* file = dynamic_cast<const FileMediaObject*>(*object)) {
        flags = file->openFlags();
        sizeWord = file->sizeWord();
    }
    return DSCreateMediaObjectEx(path, sizeWord, flags, nullptr);
}

void DSReleaseMediaObject(CStreamSource* object)
{
    if (!object) return;
    // Unregistering comes before deletion, so a second release of the same pointer ends here
    // instead of deleting twice.
    if (!UnregisterObject(object)) {
        qCDebug(lcPlatform) << "DSReleaseMediaObject: not a live media object";
        return;
    }
    delete object;
}

int IsValidStreamSource(CStreamSource* object)
{
    return object && IsRegisteredObject(object) ? 1 : 0;
}

int DSGetObjectStreamInfo(CStreamSource* object, tagSTREAM_INFORMATION* info)
{
    return object && info && object->FillStreamInformation(*info) ? 1 : 0;
}

// Folds each error of fileInformation, a null `info` among them, into 0.
int DSGetFileStreamInfo(const char16_t* path, tagSTREAM_INFORMATION* info)
{
    return win::Succeeded(fileInformation(win::FromUtf16(path), info)) ? 1 : 0;
}

// When `second` is not empty it is the file examined, and `path` is ignored.
HRESULT DSGetMediaFileInfo(const char16_t* path, const char16_t* second, tagSTREAM_INFORMATION* info)
{
    const QString secondPath = win::FromUtf16(second);
    return fileInformation(secondPath.isEmpty() ? win::FromUtf16(path) : secondPath, info);
}

// No key is stored: a key gets E_NOTIMPL and a null pointer E_POINTER.
HRESULT DSSetISDBKey(const MI_ISDB_KEY* key)
{
    return key ? win::E_NOTIMPL : win::E_POINTER;
}

}  // extern "C"
