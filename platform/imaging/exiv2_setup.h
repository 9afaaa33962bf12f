// One-time set-up of exiv2 for use from several threads, with its messages as debug output.
#pragma once

namespace Canvora {

void EnsureExiv2();

}  // namespace Canvora
