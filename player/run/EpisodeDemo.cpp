/*
 * Drives the scripted child through the app and turns what happened into a status, a verdict and a
 * printed table. run attaches the target, launches, then calls playOnce for each episode until one
 * does not come home. playOnce polls a fresh child inside the harness's run loop and appends its
 * steps and texture peaks to the shared DemoResult, which printSummary reads at the end. The
 * limit, thumbnail, episode count and pictures must be set before run, and launchedAt_ and
 * episode_ are kept as members because printProgress needs them while a step ends.
 */
#include "player/run/EpisodeDemo.h"

#include "controller/EpisodeTable.h"
#include "engine/res/TextureCache.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimSettings.h"
#include "player/run/CacheCensus.h"
#ifdef EPISODE_HAS_SHOTS
#include "player/shots/DemoShots.h"
#endif
#include "player/run/RunTarget.h"
#include "player/run/ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

// Left-aligned in `width` columns, and always followed by at least one blank
// so that a long text never runs into the next column.
std::string padded(const std::string& text, std::size_t width) {
    // A text as long as its column or longer is not cut: a name of 20 characters in a column of 20
    // takes 21, and the rest of that row shifts right.
    return text.size() >= width ? text + ' ' : text + std::string(width - text.size(), ' ');
}

std::string thumbnailText(int thumbnail) { return thumbnail > 0 ? std::to_string(thumbnail) : "-"; }

// "won in 0:41" for a game, "done in 2:03" for a clip.
std::string playText(const ScriptedChild::Step& step) {
    // A negative time marks something that has not happened, here the end of the step and below
    // the start of a game.
    if (step.ended < 0.0) {
        return "not finished";
    }
    return std::string(step.gameStarted >= 0.0 ? "won in " : "done in ") + formatClock(step.playSeconds());
}

}  // namespace

// Keeps references and does nothing else yet, so the harness, the target and the stream must
// outlive the demo.
EpisodeDemo::EpisodeDemo(RunHarness& harness, RunTarget& target, std::ostream& out)
    : harness_(harness), target_(target), out_(out) {}

EpisodeDemo::~EpisodeDemo() = default;

bool EpisodeDemo::setShots(const std::string& directory) {
#ifdef EPISODE_HAS_SHOTS
    shots_ = std::make_unique<DemoShots>(harness_, target_, directory);
    return true;
#else
    (void)directory;
    return false;
#endif
}

int EpisodeDemo::stepsInEpisode() {
    int count = 0;
    // The chain of nextFlow links is followed as the app would follow it. The bound on count ends
    // the loop even if the links formed a circle, and a flow without a table entry ends it early
    // with the steps found so far.
    for (int flow = EpisodeTable::FIRST_FLOW;
         flow != EpisodeTable::END_OF_EPISODE && count <= EpisodeTable::LAST_FLOW;) {
        const EpisodeStep* step = EpisodeTable::stepForFlow(flow);
        if (step == nullptr) {
            break;
        }
        ++count;
        flow = step->nextFlow;
    }
    return count;
}

// Replaces the list instead of adding to it, so one call after the last episode is enough.
void EpisodeDemo::collectMissing(DemoResult& result) const { result.missing = harness_.missingResources(); }

