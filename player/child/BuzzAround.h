#pragma once
// The buzz game: while the tilt steers Pobbin, the child leans the device
// toward one side of the screen until he has crossed the middle well into
// it, then toward the other, so that he buzzes to and fro around the captain
// and turns about each time. A little forward or back lean keeps him near
// the height he started the game at. The game ends by itself when its time
// is up; the child only has to keep him moving.
//
// It reads where Pobbin is and whether the tilt steers him from the game's
// getters, as a child sees him on the screen, and acts only through tilts.

#include "player/child/ChildStrategy.h"

#include <string>

class BuzzAround : public ChildStrategy {
public:
    // The lean, in g: 3.5 points a sample sideways, beyond the game's dead
    // zone, so every sample counts as a direction.
    static constexpr double SIDE_LEAN = 0.5;
    static constexpr double HEIGHT_LEAN = 0.3;
    // How far past the middle he goes before the child leans the other way,
    // in design points.
    static constexpr float SWING = 200.0f;
    // The height in design points he is kept near.
    static constexpr float CRUISE_Y = 300.0f;

    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "buzz-tilt"; }

    [[nodiscard]] int tilts() const { return tilts_; }
    [[nodiscard]] int turnsSeen() const { return turnsSeen_; }

private:
    bool leaningRight_ = false;
    bool sawTurning_ = false;
    int tilts_ = 0;
    int turnsSeen_ = 0;
};
