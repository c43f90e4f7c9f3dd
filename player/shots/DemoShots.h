#pragma once
// The demo's pictures: the splash, the home screen, the grown-ups' keypad
// and the info screen behind it, and for each step of the first episode a
// picture of its game's first second and of the moment it is won (a step
// that is only a clip: one frame of the clip, a second in). Each picture is
// written into the demo's folder as a PNG and kept as a thumbnail for the
// contact sheet. A game whose activity never says it is finished is won
// when the flow moves on; by then the next step covers it, so its won
// picture is the last of the ones taken every half second while it played.
//
// To reach the keypad and the info screen a grown-up visits them once, on
// the first showing of the home screen, before the child taps play: taps
// the info button, reads the number the keypad writes out in words, types
// it, and closes the info screen again. While the visit lasts the child
// keeps its hands still.

#include "engine/res/Image.h"
#include "player/shots/ContactSheet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RunHarness;
class RunTarget;
class ScriptedChild;
class GrownUpKeyPad;
class UnLockScreen;

class DemoShots {
public:
    // A picture a second into a screen or a clip.
    static constexpr double SETTLE_SECONDS = 1.0;
    // The picture of a game's first second is taken half-way through it,
    // so a game won within a second still has one.
    static constexpr double FIRST_SECOND_AT = 0.5;
    // Between the grown-up's taps.
    static constexpr double TAP_GAP_SECONDS = 0.5;
    // How often a game that never says it is finished is pictured while it
    // plays; the last of these is its won picture.
    static constexpr double LATEST_EVERY_SECONDS = 0.5;
    // A visit that has not reached the info screen by then gives up.
    static constexpr double VISIT_LIMIT_SECONDS = 30.0;

    DemoShots(RunHarness& harness, const RunTarget& target, std::string directory);

    // Looks at the frame about to run and takes what is due; `child` is the
    // one playing. Answers whether the child may act this frame (not while
    // the grown-up visits). After a picture failed, `failed()` says so and
    // nothing more is taken.
    bool look(const ScriptedChild& child);
    // Stops taking step pictures (after the first episode).
    void stopSteps() { stepsDone_ = true; }

    [[nodiscard]] bool failed() const { return !error_.empty(); }
    // Why a picture could not be made, naming it.
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] std::size_t count() const { return sheet_.tiles().size(); }
    // Writes DIR/episode.png; answers its path, or empty with `error()` set.
    std::string writeSheet();

private:
    // Takes a picture named `name` (file DIR/NN-name.png) with its label.
    bool take(const std::string& name, std::vector<std::string> label);
    // Writes `picture` as that file and adds it to the sheet.
    bool keep(const engine::Image& picture, const std::string& name, std::vector<std::string> label);
    void visit();
    [[nodiscard]] GrownUpKeyPad* keyPad() const;
    [[nodiscard]] UnLockScreen* infoScreen() const;

    enum class Visit { NotYet, OpenGate, Keypad, Typing, Info, Closing, Done };

    RunHarness& harness_;
    const RunTarget& target_;
    std::string directory_;
    ContactSheet sheet_;
    std::string error_;
    int taken_ = 0;
    double splashSeen_ = -1.0;
    bool splashTaken_ = false;
    double homeSeen_ = -1.0;
    bool homeTaken_ = false;
    Visit visit_ = Visit::NotYet;
    double nextAction_ = 0.0;
    double visitBegan_ = 0.0;
    std::string code_;
    std::size_t typed_ = 0;
    // Per step of the child's log: what has been taken.
    struct StepShots {
        bool first = false;
        bool won = false;
    };
    std::vector<StepShots> steps_;
    bool stepsDone_ = false;
    // While a game plays and has not said it is won: its latest picture,
    // taken every LATEST_EVERY_SECONDS, for when the next step covers it.
    engine::Image latest_;
    double latestAt_ = -1.0e9;
    std::size_t latestStep_ = SIZE_MAX;
};
