#pragma once
// Shared by the tilt game tests: the real app on the simulated host, with a
// factory that builds the three tilt games for their flow steps, the real
// clip-only first halves (Activity8_1, Activity12_1, Activity22_1) for their
// flow steps and thumbnails, and a plain stand-in (it plays its clip and
// never ends) for every other step. The run directory holds every clip,
// sheet, sound and picture on the way; a test may remove some of them before
// the launch.

#include "activities/motion/Activity12_2.h"
#include "activities/motion/Activity22_2.h"
#include "activities/motion/Activity8_2.h"
#include "activities/video/Activity12_1.h"
#include "activities/video/Activity22_1.h"
#include "activities/video/Activity8_1.h"
#include "anim/CCZAnimation.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/TableStandIn.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tilttest {

// Long enough for the second line at 10 s and a background period after it.
inline constexpr double kTiltClipSeconds = 14.0;
// The clip-only first halves run this long past their start time.
inline constexpr double kFirstHalfTail = 1.0;
inline constexpr double kStandInClipSeconds = 30.0;

struct Sheet {
    const char* plist;
    const char* prefix;
    int frames;
};

// One member of the family and what tells it from the others.
struct Member {
    const char* className;
    int flow;
    // The first half's thumbnail, whose clip leads into this step.
    int firstHalfThumbnail;
    const char* firstHalfClass;
    const char* clip;
    int nextFlow;
    int marker;
    const char* musicLoop;
    const char* startLine;
    const char* secondLine;
    // Samples count before the game has begun (and while it is paused).
    bool tiltsAlways;
    // beginActivity stops the screen's rotation at once.
    bool beginStopsRotation;
    // The tilt character's sheets, in animation order; then any others.
    std::vector<Sheet> characterSheets;
    std::vector<Sheet> otherSheets;
    std::function<CActivity*()> make;
};

inline std::ostream& operator<<(std::ostream& out, const Member& member) { return out << member.className; }

inline const std::vector<Member>& members() {
    static const std::vector<Member> list = {
        {"Activity8_2",
         10,
         8,
         "Activity8_1",
         "int08_grimbleSlide1.mp4",
         11,
         8,
         Activity8_2::MUSIC_LOOP,
         Activity8_2::START_LINE,
         Activity8_2::SECOND_LINE,
         false,
         true,
         {{Activity8_2::STAND_SHEET, Activity8_2::STAND_PREFIX, Activity8_2::STAND_FRAMES},
          {Activity8_2::LEFT_SHEET, Activity8_2::LEFT_PREFIX, Activity8_2::LEFT_FRAMES},
          {Activity8_2::RIGHT_SHEET, Activity8_2::RIGHT_PREFIX, Activity8_2::RIGHT_FRAMES}},
         {},
         [] { return new Activity8_2(*EpisodeTable::stepForFlow(10)); }},
        {"Activity12_2",
         15,
         12,
         "Activity12_1",
         "int12_cave_loop.mp4",
         16,
         12,
         Activity12_2::MUSIC_LOOP,
         Activity12_2::START_LINE,
         Activity12_2::SECOND_LINE,
         true,
         true,
         {{Activity12_2::STAND_SHEET, Activity12_2::STAND_PREFIX, Activity12_2::STAND_FRAMES},
          {Activity12_2::LEFT_SHEET, Activity12_2::LEFT_PREFIX, Activity12_2::LEFT_FRAMES},
          {Activity12_2::RIGHT_SHEET, Activity12_2::RIGHT_PREFIX, Activity12_2::RIGHT_FRAMES}},
         {},
         [] { return new Activity12_2(*EpisodeTable::stepForFlow(15)); }},
        {"Activity22_2",
         27,
         22,
         "Activity22_1",
         "int23_loop.mp4",
         28,
         22,
         Activity22_2::MUSIC_LOOP,
         Activity22_2::START_LINE,
         Activity22_2::SECOND_LINE,
         false,
         false,
         {{Activity22_2::MIDDLE_SHEET, Activity22_2::MIDDLE_PREFIX, Activity22_2::KRELLS_FRAMES},
          {Activity22_2::LEFT_SHEET, Activity22_2::LEFT_PREFIX, Activity22_2::KRELLS_FRAMES},
          {Activity22_2::RIGHT_SHEET, Activity22_2::RIGHT_PREFIX, Activity22_2::KRELLS_FRAMES}},
         {{Activity22_2::OCTOPUS_SHEET, Activity22_2::OCTOPUS_PREFIX, Activity22_2::OCTOPUS_FRAMES}},
         [] { return new Activity22_2(*EpisodeTable::stepForFlow(27)); }},
    };
    return list;
}

