/*
 * Plays generated script lines against a simulated host and collects rule violations as faults.
 * play sets up the harness and hands lines to playLine, which notes the state, runs the command
 * and checks what it led to. While a command runs, the harness calls beforeFrame and afterFrame
 * around each frame, and afterFrame checks screens, activities, sounds and the pause cover. Both
 * paths report through fault, which stamps the entry with the current line and the time of the
 * last frame.
 */
#include "tests/soak/SoakRun.h"

#include "activity/CActivity.h"
#include "app/StoredProgress.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "hosts/sim/RunHarness.h"
#include "player/app/EpisodeTarget.h"
#include "player/run/ScriptRunner.h"
#include "player/script/ScriptParser.h"
#include "playhead/PlayHead.h"
#include "storefront/MenuLayer.h"
#include "tests/soak/SoakScript.h"

#include <cmath>
#include <filesystem>
#include <utility>
#include <variant>

namespace {

// Sounds of the controller, the playhead and the storefront: they belong to
// no activity, and a button's click may outlast the activity it left.
bool isSharedSound(const std::string& path) {
    // Only the file name is compared, so the folder a sound is loaded from does not matter.
    const std::string name = std::filesystem::path(path).filename().string();
    return name == PlayHead::CLICK_SOUND || name == PlayHead::UP_SOUND || name == PlayHead::DOWN_SOUND ||
           name == ActivityController::CUE_SOUND || name == MenuLayer::DING_SOUND;
}

ActivityController* controller() {
    return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
}

// The order matters: the Director is not asked before a launch. Callers may use controller()
// without a null check once this holds.
bool appRuns(RunHarness& harness) {
    return harness.isLaunched() && !engine::Director::getInstance()->hasEnded() && controller() != nullptr;
}

}  // namespace

SoakRun::SoakRun(std::string pack) : pack_(std::move(pack)) {
    // Both ends of the range are included, and flows without a class name are skipped.
    for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
        if (const char* name = EpisodeTable::classNameForFlow(flow)) {
            tableClasses_.insert(name);
        }
    }
}

// The result tells whether the lines parsed; faults found on the way do not make it false. One
// event is one call of script.next and may bring several lines, and the fault limit is tested
// between events, not between lines.
bool SoakRun::play(SoakScript& script, int events) {
    SimSettings settings;
    settings.assetPackDirectory = pack_;
    RunHarness harness(settings);
    harness_ = &harness;
    harness.host().setKeepCalls(false);
    EpisodeTarget target;
    ScriptRunner runner(harness, target);
    runner.setLimit(1.0e7);
    harness.setFrameHook([this, &harness](bool before) {
        if (before) {
            beforeFrame();
        } else {
            afterFrame(harness);
        }
    });

    bool parsed = true;
    for (const std::string& line : script.opening()) {
        // After a line that does not parse, the short circuit keeps the rest of the opening from
        // being played.
        parsed = parsed && playLine(line, runner);
    }
    for (int i = 0; parsed && i < events && faults_.size() < MAX_FAULTS; ++i) {
        for (const std::string& line : script.next(harness.time())) {
            if (!playLine(line, runner)) {
                parsed = false;
                break;
            }
        }
    }
    virtualSeconds_ = harness.time();
    // The hook and harness_ refer to the local harness, so both are cleared before it goes out of
    // scope.
    harness.setFrameHook({});
    harness_ = nullptr;
    return parsed;
}

