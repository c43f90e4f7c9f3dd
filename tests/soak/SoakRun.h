#pragma once
// One soak run: the episode on the simulated host plays a script one command
// at a time, and after every frame the run checks what a child or a parent
// would notice:
// - one current screen, of the four the app has;
// - at most one current activity, of the episode's table;
// - the pause cover gone within 13 s of a return that nothing interrupts;
// - no effect started while an activity was current still sounding once
//   that activity is deleted (the playhead's and the storefront's own
//   button sounds belong to no activity);
// - the music paused while the window has no focus;
// - the three stored keys at -1 right after a return (API above 22);
// - the back key working once a restore is over (it closes the grown-up
//   pop-up, asks to exit on the splash and home screens, or goes home).
// The first few faults are kept with the virtual time and the script line
// they happened under, so a failing seed names where to look.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CActivity;
class RunHarness;
class ScriptRunner;
class SoakScript;

class SoakRun {
public:
    struct Fault {
        double time = 0.0;
        int line = 0;
        std::string what;
    };
    static constexpr std::size_t MAX_FAULTS = 5;
    static constexpr double COVER_LIMIT_SECONDS = 13.0;

    // `pack`: the asset folder the episode plays on.
    explicit SoakRun(std::string pack);

    // Plays `events` events of `script`, made as the run goes; false when a
    // line does not parse (the reason is the first fault).
    bool play(SoakScript& script, int events);

    // Every line played, in order: the script that replays the run.
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

    [[nodiscard]] const std::vector<Fault>& faults() const { return faults_; }
    [[nodiscard]] std::uint64_t frames() const { return frames_; }
    [[nodiscard]] double virtualSeconds() const { return virtualSeconds_; }
    [[nodiscard]] int effectsWatched() const { return effectsWatched_; }
    [[nodiscard]] int activitiesSeen() const { return activitiesSeen_; }

private:
    struct Effect {
        std::uint64_t activity = 0;
        std::string activityClass;
        std::string file;
    };

    // Runs one line through the runner and checks what the command itself
    // must have done.
    bool playLine(const std::string& line, ScriptRunner& runner);
    void beforeFrame();
    void afterFrame(RunHarness& harness);
    void checkBack(RunHarness& harness, bool popupWas, int screenWas, bool pendingWas, int exitDialogsWas);
    void fault(const std::string& what);
    // The serial of the activity at `activity`, a new one when it is new.
    std::uint64_t serialOf(const CActivity* activity);

    std::string pack_;
    RunHarness* harness_ = nullptr;
    std::vector<std::string> lines_;
    std::vector<Fault> faults_;
    std::set<std::string> tableClasses_;
    double now_ = 0.0;
    int line_ = 0;

    // Activities by address while alive, with a serial each.
    std::map<const CActivity*, std::uint64_t> alive_;
    std::map<const CActivity*, std::string> aliveClass_;
    std::set<std::uint64_t> deleted_;
    std::uint64_t nextSerial_ = 1;
    const CActivity* currentAtFrameStart_ = nullptr;
    std::map<int, Effect> effects_;

    bool focused_ = true;
    bool returnWatched_ = false;
    double returnedAt_ = 0.0;

    std::uint64_t frames_ = 0;
    double virtualSeconds_ = 0.0;
    int effectsWatched_ = 0;
    int activitiesSeen_ = 0;
};
