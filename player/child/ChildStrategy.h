#pragma once
// One way of playing: what the scripted child does, frame by frame, while one
// screen or one activity class is in front of it. A strategy looks at the
// scene through the child's view and acts only through its input (touches,
// tilts, keys, the host's voice); it never calls the game or sets its fields.

#include <string>

class ChildView;

class ChildStrategy {
public:
    virtual ~ChildStrategy() = default;

    // Called once a frame, before the frame runs, while this strategy's step
    // is in front of the child. Input that runs frames of its own (a tap, a
    // drag) may end the step and delete its activity: nothing looked up
    // before it is touched after it.
    virtual void play(ChildView& view) = 0;
    // For the summary: "watched the clip", "tapped play".
    [[nodiscard]] virtual std::string whatItDid() const = 0;
    // The kind of game, for the progress line: "video", "lip-sync".
    [[nodiscard]] virtual const char* kind() const = 0;
};
