#include "platform/imaging/qor_platform.h"
#include "shell/program.h"

namespace {

// The imaging platform is started before everything else and stopped after it, in reverse order.
void StartImaging()
{
    const int engineOption = 1;
    Canvora::Qor0ConfigEngine(0, &engineOption);
    Canvora::Qor0InitCore();
    Canvora::Qor0InitImage();
    Canvora::Qor0InitEngine();
    Canvora::Qor0InitInter();
}

void StopImaging()
{
    Canvora::Qor0UninitInter();
    Canvora::Qor0UninitEngine();
    Canvora::Qor0UninitImage();
    Canvora::Qor0UninitCore();
}

}  // namespace

int main(int argc, char** argv)
{
    StartImaging();
    const int result = shell::WinMain(argc, argv);
    StopImaging();
    return result;
}
