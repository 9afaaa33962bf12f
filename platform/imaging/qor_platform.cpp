#include "platform/imaging/qor_platform.h"

#include "platform/imaging/exiv2_setup.h"

namespace Canvora {

// The platform sets itself up on first use; starting it early only moves that set-up to start.
int Qor0ConfigEngine(int, const int*) { return 0; }
int Qor0InitCore()
{
    EnsureExiv2();
    return 0;
}
int Qor0InitImage() { return 0; }
int Qor0InitEngine() { return 0; }
int Qor0InitInter() { return 0; }
int Qor0UninitInter() { return 0; }
int Qor0UninitEngine() { return 0; }
int Qor0UninitImage() { return 0; }
int Qor0UninitCore() { return 0; }

}  // namespace Canvora
