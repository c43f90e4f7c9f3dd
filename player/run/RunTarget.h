#pragma once
// What a run plays: the application the harness launches, and what a person
// looking at the screen can tell about it (which screen shows, which activity
// is current, whether its game has begun). Scripts wait on these and the
// scripted child reads them; neither changes the app through this view.
//
// The episode itself is one target; tests put small apps behind the same
// view, so the runner and the child are tried without the whole episode.

#include <string>

class CActivity;
class PlayHead;
class RunHarness;

namespace engine {
class ApplicationDelegate;
class Node;
}  // namespace engine

class RunTarget {
public:
    virtual ~RunTarget() = default;

    [[nodiscard]] virtual engine::ApplicationDelegate& delegate() = 0;
    // Lets the target drop its singletons when the harness kills the process
    // (and when the harness ends); called once, before the first launch.
    virtual void attach(RunHarness& harness) = 0;

    // The screen that shows (1 splash, 2 home, 3 intro, 6 activity); 0 when
    // the app is not running or shows none.
    [[nodiscard]] virtual int screen() const = 0;
    // The current activity; null when there is none.
    [[nodiscard]] virtual CActivity* currentActivity() const = 0;
    // The current activity's flow number; 0 when unknown.
    [[nodiscard]] virtual int currentFlow() const = 0;
    // The home screen's play button, while the home screen exists; null
    // otherwise.
    [[nodiscard]] virtual engine::Node* playButton() const = 0;
    // The playhead, while it exists; null otherwise.
    [[nodiscard]] virtual PlayHead* playHead() const = 0;
    // The home screen, while it exists; null otherwise (and for targets
    // that have none).
    [[nodiscard]] virtual engine::Node* homeScreen() const { return nullptr; }

    // The class name of the current activity, empty when none.
    [[nodiscard]] std::string currentActivityClass() const;
    [[nodiscard]] bool gameStarted() const;
};
