/*
 * Calls the natives that the host uses to tell the engine something, and checks the custom event
 * each one raises: its name and, where there is a flag, the text "true" or "false". nativeTable
 * pairs a call with its expected event, and listeners record what arrives in heard_. On the
 * engine's thread an event is heard before the native returns; from another thread it waits in
 * EngineThread until the next stepFrame. The director is reset around each test, because the
 * listeners capture the fixture. nativeExample and nativeExecuteVideoCallback raise no such event
 * and have their own tests.
 */
#include "host/HostNatives.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/EngineThread.h"
#include "engine/platform/FakeHostRuntime.h"
#include "engine/sched/Scheduler.h"
#include "engine/ui/VideoPlayer.h"
#include "tests/support/LogCapture.h"

namespace {

// Every name a native may raise, spelled out so a native raising the wrong
// one shows.
const std::vector<std::string> EVENT_NAMES = {
    "exit_Game",           "firstTimeLaunch",       "notificationBar_event", "isBeginOfSpeech_event",
    "isEndOfSpeech_event", "onVoiceDetected_event", "resetActivityState",    "playHead_event",
};

struct Heard {
    std::string name;
    // Unset when the event carried no data at all, which is a different result from an empty text.
    // The defaulted comparison below takes both name and data into account.
    std::optional<std::string> data;

    friend bool operator==(const Heard&, const Heard&) = default;
};

void PrintTo(const Heard& heard, std::ostream* out) {
    *out << heard.name << "(" << (heard.data ? *heard.data : "no data") << ")";
}

struct NativeCase {
    // Becomes the suffix of the gtest name, so it may hold only letters, digits and underscores
    // and must not repeat.
    const char* label;
    std::function<void()> fire;
    Heard expected;
};

void PrintTo(const NativeCase& row, std::ostream* out) { *out << row.label; }

// A jboolean as the JVM hands it over: any non-zero byte is true.
constexpr unsigned char JNI_TWO = 2;

const std::vector<NativeCase>& nativeTable() {
    // Row order matters: the log test expects exitConfirmed first, and the threaded test expects
    // the events in this order. The rows with JNI_TWO pass 2 to a bool parameter, where a non-zero
    // value converts to true, so the text must be "true" and not a printed number.
    static const std::vector<NativeCase> table = {
        {"exitConfirmed", [] { exitConfirmed(); }, {"exit_Game", std::nullopt}},
        {"firstLaunchPopUp", [] { firstLaunchPopUp(); }, {"firstTimeLaunch", std::nullopt}},
        {"focusGained", [] { onWindowFocusChangedNative(true); }, {"notificationBar_event", "true"}},
        {"focusLost", [] { onWindowFocusChangedNative(false); }, {"notificationBar_event", "false"}},
        {"focusNonZero", [] { onWindowFocusChangedNative(JNI_TWO); }, {"notificationBar_event", "true"}},
        {"speechBeginTrue", [] { onBeginningOfSpeechNative(true); }, {"isBeginOfSpeech_event", "true"}},
        {"speechBeginFalse", [] { onBeginningOfSpeechNative(false); }, {"isBeginOfSpeech_event", "false"}},
        {"speechBeginNonZero", [] { onBeginningOfSpeechNative(JNI_TWO); }, {"isBeginOfSpeech_event", "true"}},
        {"speechEndTrue", [] { onEndOfSpeechNative(true); }, {"isEndOfSpeech_event", "true"}},
        {"speechEndFalse", [] { onEndOfSpeechNative(false); }, {"isEndOfSpeech_event", "false"}},
        {"voiceDetected", [] { onVoiceDetectedNative(); }, {"onVoiceDetected_event", std::nullopt}},
        {"resetActivityState", [] { resetActivityStateNative(); }, {"resetActivityState", std::nullopt}},
        {"headsetPlugged", [] { onHeadsetPluged(true); }, {"playHead_event", "true"}},
        {"headsetPulled", [] { onHeadsetPluged(false); }, {"playHead_event", "false"}},
        {"headsetNonZero", [] { onHeadsetPluged(JNI_TWO); }, {"playHead_event", "true"}},
    };
    return table;
}

class HostNativesFixture {
protected:
    HostNativesFixture() {
        engine::Director::resetInstance();
        // Only what the test itself makes is looked at.
        logs_.clear();
    }
    // The listeners hold a pointer to this fixture, so the director that knows them is reset while
    // heard_ is still alive.
    ~HostNativesFixture() { engine::Director::resetInstance(); }

    // Listens to all the names, not just the one a test expects, so that a second event or a
    // wrongly named one adds an entry to heard_ and breaks the comparison.
    void listenToEveryHostEvent() {
        for (const std::string& name : EVENT_NAMES) {
            dispatcher()->addCustomEventListener(name, [this](engine::EventCustom* event) {
                // A null pointer means no data and becomes nullopt. Otherwise the text is copied,
                // so heard_ does not depend on how long the event lives.
                const std::string* data = event->getUserData();
                heard_.push_back(
                    {event->getEventName(), data ? std::optional<std::string>(*data) : std::nullopt});
            });
        }
    }

