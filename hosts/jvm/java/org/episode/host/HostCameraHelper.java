package org.episode.host;

/** The camera helper class: creates and removes the camera preview. */
public final class HostCameraHelper {
    private HostCameraHelper() {}

    public static void createCameraView() {
        HostCalls.run("HostCameraHelper.createCameraView");
    }

    public static void removeCameraView() {
        HostCalls.run("HostCameraHelper.removeCameraView");
    }
}
