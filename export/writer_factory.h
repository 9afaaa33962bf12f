// The writer factory: the one place that knows which writer serves which target type.
#pragma once

#include "export/media_writer.h"

namespace encodrix {

// A ready writer for the setting's target type, or null: E_FAIL for an unknown type or when the
// writer cannot be allocated, the writer's own result when it is negative. hr may be null; a null
// setting gives null without touching it.
CMediaWriter* CreateWriter(const tagSAVE_SETTING_EX* setting, win::HRESULT* hr);

}  // namespace encodrix
