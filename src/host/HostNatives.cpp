/*
 * Turns host notifications into custom events, with raise as the shared path that logs and then
 * dispatches. Natives that carry a flag pass it through flagText, and the others send no user
 * data. Two natives bypass raise: the greeting is simply returned, and the video callback goes
 * straight to the engine's player.
 */
#include "host/HostNatives.h"

#include <optional>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/ui/VideoPlayer.h"
#include "host/HostEvents.h"

namespace {

// The data is optional so that an event without user data stays distinct from one with an empty
// text. The log line puts its separating space in only when data is present.
void raise(const char* native, const char* eventName, const std::optional<std::string>& data = std::nullopt) {
    engine::log("%s: dispatching %s%s%s", native, eventName, data ? " " : "", data ? data->c_str() : "");
    // The director builds its dispatcher on first use, so a native that comes
    // before the engine is up dispatches to no listener instead of failing.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName, data);
}

std::string flagText(bool flag) { return flag ? HostEvents::TRUE_TEXT : HostEvents::FALSE_TEXT; }

}  // namespace

std::string nativeExample() { return NATIVE_EXAMPLE_GREETING; }

void exitConfirmed() { raise(__func__, HostEvents::EXIT_GAME); }

void firstLaunchPopUp() { raise(__func__, HostEvents::FIRST_TIME_LAUNCH); }

void onWindowFocusChangedNative(bool hasFocus) { raise(__func__, HostEvents::NOTIFICATION_BAR, flagText(hasFocus)); }

void onBeginningOfSpeechNative(bool flag) { raise(__func__, HostEvents::BEGIN_OF_SPEECH, flagText(flag)); }

void onEndOfSpeechNative(bool flag) { raise(__func__, HostEvents::END_OF_SPEECH, flagText(flag)); }

void onVoiceDetectedNative() { raise(__func__, HostEvents::VOICE_DETECTED); }

void resetActivityStateNative() { raise(__func__, HostEvents::RESET_ACTIVITY_STATE); }

void onHeadsetPluged(bool plugged) { raise(__func__, HostEvents::PLAY_HEAD, flagText(plugged)); }

void nativeExecuteVideoCallback(int index, int event) { engine::VideoPlayer::nativeExecuteVideoCallback(index, event); }
