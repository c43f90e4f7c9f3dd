package org.episode.host;

/**
 * How the host drives the native library: start it with the window size,
 * run frames, and hand it touches, the back key, accelerometer samples and
 * the app's pause and resume. Call everything on one thread, the engine's.
 */
public final class EngineBridge {
    /** The name System.loadLibrary takes (libepisode_jni.so). */
    public static final String LIBRARY = "episode_jni";

    private EngineBridge() {}

    /** Loads the library once; later calls do nothing. */
    public static synchronized void load() {
        System.loadLibrary(LIBRARY);
    }

    /** The window's size in pixels. */
    public static native void init(int width, int height);

    /** Runs one frame of dt seconds. */
    public static native void step(float dt);

    /** Window pixels, origin at the top left. */
    public static native void touchBegan(int id, float x, float y);

    public static native void touchMoved(int id, float x, float y);

    public static native void touchEnded(int id, float x, float y);

    public static native void backKey();

    /** In units of g; the timestamp in seconds. */
    public static native void accelerometer(double x, double y, double z, double timestamp);

    public static native void pause();

    public static native void resume();
}
