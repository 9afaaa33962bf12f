/*
 * Registers the camera_art Qt resource once, on the first call.
 */
#include "camera/camera_art.h"

#include <QtGlobal>

void LoadCameraArt()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(camera_art);
        return true;
    }();
    Q_UNUSED(loaded);
}
