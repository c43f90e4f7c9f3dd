#pragma once
// A device other than the simulated one for the run harness to run the app
// on: its host runtime, its own clock step, and the host's notifications.
// The harness keeps its clock, input, trace and settings; what the device
// does between frames (clips moving on, call-backs from its own threads) it
// does in `tick`, before the frame starts, so a run stays deterministic.
//
// The harness still owns a simulated host beside it, whose settings the
// device takes at each launch and whose speech detector mirrors whether the
// device listens, for the scripted child to read.

#include "engine/platform/HostRuntime.h"

#include <string>

struct SimSettings;

class RunHost {
public:
    virtual ~RunHost() = default;

    // Every host call of the app goes here.
    [[nodiscard]] virtual engine::HostRuntime& runtime() = 0;
    // Before each launch: what the device is and has, where its storage lies.
    virtual void launching(const SimSettings& settings) = 0;
    // `seconds` of device time pass before a frame; what the device raises
    // in them has been handed to the engine (queued) when this returns.
    virtual void tick(double seconds) = 0;
    // The process died: widgets, listening, a recording under way are gone.
    virtual void processDied() = 0;

    // The host's notifications, raised as the device raises them (from its
    // own threads, delivered at the start of the next frame).
    virtual void headset(bool plugged) = 0;
    virtual void focus(bool hasFocus) = 0;
    virtual void resetState() = 0;
    virtual void exitConfirmed() = 0;
    virtual void speechBegin(bool flag) = 0;
    virtual void speechEnd(bool flag) = 0;
    virtual void voiceDetected() = 0;
    virtual void leaveFullScreen(int index) = 0;
    virtual void videoEvent(int index, int event) = 0;
    // Short for the device's name in messages ("jvm").
    [[nodiscard]] virtual std::string name() const = 0;
};
