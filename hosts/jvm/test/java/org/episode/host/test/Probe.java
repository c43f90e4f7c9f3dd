package org.episode.host.test;

/**
 * The test's natives (libepisode_jni_probe.so): calls of the library's
 * wrappers by name and what the engine heard. Texts travel as UTF-8 bytes;
 * argument lists hold Integer, Float, Boolean, byte[] (a text) or null.
 */
final class Probe {
    static final String LIBRARY = "episode_jni_probe";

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
