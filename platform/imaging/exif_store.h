// The EXIF block of a picture: its attributes read and written by property id in the value forms
// of exif_tags.h. Attributes without a property id (maker notes and the like) are kept as they
// were read, so that saving a picture again loses nothing.
#pragma once

#include "platform/imaging/qor_types.h"

#include <memory>

namespace Canvora {

class ExifStore {
public:
    ExifStore();
    ExifStore(const ExifStore& other);
    ExifStore& operator=(const ExifStore& other);
    ~ExifStore();

    bool Empty() const;
    // Copies the value of request.id into request.value, bounded by request.size (a text keeps its
    // terminator); false when the picture has no such attribute or the id is not an EXIF id.
    bool Get(PropertyRequest& request) const;
    // Sets the attribute from request.size bytes at request.value; false for an id that is not an
    // EXIF id or a value too short for its form.
    bool Set(const PropertyRequest& request);
    void Remove(std::uint32_t id);
    void Clear();

    struct Impl;
    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Canvora
