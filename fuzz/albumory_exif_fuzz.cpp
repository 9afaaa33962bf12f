// EXIF blocks of photos as the import reads them into the EXIF record and its display texts (the
// photo's position, date and comment), and as the details pane reads them straight from the photo.
#include "fuzz/support/input_file.h"
#include "library/import/exif_property_reader.h"
#include "library/import/photo_exif_fields.h"
#include "library/storage/image_info_db.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::InputFile(data, size, QStringLiteral("photo.jpg"));
    DBImageInfo info;
    ReadPhotoExifFields(path, info);
    CExifPropertyReader reader;
    reader.ImportExifInfo(reinterpret_cast<const char16_t*>(path.utf16()));
    return 0;
}
