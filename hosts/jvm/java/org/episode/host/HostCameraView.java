package org.episode.host;

/** The camera view class: answers whether a front camera exists. */
public final class HostCameraView {
    private HostCameraView() {}

    public static boolean isFrontCameraPresent() {
        return HostCalls.bool("HostCameraView.isFrontCameraPresent", false);
    }
}