bool SoakRun::playLine(const std::string& line, ScriptRunner& runner) {
    lines_.push_back(line);
    line_ = static_cast<int>(lines_.size());
    ScriptParser::Result parsed = ScriptParser::parse(line);
    if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
        // Put at the front and past the MAX_FAULTS test in fault, so a parse error is never
        // dropped and heads the list.
        faults_.insert(faults_.begin(), {now_, line_, "`" + line + "` does not parse: " + error->reason});
        return false;
    }
    const Script& one = std::get<Script>(parsed);
    const std::vector<ScriptCommand> commands = one.commands();
    if (commands.empty()) {
        return true;
    }
    const ScriptCommand& command = commands.front();

    RunHarness& harness = *harness_;
    // The state before the command is noted now, because running it may change the screen, close
    // the pop-up or end the app. Without a running app resumeWas is true, which keeps the back
    // check from using the placeholder values.
    ActivityController* ctl = appRuns(harness) ? controller() : nullptr;
    const bool popupWas = ctl != nullptr && ctl->view().grownUpPopupShown;
    const int screenWas = ctl != nullptr ? ctl->getScreen() : 0;
    const bool pendingWas = ctl != nullptr && ctl->view().previousScreenPending;
    const bool resumeWas = ctl == nullptr || ctl->view().restore.resumeInProgress;
    const bool backgroundWas = harness.isInBackground();
    const int exitDialogsWas = harness.host().device().exitDialogs;

    // An `until` that times out ends a replayed script there, but the soak
    // goes on: its own checks decide.
    (void)runner.run(one);

    using K = ScriptCommand::Kind;
    switch (command.kind) {
        case K::Focus:
            // Set after the run, so frames during the command itself are still judged by the
            // former focus.
            focused_ = command.flag;
            break;
        case K::Background:
            returnWatched_ = false;
            break;
        case K::Foreground:
            if (appRuns(harness)) {
                returnWatched_ = true;
                returnedAt_ = harness.time();
                // The stored keys are checked from API level 23 up; at 22 and below a return is
                // not judged.
                if (harness.settings().apiLevel > 22 &&
                    (StoredProgress::readActivity() != StoredProgress::NOTHING_STORED ||
                     StoredProgress::readScreen() != StoredProgress::NOTHING_STORED ||
                     StoredProgress::readPlayHead() != StoredProgress::NOTHING_STORED)) {
                    fault("the stored progress keys are not all -1 right after a return");
                }
            }
            break;
        case K::Kill:
            // Everything of the process is gone, its sounds with it.
            returnWatched_ = false;
            // The keys are addresses from the ended process and must not be matched against new
            // activities. Serials go on counting and deleted_ is kept, as a serial is not handed
            // out twice.
            alive_.clear();
            aliveClass_.clear();
            effects_.clear();
            currentAtFrameStart_ = nullptr;
            break;
        case K::Launch:
            returnWatched_ = true;
            returnedAt_ = harness.time();
            break;
        case K::Back:
            // A back key is judged only if the app was in the foreground, was not resuming, and
            // still runs afterwards.
            if (!backgroundWas && !resumeWas && appRuns(harness)) {
                checkBack(harness, popupWas, screenWas, pendingWas, exitDialogsWas);
            }
            break;
        default:
            break;
    }
    return true;
}

// The pointer serves later as a lookup key and is not dereferenced, since the activity may be
// deleted during the frame.
void SoakRun::beforeFrame() {
    ActivityController* ctl = controller();
    currentAtFrameStart_ = ctl != nullptr ? ctl->getCurrentActivity() : nullptr;
}

