/*
 * Turns paths and streams into parser handles and checks each later use of a handle against a
 * registry. The open functions build a parser, register it and only then give up ownership to the
 * caller; the query functions look the handle up before touching it. Close takes it out of the
 * registry and deletes it, which ends its use.
 */
#include "mediainfo/media_info_api.h"

#include "mediainfo/file_stream.h"
#include "mediainfo/handle_registry.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <new>
#include <string_view>

namespace probelet {

namespace {

MediaFileParser* Register(std::unique_ptr<MediaFileParser> parser)
{
    // When registration fails, the unique_ptr still owns the parser and destroys it on return.
    if (!parser || !HandleRegistry::Instance().Add(parser.get())) return nullptr;
    return parser.release();
}

MediaFileParser* Live(void* handle)
{
    // The registry is asked about the bare address before the cast, so an unregistered handle is
    // not dereferenced.
    return handle && HandleRegistry::Instance().Contains(handle) ? static_cast<MediaFileParser*>(handle) : nullptr;
}

}  // namespace

MediaFileParser* OpenFile(const char16_t* path)
{
    if (!path) return nullptr;
    const std::u16string_view text(path);
    if (text.size() >= kMaxPath) return nullptr;
    const std::u16string_view extension = ExtensionOf(text);
    if (extension.empty()) return nullptr;
    MfiFileStream file;
    if (!file.Open(path)) return nullptr;
    // Stays 0 when the extension's row gives no subtype.
    int subtype = 0;
    const int mediaType = MediaTypeFromExtension(extension, &subtype);
    // The reader and the file under it end with this function, so the parser must take all it
    // needs while being created.
    MfiReader reader(file);
    return Register(CreateParser(reader, mediaType, subtype));
}

MediaFileParser* OpenStream(IMfiStream* stream, int mediaType)
{
    if (!stream) return nullptr;
    MfiReader reader(*stream);
    return Register(CreateParser(reader, mediaType, 0));
}

win::HRESULT GetFileInfo(void* handle, tagSTREAM_INFORMATION* info)
{
    MediaFileParser* parser = Live(handle);
    return parser ? parser->GetFileInfo(info) : win::E_FAIL;
}

win::HRESULT GetProperty(void* handle, int id, int* type, void** data, int* size)
{
    MediaFileParser* parser = Live(handle);
    return parser ? parser->GetProperty(id, type, data, size) : win::E_FAIL;
}

win::HRESULT Close(void* handle)
{
    // Deletion depends on Remove succeeding, so an unregistered handle is left alone and still
    // gets S_OK.
    if (handle && HandleRegistry::Instance().Remove(handle)) delete static_cast<MediaFileParser*>(handle);
    return win::S_OK;
}

}  // namespace probelet
