#pragma once
// Shared by the tests of the two octopus tapping games: the real app on the
// simulated host through the run harness, with the episode's factory widened
// by the two classes where the episode table puts them, so each is reached as
// the child reaches it (by the flow, or by a thumbnail) and is updated,
// touched, sent to the background and restored by the real controller.
//
// The run directory holds what the games ask for (clips at their pack
// lengths, pictures, small sprite sheets, sounds), the listener's pictures,
// and what the controller and home screen show on the way.

#include "activities/touch/Activity17.h"
#include "activities/touch/Activity18GamePlay.h"
#include "activities/touch/TappingGame.h"
#include "anim/CCZAnimation.h"
#include "controller/EpisodeTable.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/StandInStep.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tappingtest {

inline constexpr int kFlowActivity17 = 20;
inline constexpr int kFlowGamePlay = 22;
inline constexpr int kFlowAfter = 23;
inline constexpr int kThumbFirst = 17;
inline constexpr int kThumbSecond = 18;

// Lengths as the placeholder pack has them.
inline constexpr double kLeadInSeconds = 195.0;
inline constexpr double kGamePlayClipSeconds = 30.0;

// The middle of a 1280 x 720 screen: the games take a tap anywhere.
inline constexpr float kCentreX = 640.0f;
inline constexpr float kCentreY = 360.0f;

using testsupport::StandInStep;

class TappingFactory : public testsupport::RecordingFactory<TappingFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        switch (flow) {
            case kFlowActivity17:
                return new Activity17(*EpisodeTable::stepForFlow(flow));
            case kFlowGamePlay:
                return new Activity18GamePlay(*EpisodeTable::stepForFlow(flow));
            default:
                // Every other step is a stand-in whose clip the fixture has,
                // so the step before it is deleted as on the device.
                return StandInStep::forNumber(flow);
        }
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        switch (thumbnail) {
            case kThumbFirst:
                return new Activity17(*EpisodeTable::stepForPlayhead(thumbnail));
            case kThumbSecond:
                return new Activity17(*EpisodeTable::stepForPlayhead(thumbnail));
            default:
                return episode_.getActivityFromPlayHead(thumbnail);
        }
    }

private:
    KRV_QMTZ_ActivityFactory episode_;
};

// The octopus frame name for a number, three digits.
inline std::string octopusFrame(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%03d.png", TappingGame::OCTOPUS_PREFIX, number);
    return name;
}

class TappingScenario : public testsupport::EpisodeScenario<TappingFactory> {
protected:
    // --- files -------------------------------------------------------------
    void writeSheet(const std::string& sheet, const std::vector<std::string>& frames) const {
        writeSheetOf(sheet, frames, 8, 8);
    }
    // Frames prefix + two digits + ".png", numbered from 1.
    void writeWennaSheet(const std::string& sheet, const std::string& prefix, int count) const {
        writeSheet(sheet, testsupport::numberedFrames(prefix, 2, 1, count));
    }

    // The octopus's frames 000-096 spread over the sheets: 000-095 (the first
    // game's) over the first seven, so the first game finds its last frames
    // only once its last loading step has run, and 096 (the second game's
    // last) in the eighth, so the second game needs its extra sheets.
    void writeOctopusSheets() const {
        constexpr int kPerSheet = 14;
        for (int sheet = 1; sheet <= 11; ++sheet) {
            std::vector<std::string> frames;
            if (sheet <= 7) {
                const int first = (sheet - 1) * kPerSheet;
                const int last = sheet == 7 ? 95 : first + kPerSheet - 1;
                for (int n = first; n <= last; ++n) {
                    frames.push_back(octopusFrame(n));
                }
            } else if (sheet == 8) {
                frames.push_back(octopusFrame(96));
            } else {
                frames.push_back("act18_spare_" + std::to_string(sheet) + ".png");
            }
            writeSheet("act18Oct" + std::to_string(sheet) + ".plist", frames);
        }
    }

    void writeAssets() const override {
        writeLaunchAssets();
        writeStorefrontExtras();
        writeClip(StandInStep::CLIP, 10.0);
        writePicture(CActivity::COMMON_BACKGROUND, 852, 479);
        writeListenerPictures();

        writeClip(EpisodeTable::stepForFlow(kFlowActivity17)->clip, kLeadInSeconds);
        writeClip(EpisodeTable::stepForFlow(kFlowGamePlay)->clip, kGamePlayClipSeconds);
        writePicture(Activity17::BACKGROUND, 852, 479);
        writeWennaSheet(TappingGame::WENNA_IDLE_SHEET, "int18_Wenna_idle_Animation_",
                        TappingGame::WENNA_IDLE_FRAMES);
        writeWennaSheet(TappingGame::WENNA_JUMP_SHEET, "int18_WennaAnimation_",
                        TappingGame::WENNA_JUMP_FRAMES);
        writeWennaSheet(TappingGame::WENNA_CATCH_SHEET, "int18_wennaCatchingGrimble_",
                        TappingGame::WENNA_CATCH_FRAMES);
        writeOctopusSheets();
        writeSound(Activity17::LISTENER_CUE, 1.0);
        writeSound(TappingGame::MUSIC_LOOP, 20.0);
        writeSound(TappingGame::VOICE_LINE, 3.0);
        writeSound(TappingGame::REMINDER, 3.0);
        writeSound(TappingGame::CATCH_SOUND, 0.7);
        writeSound("18 - wenna jump 1.wav", 1.0);
        writeSound("18 - wenna jump 2.wav", 1.0);
    }

    // --- the games ---------------------------------------------------------
    // Either game's octopus and Wenna, whichever is current.
    [[nodiscard]] static CCZAnimation* octopus() {
        if (auto* first = currentAs<Activity17>()) {
            return first->getOctopus();
        }
        if (auto* second = currentAs<Activity18GamePlay>()) {
            return second->getOctopus();
        }
        return nullptr;
    }
    [[nodiscard]] static CCZAnimation* wenna() {
        if (auto* first = currentAs<Activity17>()) {
            return first->getWenna();
        }
        if (auto* second = currentAs<Activity18GamePlay>()) {
            return second->getWenna();
        }
        return nullptr;
    }
    [[nodiscard]] static bool tapBusy() {
        if (auto* first = currentAs<Activity17>()) {
            return first->isTapBusy();
        }
        if (auto* second = currentAs<Activity18GamePlay>()) {
            return second->isTapBusy();
        }
        return false;
    }
    [[nodiscard]] static int octopusFrameNo() {
        return octopus() != nullptr ? octopus()->getCurrentFrameNo() : -1;
    }

    bool runUntilFrame(int frame, double seconds = 5.0) {
        return harness_->runUntil([frame] { return octopusFrameNo() == frame; }, seconds);
    }
    bool runUntilIdle(double seconds = 3.0) {
        return harness_->runUntil([] { return !tapBusy(); }, seconds);
    }
    // Waits for the octopus to show `frame`, then taps while it does.
    void tapOnFrame(int frame) {
        ASSERT_TRUE(runUntilFrame(frame)) << "frame " << frame;
        harness_->tap(kCentreX, kCentreY);
    }

    // --- what the device heard -----------------------------------------------
    [[nodiscard]] std::size_t jumpSounds() const {
        return starts("18 - wenna jump 1.wav").size() + starts("18 - wenna jump 2.wav").size();
    }
};

}  // namespace tappingtest
