#include "host/HostNatives.h"

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/EngineThread.h"
#include "engine/ui/VideoPlayer.h"
#include "host/HostEvents.h"

namespace {

// On the engine's thread a native is delivered at once, as the host expects.
// A host that calls from a thread of its own would race every listener, so
// there the native is posted (with copies of its texts, which live only as
// long as the call) and delivered at the start of the next frame. Before the
// engine is up there is no listener to hear it, and building the director
// here would make the caller's thread the engine's.
void deliver(const char* native, std::function<void()> delivery) {
    if (engine::EngineThread::isCurrent()) {
        delivery();
        return;
    }
    if (!engine::EngineThread::isBound()) {
        engine::log("%s: called before the engine is up; no listener can hear it, so it is dropped", native);
        return;
    }
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
        engine::EngineThread::post([native] {
            engine::log(
                "%s: called on a thread that is not the engine's; it and every later such native are "
                "delivered at the start of the next frame, in order",
                native);
        });
    }
    engine::EngineThread::post(std::move(delivery));
}

void dispatch(const char* native, const char* eventName, const std::optional<std::string>& data) {
    engine::log("%s: dispatching %s%s%s", native, eventName, data ? " " : "", data ? data->c_str() : "");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName, data);
}

void raise(const char* native, const char* eventName, std::optional<std::string> data = std::nullopt) {
    deliver(native, [native, eventName, data = std::move(data)] { dispatch(native, eventName, data); });
}

std::string flagText(bool flag) { return flag ? HostEvents::TRUE_TEXT : HostEvents::FALSE_TEXT; }

}  // namespace

std::string nativeExample() { return NATIVE_EXAMPLE_GREETING; }

void exitConfirmed() { raise(__func__, HostEvents::EXIT_GAME); }

void firstLaunchPopUp() { raise(__func__, HostEvents::FIRST_TIME_LAUNCH); }

void onWindowFocusChangedNative(bool hasFocus) {
    raise(__func__, HostEvents::NOTIFICATION_BAR, flagText(hasFocus));
}

void onBeginningOfSpeechNative(bool flag) { raise(__func__, HostEvents::BEGIN_OF_SPEECH, flagText(flag)); }

void onEndOfSpeechNative(bool flag) { raise(__func__, HostEvents::END_OF_SPEECH, flagText(flag)); }

void onVoiceDetectedNative() { raise(__func__, HostEvents::VOICE_DETECTED); }

void resetActivityStateNative() { raise(__func__, HostEvents::RESET_ACTIVITY_STATE); }

void onHeadsetPluged(bool plugged) { raise(__func__, HostEvents::PLAY_HEAD, flagText(plugged)); }

void nativeExecuteVideoCallback(int index, int event) {
    deliver(__func__, [index, event] { engine::VideoPlayer::nativeExecuteVideoCallback(index, event); });
}
