package org.episode.host;

/**
 * The video helper behind the library's embedded video widgets, on the
 * desktop: it hands out widget indices and records every call; it plays
 * nothing. Events go back to the library through the native.
 */
public final class HostVideoHelper {
    private static final String C = "HostVideoHelper.";
    private static int nextIndex = 0;

    private HostVideoHelper() {}

    public static native void nativeExecuteVideoCallback(int index, int event);

    public static synchronized int createVideoWidget() {
        return HostCalls.integer(C + "createVideoWidget", nextIndex++);
    }

    public static synchronized int createVideoWidgetWithMediaOverLay() {
        return HostCalls.integer(C + "createVideoWidgetWithMediaOverLay", nextIndex++);
    }

    public static void removeVideoWidget(int index) {
        HostCalls.run(C + "removeVideoWidget", index);
    }

    public static void setScreenSize(int width, int height) {
        HostCalls.run(C + "setScreenSize", width, height);
    }

    public static void setVideoRect(int index, int left, int top, int width, int height) {
        HostCalls.run(C + "setVideoRect", index, left, top, width, height);
    }

    public static void setVideoPosX(int index, int x) {
        HostCalls.run(C + "setVideoPosX", index, x);
    }

    public static void setFullScreenEnabled(int index, boolean enabled, int width, int height) {
        HostCalls.run(C + "setFullScreenEnabled", index, enabled, width, height);
    }

    public static void setVideoUrl(int index, int kind, String path) {
        HostCalls.run(C + "setVideoUrl", index, kind, path);
    }

    public static void startVideo(int index) {
        HostCalls.run(C + "startVideo", index);
    }

    public static void pauseVideo(int index) {
        HostCalls.run(C + "pauseVideo", index);
    }

    public static void resumeVideo(int index) {
        HostCalls.run(C + "resumeVideo", index);
    }

    public static void stopVideo(int index) {
        HostCalls.run(C + "stopVideo", index);
    }

    public static void seekVideoTo(int index, int milliseconds) {
        HostCalls.run(C + "seekVideoTo", index, milliseconds);
    }

    public static void seekVideoToOnExternalEvent(int index, int milliseconds) {
        HostCalls.run(C + "seekVideoToOnExternalEvent", index, milliseconds);
    }

    public static void setVideoVisible(int index, boolean visible) {
        HostCalls.run(C + "setVideoVisible", index, visible);
    }

    public static int getCurrentPosition(int index) {
        return HostCalls.integer(C + "getCurrentPosition", 0, index);
    }

    public static void setCurrentPositionToValue(int index, int value) {
        HostCalls.run(C + "setCurrentPositionToValue", index, value);
    }
}
