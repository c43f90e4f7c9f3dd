#pragma once
// How a Java host drives the library: the natives of the Java class
// org.episode.host.EngineBridge (init with the window size, one frame,
// touches, the back key, accelerometer samples, pause and resume) land here.
// Loading the library installs the JNI host runtime for the whole process,
// so every host call goes to the JVM that loaded it; `init` installs it again
// should something have replaced it since.
//
// An application delegate, when one is set, is launched by `init` and hears
// pause and resume as its background and foreground, and it alone decides
// what the director does then (an app may keep it paused until it is ready).
// Without one the library runs as a bare engine, which pause and resume stop
// and restart directly; that is how the JVM test drives it. Everything here
// runs on the calling thread, which must be the engine's: the thread that
// calls init becomes it.

namespace engine {
class ApplicationDelegate;
}
class JniHostRuntime;

class EngineBridge {
public:
    // Not owned; it must outlive the bridge's use. Null for none. Only
    // before the first init: once an app is running it is kept.
    static void setApplicationDelegate(engine::ApplicationDelegate* delegate);

    // The window's size in pixels. Makes sure the runtime is installed and
    // launches the delegate on the first init; a second init only changes
    // the size.
    static void init(int width, int height);
    // One frame of `dt` seconds; a negative or non-finite time counts as
    // zero, with a log line.
    static void step(float dt);
    // Window pixels with the origin at the top left, as platforms report
    // touches; the engine gets points with the origin at the bottom left.
    static void touchBegan(int id, float x, float y);
    static void touchMoved(int id, float x, float y);
    static void touchEnded(int id, float x, float y);
    // A press and a release of the back key.
    static void backKey();
    // In units of g, with the platform's timestamp in seconds.
    static void accelerometer(double x, double y, double z, double timestamp);
    // The app goes to the background or comes back. A pause while paused,
    // or a resume while running, is logged and does nothing, so the app
    // never hears the same occasion twice in a row.
    static void pause();
    static void resume();

    // The runtime that loading the library installs; it lives until the
    // process ends.
    [[nodiscard]] static JniHostRuntime& runtime();
};
