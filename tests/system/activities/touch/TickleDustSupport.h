#pragma once
// Shared by the tests of the tickling and the pixie-dust games: the real app
// on the simulated host through the run harness, with the episode's factory
// widened by the two classes, so each is reached as the child reaches it (by
// the flow or by its thumbnail) and is updated, touched, sent to the
// background and restored by the real controller.
//
// The run directory holds what the two ask for (clips at their pack lengths,
// pictures, small sprite sheets, the dust definition, sounds at their pack
// lengths) and what the controller and home screen show on the way.

#include "activities/touch/Activity24.h"
#include "activities/touch/Activity26.h"
#include "controller/EpisodeTable.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "engine/core/Sprite.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/StandInStep.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tickledust {

inline constexpr int kFlowTickle = 29;
inline constexpr int kFlowDust = 31;
inline constexpr int kThumbTickle = 24;
inline constexpr int kThumbDust = 26;

// Lengths as the placeholder pack has them.
inline constexpr double kTickleClipSeconds = 110.0;
inline constexpr double kDustClipSeconds = 20.0;

using testsupport::SoundRecord;
// Stands for the step after each game, so that the controller creates it and
// deletes the game as it would on the device.
using testsupport::StandInStep;

class TickleDustFactory : public testsupport::RecordingFactory<TickleDustFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        switch (flow) {
            case kFlowTickle:
                return new Activity24(*EpisodeTable::stepForFlow(flow));
            case kFlowDust:
                return new Activity26(*EpisodeTable::stepForFlow(flow));
            default:
                return StandInStep::forNumber(flow);
        }
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        switch (thumbnail) {
            case kThumbTickle:
                return new Activity24(*EpisodeTable::stepForPlayhead(thumbnail));
            case kThumbDust:
                return new Activity26(*EpisodeTable::stepForPlayhead(thumbnail));
            default:
                return episode_.getActivityFromPlayHead(thumbnail);
        }
    }

private:
    KRV_QMTZ_ActivityFactory episode_;
};

class TickleDustScenario : public testsupport::EpisodeScenario<TickleDustFactory> {
protected:
    // --- files -------------------------------------------------------------
    // Frames prefix + number + ".png", the number written with `digits`
    // digits (0: plain), from `first` on.
    void writeSheet(const std::string& sheet, const std::string& prefix, int count, int digits,
                    int first) const {
        writeSheetOf(sheet, testsupport::numberedFrames(prefix, digits, first, count), 8, 8);
    }

    static std::string numbered(const char* format, int n) {
        char text[128];
        std::snprintf(text, sizeof text, format, n);
        return text;
    }

    void writeAssets() const override {
        writeLaunchAssets();
        writeStorefrontExtras();
        writeClip(StandInStep::CLIP, 10.0);
        // The tickling game.
        writeClip(EpisodeTable::stepForFlow(kFlowTickle)->clip, kTickleClipSeconds);
        writePicture(Activity24::BACKGROUND, 852, 479);
        writePicture(Activity24::CASTLE, 300, 260);
        static constexpr int kTentacleFrames[] = {12, 10, 12, 10};
        static constexpr int kSandFrames[] = {18, 20, 15, 14};
        for (int i = 1; i <= 4; ++i) {
            writeSheet(numbered(Activity24::TENTACLE_SHEET, i), numbered(Activity24::TENTACLE_PREFIX, i),
                       kTentacleFrames[i - 1], 4, 0);
            writeSheet(numbered(Activity24::SAND_SHEET, i), numbered(Activity24::SAND_PREFIX, i),
                       kSandFrames[i - 1], 4, 0);
            writeSound(numbered(Activity24::LAUGH_SOUND, i), 1.5);
            writeSound(numbered(Activity24::SUCCESS_SOUND, i), 2.0);
        }
        writeSheet(Activity24::FEATHER_SHEET, Activity24::FEATHER_PREFIX, Activity24::FEATHER_FRAMES, 4, 0);
        writeSound(Activity24::MUSIC_LOOP, 20.0);
        writeSound(Activity24::OPENING_LINE, 3.0);
        writeSound(Activity24::TICKLE_SOUND, 1.5);

        // The pixie-dust game.
        writeClip(EpisodeTable::stepForFlow(kFlowDust)->clip, kDustClipSeconds);
        writePicture(Activity26::BACKGROUND, 852, 479);
        writeEmitter(Activity26::PARTICLES, {"40", "0.5", "30", "40"});
        writeSheet(Activity26::WENNA_IDLE_SHEET, "int27_Wenna_iddle", 13, 3, 0);
        writeSheet(Activity26::WENNA_SHEET, "Wenna", 15, 3, 0);
        writeSheet(Activity26::WENNA_FLYING_SHEET, "int27_wenna_flying", 20, 2, 1);
        writeSheet(Activity26::TORVO_IDLE_SHEET, "int27_torvo_iddle", 13, 3, 0);
        writeSheet(Activity26::TORVO_FLYING_SHEET, "int27_torvo-flying_", 29, 2, 1);
        writeSheet(Activity26::KRELL_IDLE_SHEET, "int27_Pirat01_iddle", 13, 3, 0);
        writeSheet(Activity26::KRELL_FLYING_SHEET, "int27_krell-flying_", 29, 2, 1);
        writeSheet(Activity26::SNARVO_SHEET, "int27_Pirat02_iddle", 13, 3, 0);
        writeSheet(Activity26::POBIN_SHEET, "int27_Pobin", 13, 3, 0);
        writeSheet(Activity26::FLYING_PAIR_SHEET, "int27_pobbin-snarvo-flying_", 29, 2, 1);
        writeSound(Activity26::MUSIC_LOOP, 20.0);
        writeSound(Activity26::VOICE_LINE, 3.0);
        writeSound(Activity26::REMINDER, 3.0);
        writeSound(Activity26::DUST_LOOP, 2.0);
        writeSound(Activity26::MUSIC_END, 3.0);
    }

    // --- what the device heard -----------------------------------------------
    // The files started (play, loop or music) after the first `skip` records.
    [[nodiscard]] std::vector<std::string> startedAfter(std::size_t skip) const {
        const std::vector<SoundRecord> all = sounds();
        std::vector<std::string> out;
        for (std::size_t i = skip; i < all.size(); ++i) {
            if (isStart(all[i].op)) {
                out.push_back(all[i].file);
            }
        }
        return out;
    }
    // The names of the files started, in order, among `files`.
    [[nodiscard]] std::vector<std::string> startedAmong(const std::vector<std::string>& files) const {
        std::vector<std::string> out;
        for (const SoundRecord& sound : sounds()) {
            if (!isStart(sound.op)) {
                continue;
            }
            for (const std::string& f : files) {
                if (sound.file == f) {
                    out.push_back(f);
                }
            }
        }
        return out;
    }
    [[nodiscard]] bool isLive(const std::string& file) const { return isSounding(file); }
    [[nodiscard]] std::string musicFile() const { return music(); }
};

}  // namespace tickledust
