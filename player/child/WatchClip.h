#pragma once
// The steps that are only a clip (the splash, the intro, the video-only
// activities): the child watches until it ends and touches nothing.

#include "player/child/ChildStrategy.h"

class WatchClip : public ChildStrategy {
public:
    void play(ChildView& view) override;
    [[nodiscard]] std::string whatItDid() const override { return "watched the clip"; }
    [[nodiscard]] const char* kind() const override { return "video"; }
};
