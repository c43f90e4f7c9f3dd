#pragma once
// The natives the host calls. Each notification becomes one custom event,
// dispatched at once through the director's event dispatcher: every listener
// of that name has run when the native returns, and with no listener yet (a
// native that arrives before the controller exists) the event simply reaches
// nobody. Flags travel as the event's text, "true" for a true flag and
// "false" otherwise (see HostEvents.h for the names).
//
// These are plain C++ functions: the hosts export the JNI symbols and forward
// here, converting their own booleans (any non-zero jboolean is true). On the
// engine's thread (the one that launched the app) each is delivered before it
// returns. Called from any other thread, it is queued instead, with a copy of
// its text, and delivered at the start of the next frame in the order of the
// calls (one log line the first time), so listeners never run on a host's
// thread. Before the engine is up a native reaches nobody and is dropped.

#include <string>

// The greeting the host's sample call asks for.
inline constexpr const char* NATIVE_EXAMPLE_GREETING = "Hello from the episode's native library";

// Answers the greeting; raises nothing.
[[nodiscard]] std::string nativeExample();
// "exit_Game": the user confirmed the host's exit dialog.
void exitConfirmed();
// "firstTimeLaunch".
void firstLaunchPopUp();
// "notificationBar_event" with whether the window has focus.
void onWindowFocusChangedNative(bool hasFocus);
// "isBeginOfSpeech_event" with the host's flag.
void onBeginningOfSpeechNative(bool flag);
// "isEndOfSpeech_event" with the host's flag.
void onEndOfSpeechNative(bool flag);
// "onVoiceDetected_event".
void onVoiceDetectedNative();
// "resetActivityState".
void resetActivityStateNative();
// "playHead_event" with whether a headset is plugged in (the headset
// receiver's native).
void onHeadsetPluged(bool plugged);
// The video helper's event for the widget under `index`, handed to the
// engine's video widget; an index that no widget holds is dropped with a log
// line there.
void nativeExecuteVideoCallback(int index, int event);
