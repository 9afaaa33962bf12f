// Picture files as the import and the editor read them: the header alone, every pixel, and a
// reduced read for thumbnails, each under the platform's pixel limits; then the download worker's
// thumbnail, fitted and turned upright.
#include "fuzz/support/input_file.h"
#include "platform/imaging/image_helper.h"
#include "platform/imaging/qor_picture.h"

#include <cstddef>
#include <cstdint>

using namespace Canvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::InputFile(data, size);
    constexpr int kThumbnailBox = 384;
    for (const LoadOptions& options : {LoadOptions{LoadMode::HeaderOnly, {}, 0}, LoadOptions{LoadMode::Full, {}, 0},
                                       LoadOptions{LoadMode::Reduced, {kThumbnailBox, kThumbnailBox}, 0}}) {
        QorRef<QorPicture> picture(QorPicture::Create());
        if (picture->Load(options, path) == 0) (void)picture->Composite();
    }
    if (win::HGLOBAL dib = IxOpenFileThumbnail(reinterpret_cast<const char16_t*>(path.utf16()), kThumbnailBox,
                                               kThumbnailBox, 0, 0))
        win::GlobalFree(dib);
    return 0;
}
