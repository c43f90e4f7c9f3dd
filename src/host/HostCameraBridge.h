#pragma once
// Wrappers over the host's camera classes: the camera view answers whether a
// front camera exists, the camera helper creates and removes the preview.
// Exported under their unmangled names; nothing in the episode calls them.

extern "C" {

// HostCameraView "isFrontCameraPresent" ()Z; true when missing: a host that
// cannot say is taken to have a front camera.
bool isFrontCameraPresentJni();
// HostCameraHelper "createCameraView" ()V.
void createCameraViewJni();
// HostCameraHelper "removeCameraView" ()V.
void removeCameraViewJni();

}  // extern "C"
