// The shutter sound of a photo, "TakePhoto.wav" beside the program, played without waiting through the
// desktop's sound server. Where there is no sound server (or no sound file) nothing is heard and
// nothing else happens.
#pragma once

// Whether the sound was handed to the sound server.
bool PlayShutterSound();