// The order of steps counts: vanished activities are moved to deleted_ first, then the present
// ones get serials, and only then are new effects given an owner and old ones checked against
// deleted_.
void SoakRun::afterFrame(RunHarness& harness) {
    ++frames_;
    now_ = harness.time();
    if (!appRuns(harness)) {
        return;
    }
    ActivityController* ctl = controller();

    const int screen = ctl->getScreen();
    if (screen != 1 && screen != 2 && screen != 3 && screen != 6) {
        fault("the controller shows screen " + std::to_string(screen));
    }

    CActivity* current = ctl->getCurrentActivity();
    CActivity* previous = ctl->view().previousActivity;
    if (current != nullptr && tableClasses_.count(current->getClassName()) == 0) {
        fault(std::string("the current activity ") + current->getClassName() +
              " is not in the episode's table");
    }
    int activityChildren = 0;
    for (engine::Node* child : ctl->getChildren()) {
        if (dynamic_cast<CActivity*>(child) != nullptr) {
            ++activityChildren;
        }
    }
    const int allowed = ctl->view().previousScreenPending ? 2 : 1;
    if (activityChildren > allowed) {
        fault(std::to_string(activityChildren) + " activities are on the screen at once");
    }

    // Activities that are neither current nor waiting for removal are gone.
    for (auto it = alive_.begin(); it != alive_.end();) {
        if (it->first != current && it->first != previous) {
            // The serial is kept rather than the address, because a later activity may be
            // allocated at the same address.
            deleted_.insert(it->second);
            aliveClass_.erase(it->first);
            it = alive_.erase(it);
        } else {
            ++it;
        }
    }
    const std::uint64_t currentSerial = current != nullptr ? serialOf(current) : 0;
    if (previous != nullptr) {
        (void)serialOf(previous);
    }
    // An effect belongs to the activity that was current when its frame began.
    std::uint64_t owner = currentSerial;
    std::string ownerClass = current != nullptr ? current->getClassName() : std::string();
    // If activity 4 was current at the start and 5 took over while 4 awaits removal, a new effect
    // belongs to 4. If 4 is already gone, the effect goes to the current activity.
    if (auto it = alive_.find(currentAtFrameStart_); currentAtFrameStart_ != nullptr && it != alive_.end()) {
        owner = it->second;
        ownerClass = aliveClass_[it->first];
    }

    const engine::RecordingAudioBackend& audio = harness.audio();
    for (const auto& [id, voice] : audio.voices()) {
        if (voice.channel == engine::AudioChannel::Music) {
            if (!focused_ && !voice.paused) {
                fault("the music " + voice.file + " plays while the window has no focus");
            }
            continue;
        }
        // The owner is fixed when a voice is first seen and does not change with later activities.
        // Serial 0 means there is no owner to assign.
        if (effects_.count(id) == 0 && owner != 0 && !isSharedSound(voice.file)) {
            effects_[id] = {owner, ownerClass, voice.file};
            ++effectsWatched_;
        }
    }
    for (auto it = effects_.begin(); it != effects_.end();) {
        const engine::RecordedVoice* voice = audio.voice(it->first);
        if (voice == nullptr) {
            it = effects_.erase(it);
            continue;
        }
        // A paused effect of a deleted activity is tolerated but stays watched, so it is reported
        // if it resumes.
        if (deleted_.count(it->second.activity) != 0 && !voice->paused) {
            fault("the effect " + it->second.file + " started under " + it->second.activityClass +
                  " still sounds after that activity was deleted");
            it = effects_.erase(it);
            continue;
        }
        ++it;
    }

    if (returnWatched_) {
        if (ctl->view().restore.pauseCover == nullptr) {
            // The two extra frames allow for time advancing in whole frames. The watch ends after
            // one report.
            returnWatched_ = false;
        } else if (now_ - returnedAt_ > COVER_LIMIT_SECONDS + 2 * RunHarness::FRAME_SECONDS) {
            fault("the pause cover still shows 13 s after a return that nothing interrupted");
            returnWatched_ = false;
        }
    }
}

// An open pop-up takes the key first, whatever the screen. On screens 1 and 2 the count of exit
// dialogs must have grown, and from other screens the app must land on screen 2, unless a screen
// change was already pending.
void SoakRun::checkBack(RunHarness& harness, bool popupWas, int screenWas, bool pendingWas,
                        int exitDialogsWas) {
    ActivityController* ctl = controller();
    if (popupWas) {
        if (ctl->view().grownUpPopupShown) {
            fault("the back key left the grown-up pop-up open");
        }
    } else if (screenWas == 1 || screenWas == 2) {
        if (harness.host().device().exitDialogs <= exitDialogsWas) {
            fault("the back key on screen " + std::to_string(screenWas) + " did not ask to exit");
        }
    } else if (!pendingWas && ctl->getScreen() != 2) {
        fault("the back key on screen " + std::to_string(screenWas) + " did not go home");
    }
}

// Faults are merged by their text, so one that recurs in each frame keeps the time and line of its
// first sighting and takes one place of MAX_FAULTS.
void SoakRun::fault(const std::string& what) {
    for (const Fault& seen : faults_) {
        if (seen.what == what) {
            return;
        }
    }
    if (faults_.size() < MAX_FAULTS) {
        faults_.push_back({now_, line_, what});
    }
}

// emplace leaves an existing entry alone, so a known activity keeps its serial and the counters
// move only for a new one.
std::uint64_t SoakRun::serialOf(const CActivity* activity) {
    auto [it, added] = alive_.emplace(activity, nextSerial_);
    if (added) {
        ++nextSerial_;
        ++activitiesSeen_;
        aliveClass_[activity] = activity->getClassName();
    }
    return it->second;
}
