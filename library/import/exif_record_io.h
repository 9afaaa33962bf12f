// Reading a picture's EXIF block into the EXIF record, and reading fields back out of the record by
// property id.
#pragma once

#include "library/import/exif_information.h"
#include "platform/imaging/qor_picture.h"

#include <cstdint>
#include <span>

// The property ids that GetImageExif asks a picture for, in order.
std::span<const std::uint32_t> ExifReadIds();

// 1 when the picture at `path` could be opened and carries EXIF: the record then holds every
// property found (the record is not cleared first); 0 otherwise.
extern "C" int GetImageExif(const char16_t* path, _EXIF_INFORMATION* info);

// The picture's header and metadata (no pixels), or null; the caller releases it.
Canvora::QorPicture* OpenExifPicture(const char16_t* path, std::uint32_t loadMask);
// True for a JPEG or TIFF picture with an EXIF block, and for every PNG and WebP picture (whose
// formats are read without that check).
bool PictureCarriesExif(const Canvora::QorPicture& picture);
// 1 when the picture carries EXIF (its properties are then copied into the record), else 0.
int ReadExifProperties(Canvora::QorPicture* picture, _EXIF_INFORMATION* info);
// Stores a property value of `length` bytes into its field and sets its presence bit; unknown ids
// are ignored. A sound file that the imaging platform extracted is deleted and noted. Returns 1.
int onExifProperty(std::uint32_t id, std::uint32_t length, const void* value, _EXIF_INFORMATION* info);
// Copies a present field into the request's buffer, at most request.size bytes; 1 when copied,
// 0 when its bit is clear or the id is not one of the record's fields.
int GetExifProperty(const _EXIF_INFORMATION* info, Canvora::PropertyRequest* request);
