/*
 * Keeps the innermost people map of each thread, linked to the outer ones, so that a sort by who
 * finds names by path without a query per photo.
 */
#include "library/collections/photo_view_keys.h"

#include "library/collections/thumbnail_pixmap.h"

namespace photoviews {

namespace {
thread_local PeopleOfAllPhotos* current = nullptr;
}

PeopleOfAllPhotos::PeopleOfAllPhotos() : m_names(collections::PeopleNamesOfAllPhotos()), m_outer(current)
{
    current = this;
}

PeopleOfAllPhotos::~PeopleOfAllPhotos()
{
    current = m_outer;
}

const QStringList* PeopleOfAllPhotos::of(const QString& fullPath, bool& inForce)
{
    // Tells a photo without people from a thread without a map; both answer null.
    inForce = current != nullptr;
    if (!current) return nullptr;
    const auto found = current->m_names.constFind(fullPath);
    return found == current->m_names.constEnd() ? nullptr : &*found;
}

PhotoSortScope::PhotoSortScope(int type)
{
    if (type == 3) people = std::make_unique<PeopleOfAllPhotos>();
}

}  // namespace photoviews
