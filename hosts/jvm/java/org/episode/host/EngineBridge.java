package org.episode.host;

/**
 * How the host drives the native library: start it with the window size,
 * run frames, and hand it touches, the back key, accelerometer samples and
 * the app's pause and resume. Call everything on one thread, the engine's
 * (init makes the calling thread the engine's); before init only
 * setDirectories does anything.
 */
public final class EngineBridge {
    /** The name System.loadLibrary takes (libepisode_jni.so). */
    public static final String LIBRARY = "episode_jni";

    private EngineBridge() {}

    /**
     * Loads the library once; later calls do nothing. The system property
     * org.episode.library names another build of it (the tests' own).
     */
    public static synchronized void load() {
        System.loadLibrary(System.getProperty("org.episode.library", LIBRARY));
    }

    /**
     * Where the app finds its files, before init: the packaged resources,
     * the host's storage (searched first) and the app's own data directory.
     * A null leaves that one as it is.
     */
    public static native void setDirectories(String assets, String storage, String data);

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

    /**
     * The GL context was lost and a new one is current; call it on the GL
     * thread before the next step. The renderer rebuilds before that frame.
     */
    public static native void contextRecreated();
}
