#pragma once
// The two octopus tapping games. At the first game's voice prompt the child
// answers as soon as the host listens. In the game it watches the octopus and
// taps once Wenna stands idle and the octopus is inside one of its catch
// windows, so the first tap catches.

#include "player/child/ChildStrategy.h"

class TappingCatch : public ChildStrategy {
public:
    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override;
    [[nodiscard]] const char* kind() const override { return "tapping"; }

private:
    // Answers the prompt's open turn; false while there is none.
    bool answerPrompt(ChildView& view);

    int answers_ = 0;
    int taps_ = 0;
    // The prompt's panel was up and already answered.
    bool answered_ = false;
};
