/*
 * Reaches the host's camera classes through HostCaller: the front camera question goes to the view
 * class, creating and removing the view to the helper class.
 */
#include "host/HostCameraBridge.h"

#include "host/HostCaller.h"
#include "host/HostClasses.h"

extern "C" {

bool isFrontCameraPresentJni() {
    return HostCaller::callBool(__func__, HostClasses::HOST_CAMERA_VIEW, "isFrontCameraPresent", "()Z", true);
}

void createCameraViewJni() {
    HostCaller::callVoid(__func__, HostClasses::HOST_CAMERA_HELPER, "createCameraView", "()V");
}

void removeCameraViewJni() {
    HostCaller::callVoid(__func__, HostClasses::HOST_CAMERA_HELPER, "removeCameraView", "()V");
}

}  // extern "C"
