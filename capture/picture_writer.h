// The writer of snapshot pictures: a packed DIB of `dibBytes` bytes written to a picture file with
// its EXIF record, resampled to width x height when both are nonzero and enhanced when asked (the
// media library's picture helper). Nonzero when the file was written.
#pragma once

#include <cstddef>

struct _EXIF_INFORMATION;

namespace capture {

using PictureWriter = int (*)(const unsigned char* dib, std::size_t dibBytes, const char16_t* path,
                              const _EXIF_INFORMATION* exif, int width, int height, int enhance);

// The media library's writer unless another was set.
PictureWriter CurrentPictureWriter();
// Sets the writer that snapshots use (tests); null restores the library's.
void SetPictureWriter(PictureWriter writer);

}  // namespace capture
