package org.episode.host.test;

/**
 * The test's natives (in the tests' build of the library,
 * libepisode_jni_test.so): calls of the library's
 * wrappers by name and what the engine heard. Texts travel as UTF-8 bytes;
 * argument lists hold Integer, Float, Boolean, byte[] (a text) or null.
 */
final class Probe {
    private Probe() {}

    /** The wrapper's answer: Boolean, Integer, Float, byte[] or null (void). */
    static native Object call(String wrapper, Object... args);

    static native String[] wrapperNames();

    static native void repeat(String wrapper, int times);

    /** The runtime's answer as the engine describes it ("missing", "void", "7", "object", "null", ...). */
    static native String callRuntime(byte[] hostClass, byte[] method, byte[] signature, Object... args);

    static native byte[] versionFromNewThread();

    static native byte[] greeting();

    static native void listen();

    /** The bridge has no application: a bare engine. */
    static native void noDelegate();

    /** Width, height (big-endian ints), then RGBA rows from the top: the app drawn off-screen. */
    static native byte[] shot();

    /** The GL context is gone and a new one is current (tell the bridge next). */
    static native void replaceContext();

    /** Textures with a GL copy in the renderer. */
    static native int glTextures();

    /** From now on the bridge has an application, heard as "app launched", "app background", ... */
    static native void installDelegate();

    static native String[] takeHeard();

    static native void captureLog();

    static native String[] takeLog();

    static native boolean runtimeInstalled();

    static native int liveObjects();

    static native long frames();

    /** Seconds the director has run. */
    static native double totalTime();

    static native boolean paused();

    static native int makeVideoWidget(boolean withMediaOverlay);

    /** An operation of that widget by name (setFileName, play, seekTo, ...); the position as an Integer. */
    static native Object video(String operation, Object... args);

    static native void dropVideoWidget();
}
