#pragma once
// The steps that play on by themselves once their clip is over (the
// recording and its playback): the child touches nothing and waits.

#include "player/child/ChildStrategy.h"

class WaitForEnd : public ChildStrategy {
public:
    // `kind` and `whatItDid` must outlive the strategy (string literals).
    WaitForEnd(const char* kind, const char* whatItDid) : kind_(kind), whatItDid_(whatItDid) {}

    void play(ChildView&) override {}
    [[nodiscard]] std::string whatItDid() const override { return whatItDid_; }
    [[nodiscard]] const char* kind() const override { return kind_; }

private:
    const char* kind_;
    const char* whatItDid_;
};
