#pragma once
// The demo: the app launched as the platform would, and the scripted child
// playing from the splash clip through every step to the home screen at full
// virtual speed. It prints a progress line as each step ends, then a summary
// table, where the trace is and, with pictures, where the contact sheet is,
// and answers how far it got:
//   0  home again after the closing clip (every time, when it plays the
//      episode more than once; or, for one thumbnail, the step after it
//      started), with no missing asset;
//   1  home with missing assets or a step's picture still held after a
//      return home, or the child got stuck or ran out of time;
//   3  the flow reached a step whose class is not built into this app;
//   4  a picture could not be made (with pictures).

#include "player/child/ScriptedChild.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class DemoShots;
class RunHarness;
class RunTarget;

struct DemoResult {
    static constexpr int HOME = 0;
    static constexpr int FAILED = 1;
    static constexpr int NOT_BUILT = 3;
    static constexpr int NO_PICTURE = 4;

    int status = FAILED;
    std::vector<ScriptedChild::Step> steps;
    // Per step: the most GL texture memory in use while it played, in
    // bytes; 0 when nothing was drawn (pictures are drawn only with shots).
    std::vector<std::size_t> texturePeaks;
    // Files and frames that were asked for and not found, once each, in the
    // order first asked.
    std::vector<std::string> missing;
    // The last line: why the demo stopped where it did.
    std::string verdict;
    // With several episodes: the most pictures the cache held after a
    // return home that were neither the home screen's nor the playhead's
    // and that something besides the cache still held.
    std::size_t cacheLeaks = 0;
    // With pictures: how many, and the contact sheet's path (empty when it
    // was not written).
    std::size_t pictures = 0;
    std::string contactSheet;
};

class EpisodeDemo {
public:
    static constexpr double DEFAULT_LIMIT_SECONDS = 3.0 * 60.0 * 60.0;
    // How long the demo lets the home screen settle before it reports an
    // episode home.
    static constexpr double HOME_SETTLE_SECONDS = 1.0;

    EpisodeDemo(RunHarness& harness, RunTarget& target, std::ostream& out);
    ~EpisodeDemo();
    EpisodeDemo(const EpisodeDemo&) = delete;
    EpisodeDemo& operator=(const EpisodeDemo&) = delete;
    void setLimit(double seconds) { limitSeconds_ = seconds; }

    // Instead of the whole episode: the step of playhead thumbnail
    // `thumbnail` alone, opened from the playhead, until the next one starts
    // (status 0 then, with no missing asset).
    void setOnlyThumbnail(int thumbnail) { onlyThumbnail_ = thumbnail; }
    // The child lets every voice prompt pass unanswered.
    void setSilent(bool silent) { silent_ = silent; }
    // The whole episode `count` times in one process, each from the home
    // screen the last one came back to (for leaks and caches). After each
    // return home the demo prints what the texture cache holds (see
    // CacheCensus); a step's picture that something still holds fails the
    // run.
    void setEpisodes(int count) { episodes_ = count < 1 ? 1 : count; }
    // Pictures of the splash, the home screen, the keypad, the info screen
    // and every step of the first episode into `directory`, with a contact
    // sheet of them (`directory`/episode.png); a picture that cannot be made
    // ends the demo (status 4). False when this build cannot make them.
    bool setShots(const std::string& directory);

    // Launches, plays and prints; `tracePath` is only named in the output.
    [[nodiscard]] DemoResult run(const std::string& tracePath);

    // The number of steps a whole run of the episode goes through.
    [[nodiscard]] static int stepsInEpisode();

private:
    void printProgress(const ScriptedChild::Step& step, std::size_t index);
    void printSummary(const DemoResult& result);
    void collectMissing(DemoResult& result) const;
    // Plays one episode from the screen that shows; answers whether it
    // came home (false: the child stopped or the limit was reached).
    bool playOnce(DemoResult& result, int episode, bool& stopped, ScriptedChild::State& state,
                  std::string& problem);

    RunHarness& harness_;
    RunTarget& target_;
    std::ostream& out_;
    double limitSeconds_ = DEFAULT_LIMIT_SECONDS;
    double launchedAt_ = 0.0;
    int onlyThumbnail_ = 0;
    bool silent_ = false;
    int episodes_ = 1;
    int episode_ = 1;
    std::unique_ptr<DemoShots> shots_;
};