DemoResult EpisodeDemo::run(const std::string& tracePath) {
    DemoResult result;
    // RunTarget wants one attach, before the first launch, so run is meant for one call per
    // target.
    target_.attach(harness_);
    // The harness's clock need not be at zero here; progress lines subtract this start.
    launchedAt_ = harness_.time();
    // The status is still FAILED from its default, and neither the table nor the trace line is
    // printed on this way out.
    if (!harness_.launch(target_.delegate())) {
        result.verdict = "the app refused to launch";
        out_ << result.verdict << "\n";
        return result;
    }
    // These starting values matter when a picture fails: playOnce then returns before it sets
    // state and problem.
    bool stopped = true;
    ScriptedChild::State state = ScriptedChild::State::Playing;
    std::string problem;
    int cameHome = 0;
    // A single thumbnail is played once whatever the episode count. On a break episode_ keeps the
    // number of the episode that stopped, which the verdict below names.
    for (episode_ = 1; episode_ <= (onlyThumbnail_ != 0 ? 1 : episodes_); ++episode_) {
        // A thumbnail run ends in StepOver, for which playOnce answers false, so it leaves the
        // loop here without counting as a return home.
        if (!playOnce(result, episode_, stopped, state, problem)) {
            break;
        }
        ++cameHome;
    }
    collectMissing(result);
    std::string pictureProblem;
#ifdef EPISODE_HAS_SHOTS
    if (shots_ && !shots_->failed()) {
        result.contactSheet = shots_->writeSheet();
    }
    // Read after the sheet was tried, so an error recorded while writing it also reaches the
    // verdict.
    if (shots_) {
        result.pictures = shots_->count();
        pictureProblem = shots_->error();
    }
#endif

    const std::string home =
        "home after " + std::string(ScriptedChild::closingClass()) +
        (episodes_ > 1 ? " " + std::to_string(cameHome) + " of " + std::to_string(episodes_) + " times"
                       : std::string());
    // The order of these cases matters. A picture failure comes first because it can leave state
    // stale, and the time limit second because a child cut off by it has reached no final state.
    // Only then does the child's state decide.
    if (!pictureProblem.empty()) {
        result.status = DemoResult::NO_PICTURE;
        result.verdict = pictureProblem;
    } else if (!stopped) {
        result.status = DemoResult::FAILED;
        result.verdict = "the demo reached its limit of " + formatClock(limitSeconds_) + " of virtual time";
    } else if (state == ScriptedChild::State::EpisodeOver) {
        // Both conditions are needed: no missing asset but 2 pictures kept gives FAILED, and the
        // verdict reads "nothing missing" followed by the note on the cache.
        result.status =
            result.missing.empty() && result.cacheLeaks == 0 ? DemoResult::HOME : DemoResult::FAILED;
        result.verdict = result.missing.empty()
                             ? home + ", nothing missing"
                             : home + ", but " + std::to_string(result.missing.size()) + " asset(s) missing";
        if (result.cacheLeaks > 0) {
            result.verdict += "; the texture cache kept up to " + std::to_string(result.cacheLeaks) +
                              " picture(s) of the steps that something still holds after a return home";
        }
    } else if (state == ScriptedChild::State::StepOver) {
        // front is undefined on an empty vector, hence the question mark when no step was
        // recorded.
        const std::string played = result.steps.empty() ? "?" : result.steps.front().className;
        result.status = result.missing.empty() ? DemoResult::HOME : DemoResult::FAILED;
        result.verdict =
            "thumbnail " + std::to_string(onlyThumbnail_) + " (" + played + ") played to its end" +
            (result.missing.empty() ? ", nothing missing"
                                    : ", but " + std::to_string(result.missing.size()) + " asset(s) missing");
    } else if (state == ScriptedChild::State::NotBuilt) {
        result.status = DemoResult::NOT_BUILT;
        result.verdict = problem;
    } else {
        result.status = DemoResult::FAILED;
        result.verdict = episodes_ > 1 ? "episode " + std::to_string(episode_) + ": " + problem : problem;
    }
    printSummary(result);
    out_ << result.verdict << "\n";
    out_ << "trace: " << tracePath << "\n";
    if (!result.contactSheet.empty()) {
        out_ << result.pictures << " pictures; contact sheet: " << result.contactSheet << "\n";
    }
    return result;
}

// Returns true only when the episode came home. The caller reads stopped, state and problem to
// learn why it did not.
bool EpisodeDemo::playOnce(DemoResult& result, int episode, bool& stopped, ScriptedChild::State& state,
                           std::string& problem) {
    ScriptedChild child(harness_, target_);
    if (onlyThumbnail_ != 0) {
        child.playOnlyThumbnail(onlyThumbnail_);
    }
    child.setSilent(silent_);
    // Rows already filled by earlier episodes. The child counts its steps from 0 again, so with 20
    // rows present its first step writes its peak at index 20. result.steps grows only after the
    // play, which keeps this offset right throughout.
    const std::size_t base = result.steps.size();
    child.setStepEndedObserver([this, &result, base](const ScriptedChild::Step& step, std::size_t index) {
        // GL memory is only used while pictures are drawn; without them the
        // peak stays 0 and the table shows none.
        result.texturePeaks.resize(base + index + 1, 0);
        result.texturePeaks[base + index] = engine::TextureCache::getPeakTextureMemoryBytes();
        printProgress(step, index);
    });
    std::size_t stepsSeen = 0;
    // The limit is a point on the harness's clock that all episodes share: with a limit of 10800 s
    // and the clock at 4000, this one gets 6800. Once the limit has passed, the room is 0, not
    // negative.
    const double room = std::max(0.0, limitSeconds_ - harness_.time());
    stopped = harness_.runUntil(
        [&] {
#ifdef EPISODE_HAS_SHOTS
            if (shots_) {
                // While a picture needs the screen left alone, the child does not act and the loop
                // goes on. A failed picture ends the loop as if the play had stopped, so failed is
                // asked again afterwards.
                const bool handsFree = shots_->look(child);
                if (shots_->failed()) {
                    return true;
                }
                if (!handsFree) {
                    return false;
                }
            }
#endif
            child.act();
            // A change in the number of steps restarts the peak, so that the value the observer
            // reads at a step's end does not carry over the peak of earlier ones.
            if (child.steps().size() != stepsSeen) {
                stepsSeen = child.steps().size();
                engine::TextureCache::resetPeakTextureMemory();
            }
            return !child.isPlaying();
        },
        room);
#ifdef EPISODE_HAS_SHOTS
    if (shots_) {
        // Pictures of the steps come from the first episode only.
        shots_->stopSteps();
        if (shots_->failed()) {
            return false;
        }
    }
#endif
    // Copied before the outcome is judged, so an episode that got stuck or ran out of time still
    // shows its steps in the table.
    result.steps.insert(result.steps.end(), child.steps().begin(), child.steps().end());
    state = child.state();
    problem = child.problem();
    if (!stopped || state != ScriptedChild::State::EpisodeOver) {
        return false;
    }
    if (episodes_ > 1) {
        // The closing step's activity goes as the home screen comes; what
        // stays after that is what home keeps.
        harness_.runFor(HOME_SETTLE_SECONDS);
        const SimSettings& settings = harness_.settings();
        // The result keeps the largest count over the returns home, not their sum: 2, then 5, then
        // 3 gives 5. Sprite frames are added to the pictures.
        const CacheCensus census =
            CacheCensus::take(target_, {settings.storageDirectory, settings.assetPackDirectory});
        // Home keeps the home screen's and the playhead's pictures, and
        // nothing of the steps: not even one that only the cache still holds.
        result.cacheLeaks = std::max(result.cacheLeaks, census.others() + census.spriteFrames);
        out_ << "episode " << episode << " home: the texture cache holds " << census.describe() << std::endl;
    }
    return true;
}

