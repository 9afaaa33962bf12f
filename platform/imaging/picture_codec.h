// Reading picture files into pictures and writing pictures to files: QImage's codecs for the
// pixels, exiv2 for the EXIF block.
#pragma once

#include "platform/imaging/qor_picture.h"

namespace Canvora {

class PictureCodec {
public:
    static int Load(QorPicture& picture, const LoadOptions& options, const QString& path);
    static int Save(const QorPicture& picture, const QString& path, SaveDurability durability);
};

}  // namespace Canvora
