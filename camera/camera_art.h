// The camera window's pictures, compiled into the program under their resource paths.
#pragma once

// Makes the pictures available; every form owner needs them, so the forms loader calls this. Idempotent.
void LoadCameraArt();
