#pragma once
// The narrow face an activity shows the controller when the app leaves and
// re-enters the foreground: stop the game, say whether it had started, cap
// the restore position, restart or resume.

#include <string>

namespace engine {
class Layer;
}
class VidletVideoPlayer;

class IExternalEventHandler {
public:
    [[nodiscard]] virtual bool hasActivityStarted() = 0;
    [[nodiscard]] virtual std::string getVideoFileName() = 0;
    [[nodiscard]] virtual VidletVideoPlayer* getVideoHandle() = 0;
    [[nodiscard]] virtual engine::Layer* getLayer() = 0;
    virtual void beginActivity() = 0;
    virtual void endActivity() = 0;
    virtual void resumeActivity() = 0;
    // `position` points to an int: a restore position in milliseconds, which
    // the activity may lower.
    virtual void whereToSeek(void* position) = 0;
    virtual ~IExternalEventHandler() = default;
};
