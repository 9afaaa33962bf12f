// Sound memos of pictures: a picture may name a sound file beside it (the EXIF RelatedSoundFile
// attribute). The platform hands out a copy of its own in a private folder, so whatever deletes
// an extracted sound file deletes nothing but that copy.
#pragma once

#include <QString>

namespace Canvora {

// A copy of the sound file `relatedName` beside the picture at `picturePath`, or an empty string
// when the name is not a plain file name in that folder or no such file exists.
QString ExtractSoundFile(const QString& picturePath, const QString& relatedName);

// True for a file that ExtractSoundFile made (and that may be deleted).
bool IsExtractedSoundFile(const QString& path);

}  // namespace Canvora
