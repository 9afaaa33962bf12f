#include "camera/library_import.h"

namespace camera {

std::unique_ptr<PhotoLibraryImport> CreatePhotoLibraryImport()
{
    return std::make_unique<PhotoLibraryImport>();
}

std::unique_ptr<VideoLibraryImport> CreateVideoLibraryImport()
{
    return std::make_unique<VideoLibraryImport>();
}

}  // namespace camera
