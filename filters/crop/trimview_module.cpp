// The Trimview module: serves the crop-and-zoom filter by class id and registers it.
#include "filters/crop/crop_scale_filter.h"
#include "platform/dshow/filter_module.h"

namespace {

using namespace dshow;

const FilterModuleEntry kClasses[] = {
    {{trimview::CLSID_CropScaleFilter, QStringLiteral("Veltrane Video Crop"), MERIT_DO_NOT_USE, {{MEDIATYPE_Video, GUID_NULL}}, {}},
     &trimview::MakeCropScaleFilter},
};

}  // namespace

QZ_FILTER_MODULE_EXPORTS(kClasses)
