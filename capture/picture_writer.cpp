/*
 * Picks the function that writes snapshots: a replaceable pointer, shared by the whole process,
 * that falls back to the media library's helper while it is null. A change takes effect at the
 * next call of CurrentPictureWriter.
 */
#include "capture/picture_writer.h"

#include "library/import/qorlib_helper.h"

namespace capture {
namespace {

// The media library's picture helper.
int WriteWithLibraryHelper(const unsigned char* dib, std::size_t dibBytes, const char16_t* path,
                           const _EXIF_INFORMATION* exif, int width, int height, int enhance)
{
    QorlibHelper helper;
    return helper.SaveBitmaptoFile(dib, dibBytes, path, exif, width, height, enhance);
}

PictureWriter& chosenWriter()
{
    static PictureWriter writer = nullptr;
    return writer;
}

}  // namespace

PictureWriter CurrentPictureWriter()
{
    return chosenWriter() ? chosenWriter() : &WriteWithLibraryHelper;
}

void SetPictureWriter(PictureWriter writer)
{
    chosenWriter() = writer;
}

}  // namespace capture
