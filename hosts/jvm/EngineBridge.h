#pragma once
// How a Java host drives the library: the natives of the Java class
// org.episode.host.EngineBridge (init with the window size, one frame,
// touches, the back key, accelerometer samples, pause and resume) land here.
// Loading the library installs the JNI host runtime for the whole process,
// so every host call goes to the JVM that loaded it; `init` installs it again
// should something have replaced it since.
//
// Loading the library registers the episode's own application delegate, so
// the library is the app: `init` launches it, pause and resume are its
// background and foreground, and it alone decides what the director does
// then (it keeps the director paused until it is ready). A host that wants
// another delegate sets it before init; with none (null) the library runs a
// bare engine, which pause and resume stop and restart directly.
//
// Before init no app runs: every other native of the bridge but
// setDirectories is refused with one log line and does nothing. The bridge
// owns no renderer: the host's GL side makes the one that draws (in its own
// current context), and contextRecreated reaches whichever one is alive. Everything here runs on the calling
// thread, which must be the engine's: the thread that calls init becomes it (on a device, the GL thread).

#include <string>

namespace engine {
class ApplicationDelegate;
}
class JniHostRuntime;

class EngineBridge {
public:
    // Not owned; it must outlive the bridge's use. Null for none. Only
    // before the first init: once an app is running it is kept.
    static void setApplicationDelegate(engine::ApplicationDelegate* delegate);

    // Where the app finds its files, applied at init (only before it): the
    // packaged resources, the host's storage (searched first, where clips
    // and recordings are) and the directory of the app's own store. An empty
    // text leaves that one as it is.
    static void setDirectories(const std::string& assets, const std::string& storage,
                               const std::string& data);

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
    // The GL context was lost and a new one is current (a device drops it in
    // the background): the renderer forgets every GL object now and rebuilds
    // them at the start of the next frame, before anything is drawn.
    static void contextRecreated();

    // Whether init has started the engine (and launched the app, if any).
    [[nodiscard]] static bool isLaunched();

    // The runtime that loading the library installs; it lives until the
    // process ends.
    [[nodiscard]] static JniHostRuntime& runtime();
};
