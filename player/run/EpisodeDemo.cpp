/*
 * Launches the app on the harness, lets a ScriptedChild play it, and turns the child's final state
 * into a status, a verdict and a printed report. The predicate given to runUntil does the work:
 * each evaluation first drains the trace of missing-asset records and then has the child act.
 * Progress lines come from the child's observer during the run, while the table is printed
 * afterwards from the steps kept in DemoResult. The thumbnail setting decides what the child plays
 * and also the totals that the printing methods show.
 */
#include "player/run/EpisodeDemo.h"

#include "controller/EpisodeTable.h"
#include "hosts/sim/RunHarness.h"
#include "player/run/RunTarget.h"
#include "player/run/ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

// Left-aligned in `width` columns, and always followed by at least one blank
// so that a long text never runs into the next column.
std::string padded(const std::string& text, std::size_t width) {
    // With width 6, "abc" gets three blanks, while a text of exactly six characters becomes seven
    // and pushes the rest of its row along by one.
    return text.size() >= width ? text + ' ' : text + std::string(width - text.size(), ' ');
}

std::string thumbnailText(int thumbnail) { return thumbnail > 0 ? std::to_string(thumbnail) : "-"; }

// "won in 0:41" for a game, "done in 2:03" for a clip.
std::string playText(const ScriptedChild::Step& step) {
    // A negative `ended` marks a step that has not finished, so it must be ruled out before
    // playSeconds is used.
    if (step.ended < 0.0) {
        return "not finished";
    }
    return std::string(step.gameStarted >= 0.0 ? "won in " : "done in ") + formatClock(step.playSeconds());
}

}  // namespace

EpisodeDemo::EpisodeDemo(RunHarness& harness, RunTarget& target, std::ostream& out)
    : harness_(harness), target_(target), out_(out) {}