// --- the factory --------------------------------------------------------------

using testsupport::TableStandIn;

class TiltFactory : public testsupport::RecordingFactory<TiltFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        switch (flow) {
            case 9:
                return new Activity8_1(*EpisodeTable::stepForFlow(flow));
            case 14:
                return new Activity12_1(*EpisodeTable::stepForFlow(flow));
            case 26:
                return new Activity22_1(*EpisodeTable::stepForFlow(flow));
            default:
                break;
        }
        for (const Member& member : members()) {
            if (member.flow == flow) {
                return member.make();
            }
        }
        return TableStandIn::forFlow(flow);
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        switch (thumbnail) {
            case 8:
                return new Activity8_1(*EpisodeTable::stepForPlayhead(thumbnail));
            case 12:
                return new Activity12_1(*EpisodeTable::stepForPlayhead(thumbnail));
            case 22:
                return new Activity22_1(*EpisodeTable::stepForPlayhead(thumbnail));
            default:
                return TableStandIn::forThumbnail(thumbnail);
        }
    }
};

// --- the scenario -------------------------------------------------------------

class TiltScenario : public testsupport::EpisodeScenario<TiltFactory> {
protected:
    // --- files ---------------------------------------------------------------
    void writeSheet(const Sheet& sheet) const {
        writeSheetOf(sheet.plist, testsupport::numberedFrames(sheet.prefix, 3, 1, sheet.frames), 16, 16);
    }

    void writeAssets() const override {
        writeLaunchAssets();
        writePicture(CActivity::COMMON_BACKGROUND, 852, 479);
        writeTableClips(kStandInClipSeconds);
        for (const Member& member : members()) {
            const EpisodeStep* firstHalf = EpisodeTable::stepForPlayhead(member.firstHalfThumbnail);
            ASSERT_NE(firstHalf, nullptr);
            writeClip(firstHalf->clip, static_cast<double>(firstHalf->startTime) + kFirstHalfTail);
            writeClip(member.clip, kTiltClipSeconds);
            for (const Sheet& sheet : member.characterSheets) {
                writeSheet(sheet);
            }
            for (const Sheet& sheet : member.otherSheets) {
                writeSheet(sheet);
            }
            writeSound(member.musicLoop, 20.0);
            writeSound(member.startLine, 3.0);
            writeSound(member.secondLine, 3.0);
        }
    }

    // --- the process -----------------------------------------------------------
    // The way a child gets there: the first half's thumbnail, its clip to the
    // end, then the flow.
    void reachThroughFirstHalf(const Member& member) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        chooseThumbnail(member.firstHalfThumbnail);
        ASSERT_EQ(currentClass(), member.firstHalfClass);
        ASSERT_TRUE(harness_->runUntil([&] { return currentClass() == member.className; }, 5.0));
    }
    // Straight to the flow step; the activity exists and no frame has run.
    void startByFlow(const Member& member) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        controller()->setScreen(member.flow, true, false);
        ASSERT_EQ(currentClass(), member.className);
    }
    bool runUntilStarted(double seconds = 2.0) {
        return harness_->runUntil([] { return current() != nullptr && current()->hasActivityStarted(); },
                                  seconds);
    }

    // --- what the device was told ----------------------------------------------
    // The orientation lock's calls, in order: false stops rotating.
    [[nodiscard]] std::vector<bool> orientationCalls() const {
        std::vector<bool> calls;
        for (const TraceRecord& record : harness_->trace().recordsOf("host")) {
            if (record.field("method")->textOr("") != "setOrientation") {
                continue;
            }
            const TraceValue* args = record.field("args");
            calls.push_back(args != nullptr && !args->items().empty() && args->items()[0].boolOr(true));
        }
        return calls;
    }
};

// The tilt character of whichever member is current, with its pose.
struct TiltView {
    CCZAnimation* character = nullptr;
    int direction = -1;
};

inline TiltView tiltViewOf(CActivity* activity) {
    if (auto* a = dynamic_cast<Activity8_2*>(activity)) {
        return {a->getGrimble(), a->getTiltDirection()};
    }
    if (auto* a = dynamic_cast<Activity12_2*>(activity)) {
        return {a->getGrimble(), a->getTiltDirection()};
    }
    if (auto* a = dynamic_cast<Activity22_2*>(activity)) {
        return {a->getKrells(), a->getTiltDirection()};
    }
    return {};
}

}  // namespace tilttest
