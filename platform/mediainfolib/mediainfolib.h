// The media information library (MediaInfoLib) through its C entries, loaded on first use. Where it
// is not installed every answer is empty.
#pragma once

#include <QString>

namespace mediainfolib {

// The text of a field of the file's General stream, looked up by the field's name ("Performer");
// empty when the library is missing, the file cannot be opened or the field is not set.
QString GeneralText(const QString& path, const QString& field);

// The library file loaded: the system's unless one was set. Tests set another (or a missing one);
// an empty path restores the system's. Takes effect at the next call.
QString LibraryPath();
void SetLibraryPath(const QString& path);

}  // namespace mediainfolib
