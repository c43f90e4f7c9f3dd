#pragma once
// Shared by the tests of the lip-sync game and the two recording steps: the
// real app on the simulated host through the run harness, with the episode's
// factory widened by those three classes, so each is reached as the child
// reaches it (by the flow, or by its thumbnail) and is updated, touched,
// sent to the background and restored by the real controller.
//
// The run directory holds what the three ask for (clips at their pack
// lengths, pictures, small sprite sheets, the dust definition, sounds at their
// pack lengths), the listener's pictures, and what the controller and home
// screen show on the way.

#include "activities/voice/Activity14.h"
#include "activities/voice/Activity5_2.h"
#include "activities/voice/Activity9.h"
#include "controller/EpisodeTable.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/StandInStep.h"

#include <string>

namespace lipsynctest {

inline constexpr int kFlowRecording = 6;
inline constexpr int kFlowLipSync = 11;
inline constexpr int kFlowPlayback = 17;
inline constexpr int kThumbLipSync = 9;
inline constexpr int kThumbPlayback = 14;

// Lengths as the placeholder pack has them.
inline constexpr double kLipSyncClipSeconds = 100.0;
inline constexpr double kRecordingClipSeconds = 20.0;
inline constexpr double kPlaybackClipSeconds = 38.0;

using testsupport::SoundRecord;
using testsupport::StandInStep;

// The episode's own factory, with the three classes under test added where
// the episode table puts them; every other number is the episode's.
class LipSyncFactory : public testsupport::RecordingFactory<LipSyncFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        switch (flow) {
            case kFlowRecording:
                return new Activity5_2(*EpisodeTable::stepForFlow(flow));
            case kFlowLipSync:
                return new Activity9(*EpisodeTable::stepForFlow(flow));
            case kFlowPlayback:
                return new Activity14(*EpisodeTable::stepForFlow(flow));
            default:
                // Every other step is a stand-in whose clip the fixture has,
                // so the step before it is deleted as on the device.
                return StandInStep::forNumber(flow);
        }
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        switch (thumbnail) {
            case kThumbLipSync:
                return new Activity9(*EpisodeTable::stepForPlayhead(thumbnail));
            case kThumbPlayback:
                return new Activity14(*EpisodeTable::stepForPlayhead(thumbnail));
            default:
                return episode_.getActivityFromPlayHead(thumbnail);
        }
    }

private:
    KRV_QMTZ_ActivityFactory episode_;
};

class VoiceActivityScenario : public testsupport::EpisodeScenario<LipSyncFactory> {
protected:
    // --- files -------------------------------------------------------------
    // Frames prefix + three digits + ".png", numbered from 1.
    void writeSheet(const std::string& sheet, const std::string& prefix, int count) const {
        writeSheetOf(sheet, testsupport::numberedFrames(prefix, 3, 1, count), 8, 8);
    }

    void writeAssets() const override {
        writeLaunchAssets();
        writeStorefrontExtras();
        writeClip(StandInStep::CLIP, 10.0);
        writeListenerPictures();

        writeClip(EpisodeTable::stepForFlow(kFlowLipSync)->clip, kLipSyncClipSeconds);
        writePicture(Activity9::BACKGROUND, 852, 479);
        writePicture(Activity9::MOUTHLESS, 200, 300);
        writeSheet(Activity9::STAND_SHEET, "int09_pobbin_stand", 40);
        writeSheet(Activity9::PIXIEDUST_SHEET, "int09_pobbin_pixiedust_", 22);
        writeSheet(Activity9::COCONUTS_SHEET, "int09_lipSyncCoconuts_", 36);
        writeSheet(Activity9::TICKLE_SHEET, "int09_lipSync_", 27);
        writeEmitter(Activity9::PARTICLES, {"40", "0.5", "30", "40"});
        writeSound(Activity9::LISTENER_CUE, 1.0);
        writeSound(Activity9::MUSIC_LOOP, 20.0);
        writeSound(Activity9::VOICE_LINE, 3.0);
        writeSound(Activity9::REMINDER, 3.0);
        writeSound(Activity9::DUST_LOOP, 2.0);
        writeSound(Activity9::LAUGH, 1.5);
        writeSound(Activity9::COCONUT_SONG, 2.0);
        writeSound(Activity9::TICKLE_SONG, 1.5);

        writeClip(EpisodeTable::stepForFlow(kFlowRecording)->clip, kRecordingClipSeconds);
        writeSound(Activity5_2::VOICE_LINE, 3.0);
        writeClip(EpisodeTable::stepForFlow(kFlowPlayback)->clip, kPlaybackClipSeconds);
        writeSound(Activity14::STOCK_NOISES, 4.0);
    }

    bool runUntilPosition(int ms, double seconds) {
        return harness_->runUntil([ms] { return position() >= ms; }, seconds);
    }

    // --- input, in screen points ---------------------------------------------
    // Down, a few frames of moving, up: one sprinkle.
    void sprinkle(float x, float y) {
        harness_->touchDown(x, y);
        harness_->stepFrames(2);
        harness_->touchMove(x + 20.0f, y - 10.0f);
        harness_->stepFrames(2);
        harness_->touchUp(x + 20.0f, y - 10.0f);
        harness_->stepFrames(1);
    }
};

}  // namespace lipsynctest
