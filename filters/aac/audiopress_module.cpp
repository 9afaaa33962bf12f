// The Audiopress module: serves the AAC encoder filter by class id and registers it.
#include "filters/aac/audiopress_filter.h"
#include "platform/dshow/filter_module.h"

namespace {

using namespace dshow;

const FilterModuleEntry kClasses[] = {
    {{audiopress::CLSID_AudiopressFilter, QStringLiteral("MS AAC Encoder Wrapper"), MERIT_DO_NOT_USE,
      {{MEDIATYPE_Audio, MEDIASUBTYPE_PCM}}, {}},
     &audiopress::MakeAudiopressFilter},
};

}  // namespace

QZ_FILTER_MODULE_EXPORTS(kClasses)