    // Looked up on each use, since a pointer kept over resetInstance could belong to the earlier
    // director.
    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }

    std::vector<Heard> heard_;
    testsupport::LogCapture capture_;
    std::vector<std::string>& logs_ = capture_.lines;
};

class NativeTest : public HostNativesFixture, public ::testing::TestWithParam<NativeCase> {};

TEST_P(NativeTest, RaisesItsOneEventBeforeReturning) {
    listenToEveryHostEvent();
    GetParam().fire();
    // Recorded by the listener itself, so the dispatch ran inside the native.
    EXPECT_EQ(heard_, std::vector<Heard>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(EveryNative, NativeTest, ::testing::ValuesIn(nativeTable()),
                         [](const ::testing::TestParamInfo<NativeCase>& info) { return info.param.label; });

class HostNativesTest : public HostNativesFixture, public ::testing::Test {};

TEST_F(HostNativesTest, WithNobodyListeningEveryNativeDispatchesToNobodyAndLogs) {
    for (const NativeCase& row : nativeTable()) {
        row.fire();
    }
    // One line per call: the table's 15 rows give 15 lines, with nothing added for the events that
    // do carry a flag.
    EXPECT_EQ(logs_.size(), nativeTable().size());
    EXPECT_EQ(logs_.front().rfind("exitConfirmed", 0), 0u) << logs_.front();
}

TEST_F(HostNativesTest, EveryListenerOfTheNameHearsTheFlagText) {
    std::vector<std::string> texts;
    for (int listener = 0; listener < 2; ++listener) {
        // Both rounds register under the same name, so a single call has to produce "false" twice.
        dispatcher()->addCustomEventListener("playHead_event", [&texts](engine::EventCustom* event) {
            texts.push_back(event->getUserDataText());
        });
    }
    onHeadsetPluged(false);
    EXPECT_EQ(texts, (std::vector<std::string>{"false", "false"}));
}

TEST_F(HostNativesTest, NativeExampleOnlyAnswersItsGreeting) {
    engine::FakeHostRuntime fake;
    engine::HostRuntime* previous = engine::HostRuntime::setCurrent(&fake);
    listenToEveryHostEvent();

    EXPECT_EQ(nativeExample(), "Hello from the episode's native library");

    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(fake.calls().empty());
    // Put back before fake goes out of scope, or the current runtime would point at a destroyed
    // object.
    engine::HostRuntime::setCurrent(previous);
}

TEST_F(HostNativesTest, VideoEventsReachTheWidgetOfTheirIndexOnly) {
    engine::FakeHostRuntime fake;
    engine::HostRuntime* previous = engine::HostRuntime::setCurrent(&fake);
    // The number the host answers here, 4, is the index by which its later call-backs name this
    // widget.
    fake.setAnswer(engine::VideoPlayer::HOST_CLASS, "createVideoWidget", "()I",
                   engine::HostValue::integer(4));
    std::vector<int> events;
    engine::VideoPlayer* widget = engine::VideoPlayer::create();
    widget->addEventListener([&events](engine::VideoPlayer*, engine::VideoPlayer::EventType event) {
        events.push_back(static_cast<int>(event));
    });

    nativeExecuteVideoCallback(4, 0);
    EXPECT_TRUE(widget->isPlaying());
    // Drops what creation and the first call-back may have logged, so the count below belongs to
    // index 9 alone. No widget has that index: its event reaches no listener and leaves one line.
    logs_.clear();
    nativeExecuteVideoCallback(9, 3);

    EXPECT_EQ(events, std::vector<int>{0});
    EXPECT_EQ(logs_.size(), 1u);
    // The pool lets go of the widget while the fake host is still current; only then is the
    // earlier runtime restored.
    engine::AutoreleasePool::current().clear();
    engine::HostRuntime::setCurrent(previous);
}

// ---- natives from a thread that is not the engine's --------------------------
//
// On a device the speech, headset and focus call-backs come on the host's own
// threads. Listeners must still run on the engine's thread, once per call, in
// the order of the calls, and no sooner than the next frame.

std::size_t countContaining(const std::vector<std::string>& lines, std::string_view text) {
    std::size_t count = 0;
    for (const std::string& line : lines) {
        // Counts lines, not occurrences: a line that has the text twice still adds one.
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST_F(HostNativesTest, FromAnotherThreadNativesWaitForTheNextFrameAndArriveInOrderOnTheEngineThread) {
    const std::thread::id engineThread = std::this_thread::get_id();
    std::vector<std::thread::id> heardOn;
    // Registered here and not through listenToEveryHostEvent, because each listener must also note
    // the thread it runs on.
    for (const std::string& name : EVENT_NAMES) {
        dispatcher()->addCustomEventListener(name, [this, &heardOn](engine::EventCustom* event) {
            const std::string* data = event->getUserData();
            heard_.push_back(
                {event->getEventName(), data ? std::optional<std::string>(*data) : std::nullopt});
            heardOn.push_back(std::this_thread::get_id());
        });
    }
    // The frame delivers them before its own work: an update scheduled for
    // the frame sees them already heard.
    std::vector<std::size_t> heardAtUpdate;
    // Only its address is used, as the key under which the update is scheduled and later removed.
    int target = 0;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        &target, [this, &heardAtUpdate](float) { heardAtUpdate.push_back(heard_.size()); }, 0, false);

    std::vector<Heard> expected;
    for (const NativeCase& row : nativeTable()) {
        expected.push_back(row.expected);
    }
    std::thread host([] {
        for (const NativeCase& row : nativeTable()) {
            row.fire();
        }
    });
    // Joining first means that all calls have been made, and that heard_ can be read here without
    // racing the host thread.
    host.join();
    EXPECT_TRUE(heard_.empty()) << "a native was dispatched on the host's thread";
    // With 15 rows this makes 16 entries: the events and the report that a native came from a
    // foreign thread.
    EXPECT_EQ(engine::EngineThread::pendingCount(), nativeTable().size() + 1) << "one for the log line";

    engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
    EXPECT_EQ(heard_, expected);
    EXPECT_EQ(heardOn, std::vector<std::thread::id>(expected.size(), engineThread));
    // A single entry equal to the full count shows two things: the update ran once in that frame,
    // and all the events had been heard before it.
    EXPECT_EQ(heardAtUpdate, std::vector<std::size_t>{expected.size()});
    EXPECT_EQ(engine::EngineThread::pendingCount(), 0u);

    // The line is told once only; on the engine's thread a native is still
    // delivered before it returns.
    std::thread again([] { onHeadsetPluged(true); });
    again.join();
    // The headset event from the other thread is still queued, so this direct call overtakes it:
    // the voice event is the last one heard now, and the headset event follows in the next frame.
    onVoiceDetectedNative();
    EXPECT_EQ(heard_.back(), (Heard{"onVoiceDetected_event", std::nullopt}));
    engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
    EXPECT_EQ(heard_.back(), (Heard{"playHead_event", "true"}));
    EXPECT_EQ(countContaining(logs_, "not the engine's"), 1u);
    // The update's callback refers to heardAtUpdate and is keyed by target, both locals, so it is
    // removed before they go out of scope.
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(&target);
}

TEST_F(HostNativesTest, SeveralHostThreadsAtOnceLoseNothingAndKeepEachThreadsOrder) {
    constexpr int kPerThread = 300;
    // Each thread toggles its own flag, so its order shows in what is heard.
    std::map<std::string, std::vector<std::string>> heard;
    for (const char* name :
         {"notificationBar_event", "isBeginOfSpeech_event", "isEndOfSpeech_event", "playHead_event"}) {
        dispatcher()->addCustomEventListener(name, [&heard](engine::EventCustom* event) {
            heard[event->getEventName()].push_back(event->getUserDataText());
        });
    }
    // One thread per native and one event name per native, so each list in heard comes from a
    // single thread and shows its order without interleaving.
    const std::vector<void (*)(bool)> natives = {onWindowFocusChangedNative, onBeginningOfSpeechNative,
                                                 onEndOfSpeechNative, onHeadsetPluged};
    std::vector<std::thread> hosts;
    for (void (*native)(bool) : natives) {
        hosts.emplace_back([native] {
            for (int i = 0; i < kPerThread; ++i) {
                native(i % 2 == 0);
            }
        });
    }
    // Frames run while the hosts call, as on a device.
    std::size_t frames = 0;
    // Each pass of the inner loop steps one frame, and at a multiple of eight the current host is
    // joined, which makes joinable() false and ends the loop. The four threads thus take 32 frames
    // in all.
    for (std::thread& host : hosts) {
        while (host.joinable()) {
            engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
            ++frames;
            if (frames % 8 == 0) {
                host.join();
            }
        }
    }
    // Delivers what was queued after the last frame of the loop. All hosts are joined, so nothing
    // can follow.
    engine::Director::getInstance()->stepFrame(1.0f / 60.0f);

    std::vector<std::string> alternating;
    for (int i = 0; i < kPerThread; ++i) {
        alternating.emplace_back(i % 2 == 0 ? "true" : "false");
    }
    // A name that was not heard has no entry in the map, and the loop below would pass over it;
    // the size check catches that.
    ASSERT_EQ(heard.size(), natives.size());
    for (const auto& [name, texts] : heard) {
        EXPECT_EQ(texts, alternating) << name;
    }
    // The four threads make 1200 calls together, and the queue must not have discarded one of
    // them.
    EXPECT_EQ(engine::EngineThread::droppedCount(), 0u);
}

}  // namespace
