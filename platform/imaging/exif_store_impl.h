// The exiv2 side of ExifStore, for the codecs of the platform.
#pragma once

#include "platform/imaging/exif_store.h"
#include "platform/imaging/exif_tags.h"

#include <exiv2/exiv2.hpp>

#include <unordered_map>

namespace Canvora {

struct ExifStore::Impl {
    Exiv2::ExifData data;
    Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
    // Property id to its attribute, built on the first lookup after a change.
    mutable std::unordered_map<std::uint32_t, const Exiv2::Exifdatum*> index;
    mutable bool indexed = false;

    void Assign(Exiv2::ExifData read, Exiv2::ByteOrder order);
    const Exiv2::Exifdatum* Find(std::uint32_t id) const;
};

// The exiv2 group name of a directory.
const char* ExifGroupName(ExifIfd ifd);

}  // namespace Canvora