void EpisodeDemo::printProgress(const ScriptedChild::Step& step, std::size_t index) {
    // snprintf cuts what does not fit, so the buffer cannot overflow. The third step of the second
    // episode, out of 20, reads "[2: 3/20]".
    char counter[48];
    if (episodes_ > 1) {
        std::snprintf(counter, sizeof counter, "[%d: %zu/%d]", episode_, index + 1, stepsInEpisode());
    } else {
        std::snprintf(counter, sizeof counter, "[%zu/%d]", index + 1,
                      onlyThumbnail_ != 0 ? 1 : stepsInEpisode());
    }
    // The time runs from the launch, so in later episodes it includes the earlier ones. endl
    // flushes, which lets each line appear as its step ends.
    out_ << padded(counter, episodes_ > 1 ? 12 : 8) << padded(step.className, 20) << padded(step.kind, 13)
         << padded(playText(step), 16) << "episode time " << formatClock(harness_.time() - launchedAt_)
         << std::endl;
}

void EpisodeDemo::printSummary(const DemoResult& result) {
    // The widths here must match those of the rows below, or headings and values drift apart.
    out_ << "\n"
         << padded("step", 6) << padded("class", 20) << padded("thumb", 7) << padded("what the child did", 42)
         << padded("time to win", 13) << "texture peak\n";
    for (std::size_t i = 0; i < result.steps.size(); ++i) {
        const ScriptedChild::Step& step = result.steps[i];
        // Peaks are stored when a step ends, so the step at which the demo stopped may have no
        // entry; it counts as 0 and prints as "-".
        const std::size_t peak = i < result.texturePeaks.size() ? result.texturePeaks[i] : 0;
        char memory[32] = "-";
        if (peak > 0) {
            // Bytes to binary megabytes: 52428800 prints as "50.0 MB".
            std::snprintf(memory, sizeof memory, "%.1f MB", static_cast<double>(peak) / (1024.0 * 1024.0));
        }
        out_ << padded(std::to_string(i + 1), 6) << padded(step.className, 20)
             << padded(thumbnailText(step.thumbnail), 7)
             << padded(step.whatItDid.empty() ? "-" : step.whatItDid, 42)
             << padded(step.ended < 0.0 ? std::string("-") : formatClock(step.playSeconds()), 13) << memory
             << "\n";
    }
    // The total covers all the episodes asked for: 20 steps and 3 episodes give 60, even if the
    // demo stopped in the first.
    out_ << result.steps.size() << " of " << (onlyThumbnail_ != 0 ? 1 : stepsInEpisode() * episodes_)
         << " steps played";
    if (!result.missing.empty()) {
        // The trace has every one; a few show what kind of gap it is.
        constexpr std::size_t SHOWN = 6;
        out_ << "; " << result.missing.size() << " asset(s) missing:";
        // With 9 missing, six names are printed and then the pointer to the full list.
        for (std::size_t i = 0; i < result.missing.size() && i < SHOWN; ++i) {
            out_ << " " << result.missing[i];
        }
        if (result.missing.size() > SHOWN) {
            out_ << " ... (`episode check-assets DIR` lists them all)";
        }
    }
    out_ << "\n";
}