// Follows the nextFlow links from the first flow, as the episode's order is held in the links and
// not in the numbering.
int EpisodeDemo::stepsInEpisode() {
    int count = 0;
    // The bound on count ends the walk even if the links form a loop that never meets
    // END_OF_EPISODE.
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

// Moves the "missing" records out of the trace into the result and then clears the trace's memory,
// so each call sees only what came since the one before.
void EpisodeDemo::collectMissing(DemoResult& result) {
    TraceWriter& trace = harness_.trace();
    for (const TraceRecord& record : trace.records()) {
        if (record.kind != "missing") {
            continue;
        }
        // A record names its asset in "file" or, failing that, in "frame"; records with neither
        // share the single entry "?".
        const TraceValue* name = record.field("file");
        if (name == nullptr) {
            name = record.field("frame");
        }
        const std::string text = name != nullptr ? name->textOr("?") : "?";
        // A linear search in a vector, and not a set, keeps the names in the order they were first
        // asked for.
        if (std::find(result.missing.begin(), result.missing.end(), text) == result.missing.end()) {
            result.missing.push_back(text);
        }
    }
    // The file keeps every record; memory keeps only what is not yet looked at.
    trace.clearRecords();
}

DemoResult EpisodeDemo::run(const std::string& tracePath) {
    DemoResult result;
    target_.attach(harness_);
    // Taken before the launch, so that the episode time in the progress lines includes the launch
    // but not what the harness clock already showed.
    launchedAt_ = harness_.time();
    // The result starts out as FAILED, so a refused launch needs only its verdict.
    if (!harness_.launch(target_.delegate())) {
        result.verdict = "the app refused to launch";
        out_ << result.verdict << "\n";
        return result;
    }
    ScriptedChild child(harness_, target_);
    // Zero stands for the whole episode here and in the printing methods.
    if (onlyThumbnail_ != 0) {
        child.playOnlyThumbnail(onlyThumbnail_);
    }
    child.setSilent(silent_);
    // Registered before the run starts, so that the end of the first step is reported too.
    child.setStepEndedObserver(
        [this](const ScriptedChild::Step& step, std::size_t index) { printProgress(step, index); });
    // The limit counts from the start of the harness clock, not from the launch: with a limit of
    // 10800 and the clock at 100, 10700 seconds are left. A limit already passed gives zero, never
    // a negative span.
    const double room = std::max(0.0, limitSeconds_ - harness_.time());
    const bool stopped = harness_.runUntil(
        [&] {
            // Draining at each evaluation keeps the trace's memory small over a long run.
            collectMissing(result);
            child.act();
            return !child.isPlaying();
        },
        room);
    // The child's last act comes after the last drain inside the predicate, so what it asked for
    // is picked up here, before the verdict counts the missing assets.
    collectMissing(result);
    result.steps = child.steps();

    // Tested first, because a child cut off by the limit is still playing and its state gives no
    // reason for the end.
    if (!stopped) {
        result.status = DemoResult::FAILED;
        result.verdict = "the demo reached its limit of " + formatClock(limitSeconds_) + " of virtual time";
    } else if (child.state() == ScriptedChild::State::EpisodeOver) {
        // Coming home is not enough for HOME: one missing asset makes the status FAILED, and only
        // the verdict tells the two endings apart.
        result.status = result.missing.empty() ? DemoResult::HOME : DemoResult::FAILED;
        result.verdict = result.missing.empty()
                             ? "home after " + std::string(ScriptedChild::CLOSING_CLASS) + ", nothing missing"
                             : "home after " + std::string(ScriptedChild::CLOSING_CLASS) + ", but " +
                                   std::to_string(result.missing.size()) + " asset(s) missing";
    } else if (child.state() == ScriptedChild::State::StepOver) {
        const std::string played = result.steps.empty() ? "?" : result.steps.front().className;
        result.status = result.missing.empty() ? DemoResult::HOME : DemoResult::FAILED;
        result.verdict =
            "thumbnail " + std::to_string(onlyThumbnail_) + " (" + played + ") played to its end" +
            (result.missing.empty() ? ", nothing missing"
                                    : ", but " + std::to_string(result.missing.size()) + " asset(s) missing");
    } else if (child.state() == ScriptedChild::State::NotBuilt) {
        result.status = DemoResult::NOT_BUILT;
        result.verdict = child.problem();
    } else {
        result.status = DemoResult::FAILED;
        result.verdict = child.problem();
    }
    printSummary(result);
    out_ << result.verdict << "\n";
    out_ << "trace: " << tracePath << "\n";
    return result;
}

void EpisodeDemo::printProgress(const ScriptedChild::Step& step, std::size_t index) {
    char counter[32];
    // The index is zero-based, so the third step prints as "[3/"; a run of a single thumbnail has
    // a total of 1.
    std::snprintf(counter, sizeof counter, "[%zu/%d]", index + 1, onlyThumbnail_ != 0 ? 1 : stepsInEpisode());
    // The closing std::endl flushes, so each line can be read while the run is still going on.
    out_ << padded(counter, 8) << padded(step.className, 20) << padded(step.kind, 13)
         << padded(playText(step), 16) << "episode time " << formatClock(harness_.time() - launchedAt_)
         << std::endl;
}

void EpisodeDemo::printSummary(const DemoResult& result) {
    out_ << "\n"
         << padded("step", 6) << padded("class", 20) << padded("thumb", 7) << padded("what the child did", 42)
         << "time to win\n";
    for (std::size_t i = 0; i < result.steps.size(); ++i) {
        const ScriptedChild::Step& step = result.steps[i];
        out_ << padded(std::to_string(i + 1), 6) << padded(step.className, 20)
             << padded(thumbnailText(step.thumbnail), 7)
             << padded(step.whatItDid.empty() ? "-" : step.whatItDid, 42)
             << (step.ended < 0.0 ? std::string("-") : formatClock(step.playSeconds())) << "\n";
    }
    out_ << result.steps.size() << " of " << (onlyThumbnail_ != 0 ? 1 : stepsInEpisode()) << " steps played";
    if (!result.missing.empty()) {
        // The trace has every one; a few show what kind of gap it is.
        constexpr std::size_t SHOWN = 6;
        out_ << "; " << result.missing.size() << " asset(s) missing:";
        // With eight missing assets, six names are printed and the hint follows; with exactly six,
        // all are printed and there is no hint.
        for (std::size_t i = 0; i < result.missing.size() && i < SHOWN; ++i) {
            out_ << " " << result.missing[i];
        }
        if (result.missing.size() > SHOWN) {
            out_ << " ... (`episode check-assets DIR` lists them all)";
        }
    }
    out_ << "\n";
}
