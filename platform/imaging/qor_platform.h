// Start and end of the imaging platform. The program starts it once before its first picture
// and ends it at exit; the library never does. Every call answers 0.
#pragma once

namespace Canvora {

int Qor0ConfigEngine(int option, const int* value);
int Qor0InitCore();
int Qor0InitImage();
int Qor0InitEngine();
int Qor0InitInter();
int Qor0UninitInter();
int Qor0UninitEngine();
int Qor0UninitImage();
int Qor0UninitCore();

}  // namespace Canvora
