/*
 * Turns a simulated run into timeline slices and instants, using two clocks: wall-clock
 * microseconds since the recorder was made, and timeline microseconds on the run's virtual clock.
 * While a frame is open, its phases and the trace's records are only collected with wall times;
 * closeFrame then knows how long the frame took, maps those times into its slot and passes the
 * records to apply. Records found between frames are applied at once, no earlier than cursor_.
 * Screen, activity and voices are held as open slices and written when they end, so finish has to
 * run before the timeline itself is finished.
 */
#include "player/run/TimelineRecorder.h"

#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimPictures.h"
#include "hosts/sim/TraceWriter.h"
#include "player/run/Timeline.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr double FRAME_US = RunHarness::FRAME_SECONDS * 1e6;

std::string screenName(long long screen) {
    switch (screen) {
        case 1:
            return "splash clip";
        case 2:
            return "home";
        case 3:
            return "intro clip";
        case 6:
            return "activity";
        default:
            return "screen " + std::to_string(screen);
    }
}

std::string textField(const TraceRecord& record, std::string_view name) {
    const TraceValue* value = record.field(name);
    return value != nullptr ? value->textOr("") : std::string();
}

long long intField(const TraceRecord& record, std::string_view name, long long fallback) {
    const TraceValue* value = record.field(name);
    return value != nullptr ? value->intOr(fallback) : fallback;
}

}  // namespace

// `timeline` has to be open already, since Timeline drops the track names below while it has no
// file. With a null one the hooks are still set, because drawing hangs on the frame hook.
TimelineRecorder::TimelineRecorder(RunHarness& harness, Timeline* timeline, bool draw)
    : harness_(harness), timeline_(timeline), draw_(draw), began_(Clock::now()) {
    if (timeline_ != nullptr) {
        // Records kept from before this recorder would otherwise show up as events of this
        // timeline.
        harness_.trace().clearRecords();
        harness_.trace().setKeepRecords(true);
        timeline_->nameThread(FRAMES_TRACK, "frames", FRAMES_TRACK);
        timeline_->nameThread(SCREEN_TRACK, "screen", SCREEN_TRACK);
        timeline_->nameThread(ACTIVITY_TRACK, "activity", ACTIVITY_TRACK);
        timeline_->nameThread(HOST_TRACK, "host calls", HOST_TRACK);
        cursor_ = harness_.time() * 1e6;
    }
    harness_.setFrameHook([this](bool before) {
        if (before) {
            frameBegins();
        } else {
            frameEnds();
        }
    });
    harness_.setHostTickHook([this](bool before) { hostTick(before); });
    installPhaseObserver();
}

// The hooks and the observer capture `this`, so they must be gone before the recorder is. Slices
// still open are not written here; that is finish's work.
TimelineRecorder::~TimelineRecorder() {
    harness_.setHostTickHook({});
    harness_.setFrameHook({});
    engine::Director::getInstance()->setPhaseObserver({});
    if (timeline_ != nullptr) {
        harness_.trace().setKeepRecords(false);
        harness_.trace().clearRecords();
    }
}

TraceValue::Members TimelineRecorder::clockDescription(bool draw) {
    return {
        {"clock",
         TraceValue::text("Each frame starts at its virtual time on the run's clock (frame n at n/60 s); "
                          "inside a frame its phases are laid out with their measured wall-clock durations. "
                          "A frame that measured more than 1/60 s is shrunk to fit its slot and carries "
                          "the measured durations in args.measured_us. Host calls and sound changes made "
                          "inside a phase lie inside it, in the order made; those made between frames lie "
                          "at the end of the frame before.")},
        {"phases", TraceValue::text(
                       std::string("host tick, posted calls (made on other "
                                   "threads), scheduler, actions, sound, autorelease, ") +
                       (draw ? "drawing (scene walk, batching and GL calls), submission (waiting for the GL "
                               "to finish the frame, as a swap does); "
                             : "no drawing (the run draws nothing); ") +
                       "scene end for the frame that ends the app")},
        {"drawn", TraceValue::boolean(draw)},
    };
}

double TimelineRecorder::wallNow() const {
    return std::chrono::duration<double, std::micro>(Clock::now() - began_).count();
}

// Tried again at each frame's start, and does nothing while the director still has its observer.
// The very first installation returns false, as observed_ is not yet set.
bool TimelineRecorder::installPhaseObserver() {
    engine::Director* director = engine::Director::getInstance();
    // A process death builds a fresh director, which starts without one.
    if (timeline_ == nullptr || director->hasPhaseObserver()) {
        return false;
    }
    director->setPhaseObserver([this](const char* name, bool begin) { phase(name, begin); });
    const bool restarted = observed_;
    observed_ = true;
    return restarted;
}

// --- frames -----------------------------------------------------------------

void TimelineRecorder::hostTick(bool begin) {
    if (timeline_ == nullptr) {
        return;
    }
    // Kept until the app's frame begins: a tick with no frame after it (the
    // app away or dead) shows as nothing, as the frames track shows no frame.
    if (begin) {
        // An end of -1 lies below any begin, so a tick that has started but not ended fails the
        // test in frameBegins.
        tick_ = {harness_.frame(), wallNow(), -1.0};
    } else {
        tick_.end = wallNow();
    }
}

void TimelineRecorder::frameBegins() {
    // This comes before openFrame drains the records, which may already hold the new process's
    // screen and activity; ending slices after that would cut those off.
    if (installPhaseObserver()) {
        // The process died since the last frame, silently: what it showed
        // went with its last frame.
        processEnded(cursor_);
    }
    openFrame();
    // The frame number rules out a tick left over from an earlier frame. frameWall_ moves back to
    // the tick's begin, so the tick becomes the first phase and counts in the frame's measured
    // time.
    if (timeline_ != nullptr && tick_.frame == frame_ && tick_.end >= tick_.begin) {
        // The frame began with the host's tick.
        frameWall_ = tick_.begin;
        phases_.push_back({"host tick", tick_.begin, tick_.end});
    }
}

void TimelineRecorder::frameEnds() {
    // Drawn while the frame is still open, so that drawing and submission become phases of it.
    // Without a timeline no frame is open, and only the drawing happens.
    drawFrame();
    if (frameOpen_) {
        closeFrame();
    }
}

void TimelineRecorder::openFrame() {
    if (timeline_ == nullptr) {
        return;
    }
    if (frameOpen_) {
        closeFrame();
    }
    const double wall = wallNow();
    // Records first, then the process, then the voices: a screen or activity that the drain opens
    // for a process already dead is closed by the check right after it.
    drain(wall);
    checkProcess(cursor_);
    // Sounds play on while no frame runs (in the background): they may have
    // ended any time up to now.
    lookAtVoices(std::max(cursor_, harness_.time() * 1e6));
    frameOpen_ = true;
    frame_ = harness_.frame();
    // The frame before may have ended late in its slot; never earlier than that.
    frameStart_ = std::max(harness_.time() * 1e6, cursor_);
    // Writing out what came between frames is the recorder's cost, not the frame's.
    frameWall_ = wallNow();
    lastDrain_ = frameWall_;
}

void TimelineRecorder::phase(const char* name, bool begin) {
    if (!frameOpen_ || timeline_ == nullptr) {
        return;
    }
    // Taking the records costs the recorder, not the phase: before its
    // clock starts, after it stops.
    if (begin) {
        drainIfAny();
        phases_.push_back({name, wallNow(), -1.0});
        return;
    }
    const double wall = wallNow();
    // Searched from the newest back, so with nested phases of the same name the inner one closes
    // first. An end that matches no running phase changes nothing.
    for (auto it = phases_.rbegin(); it != phases_.rend(); ++it) {
        // Names are compared as texts: the same name may come from two literals.
        if (it->end < 0.0 && std::strcmp(it->name, name) == 0) {
            it->end = wall;
            break;
        }
    }
    drainIfAny();
}

void TimelineRecorder::drainIfAny() {
    if (!harness_.trace().records().empty()) {
        drain(wallNow());
    }
}

void TimelineRecorder::closeFrame() {
    const double wall = wallNow();
    // Drained before frameOpen_ is cleared, since drain looks at that flag to decide whether
    // records wait for the layout or are applied at once.
    drain(wall);
    frameOpen_ = false;
    const double measured = wall - frameWall_;
    // A frame of 33333 us gets a scale of about 0.5, so a phase that began 10000 us into it is
    // placed 5000 us after frameStart_. A frame that fits its slot keeps its measured length and
    // leaves the rest of the slot empty.
    const double scale = measured > FRAME_US ? FRAME_US / measured : 1.0;
    const bool shrunk = scale < 1.0;
    const auto at = [&](double w) { return frameStart_ + (w - frameWall_) * scale; };

    TraceValue::Members frameArgs{{"frame", TraceValue::integer(static_cast<long long>(frame_))}};
    if (shrunk) {
        frameArgs.emplace_back("measured_us", TraceValue::real(measured));
    }
    timeline_->complete(FRAMES_TRACK, "frame", "frame", frameStart_, measured * scale, frameArgs);
    for (const Phase& part : phases_) {
        // A phase still running when the frame ends ends with it.
        const double end = part.end < 0.0 ? wall : part.end;
        TraceValue::Members args;
        if (shrunk) {
            args.emplace_back("measured_us", TraceValue::real(end - part.begin));
        }
        timeline_->complete(FRAMES_TRACK, part.name, "phase", at(part.begin), (end - part.begin) * scale,
                            args);
    }
    phases_.clear();
    // In the order they were made, as apply keeps state: a stop has to find the voice that an
    // earlier record started.
    for (std::size_t i = 0; i < frameRecords_.size(); ++i) {
        apply(frameRecords_[i], at(frameRecordWalls_[i]));
    }
    frameRecords_.clear();
    frameRecordWalls_.clear();
    cursor_ = at(wall);
    // After the records, so that a voice stopped by a call is closed as stopped before this finds
    // it gone from the backend and takes it for played out.
    lookAtVoices(cursor_);
    ++framesRecorded_;
}

void TimelineRecorder::drawFrame() {
    engine::Director* director = engine::Director::getInstance();
    if (!draw_ || !drawError_.empty() || director->getRunningScene() == nullptr) {
        return;
    }
    SimPictures& pictures = harness_.pictures();
    std::string error;
    phase("drawing", true);
    const bool drawn = pictures.draw(error);
    // Ended before the result is looked at, so a failed draw leaves no running phase behind.
    phase("drawing", false);
    if (!drawn) {
        drawError_ = error;
        engine::log("TimelineRecorder: frame %llu could not be drawn (%s); the run goes on without drawing",
                    static_cast<unsigned long long>(harness_.frame()), error.c_str());
        return;
    }
    phase("submission", true);
    pictures.present();
    phase("submission", false);
    ++framesDrawn_;
}

void TimelineRecorder::finish() {
    if (timeline_ == nullptr) {
        return;
    }
    if (frameOpen_) {
        closeFrame();
    }
    drain(wallNow());
    const double end = std::max(cursor_, harness_.time() * 1e6);
    // At cursor_, not `end`: what a dead process showed stops with its last frame, and the calls
    // below then find nothing left to close.
    checkProcess(cursor_);
    lookAtVoices(end);
    endAllVoices(end, "still sounding at the end of the run");
    endSlice(screen_, SCREEN_TRACK, "screen", end);
    endSlice(activity_, ACTIVITY_TRACK, "activity", end);
}

// --- what happened ----------------------------------------------------------

void TimelineRecorder::drain(double wall) {
    if (timeline_ == nullptr) {
        return;
    }
    TraceWriter& trace = harness_.trace();
    const std::vector<TraceRecord>& records = trace.records();
    if (records.empty()) {
        lastDrain_ = wall;
        return;
    }
    if (!frameOpen_) {
        // Between frames: at the record's own time, after the frame before.
        for (const TraceRecord& record : records) {
            // With cursor_ at 1010000, a record at t = 1.0 s goes to 1010000 rather than back into
            // the frame before.
            apply(record, std::max(cursor_, record.t * 1e6));
        }
    } else {
        // Made somewhere since the last look, in this order: spread over that span.
        const double span = wall - lastDrain_;
        const auto count = static_cast<double>(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            frameRecords_.push_back(records[i]);
            // Two records between a last look at 100 and `wall` at 400 get 200 and 300. Dividing
            // by count + 1 keeps them off both ends of the span.
            frameRecordWalls_.push_back(lastDrain_ + span * (static_cast<double>(i) + 1.0) / (count + 1.0));
        }
    }
    trace.clearRecords();
    lastDrain_ = wall;
}

void TimelineRecorder::apply(const TraceRecord& record, double ts) {
    if (record.kind == "host" || record.kind == "native") {
        hostRecord(record, ts);
    } else if (record.kind == "sound") {
        soundRecord(record, ts);
    } else if (record.kind == "screen") {
        endSlice(screen_, SCREEN_TRACK, "screen", ts);
        const long long screen = intField(record, "screen", 0);
        screen_ = Slice{screenName(screen), ts, {{"screen", TraceValue::integer(screen)}}};
    } else if (record.kind == "activity") {
        // Activity A, then B: the count goes to 1, then 2, and B's slice replaces A's. A going
        // makes it 1 and leaves B's slice running; B going makes it 0 and ends that.
        if (textField(record, "op") == "create") {
            ++liveActivities_;
            endSlice(activity_, ACTIVITY_TRACK, "activity", ts);
            TraceValue::Members args{{"flow", TraceValue::integer(intField(record, "flow", 0))}};
            if (const TraceValue* thumb = record.field("thumb")) {
                args.emplace_back("thumb", *thumb);
            }
            activity_ = Slice{textField(record, "class"), ts, std::move(args)};
        } else {
            liveActivities_ = std::max(0, liveActivities_ - 1);
            // The one replaced goes after the new one came; only the last
            // one going leaves no activity.
            if (liveActivities_ == 0) {
                endSlice(activity_, ACTIVITY_TRACK, "activity", ts);
            }
        }
    }
}

void TimelineRecorder::hostRecord(const TraceRecord& record, double ts) {
    TraceValue::Members args;
    for (const char* name : {"sig", "args", "ret", "missing"}) {
        if (const TraceValue* value = record.field(name)) {
            if (std::string_view(name) == "missing" && !value->boolOr(false)) {
                continue;
            }
            args.emplace_back(name, *value);
        }
    }
    if (record.kind == "native") {
        timeline_->instant(HOST_TRACK, textField(record, "name"), "native", ts, args);
        return;
    }
    timeline_->instant(HOST_TRACK, textField(record, "class") + "." + textField(record, "method"), "host", ts,
                       args);
}

void TimelineRecorder::soundRecord(const TraceRecord& record, double ts) {
    const std::string op = textField(record, "op");
    const int id = static_cast<int>(intField(record, "id", 0));
    if (op == "play" || op == "loop" || op == "music") {
        // The old voice has to go first, as emplace below does not overwrite an id in use. The
        // lane it frees can go straight to the new voice.
        if (voices_.count(id) != 0) {
            endVoice(id, ts, "replaced");
        }
        Voice voice;
        voice.music = op == "music";
        voice.track = takeLane(voice.music);
        voice.slice = Slice{textField(record, "file"),
                            ts,
                            {{"id", TraceValue::integer(id)},
                             {"loop", TraceValue::boolean(record.field("loop") != nullptr &&
                                                          record.field("loop")->boolOr(false))}}};
        voice.lastSeen = ts;
        // Records of a frame are applied at its end, when the voice may already be gone. Its
        // length then stays empty, and the next look ends it at the time of that look.
        if (const engine::RecordedVoice* playing = harness_.audio().voice(id)) {
            voice.lastPlayed = playing->played;
            voice.length = playing->length;
        }
        voices_.emplace(id, std::move(voice));
    } else if (op == "stop" || op == "stop-loop") {
        endVoice(id, ts, "stopped");
    } else if (op == "release") {
        endAllVoices(ts, "released");
    } else if (op == "pause" || op == "resume") {
        // Pausing leaves the slice whole and only marks the moment on the voice's own track; an id
        // with no open voice is ignored.
        if (auto found = voices_.find(id); found != voices_.end()) {
            timeline_->instant(found->second.track, op, "sound", ts, {{"id", TraceValue::integer(id)}});
        }
    }
}

void TimelineRecorder::lookAtVoices(double ts) {
    if (voices_.empty()) {
        return;
    }
    // Collected first, because endVoice erases from the map that the loop walks over.
    std::vector<std::pair<int, double>> ended;
    for (auto& [id, voice] : voices_) {
        if (const engine::RecordedVoice* playing = harness_.audio().voice(id)) {
            voice.lastPlayed = playing->played;
            voice.length = playing->length;
            voice.lastSeen = ts;
            continue;
        }
        // It played out since the last look: where its length says, within that span.
        double end = ts;
        if (voice.length) {
            // Last seen at 1000000 with 1.5 of 2.0 s played, the voice has 500000 us left and ends
            // at 1500000, even if this look comes at 1516667. std::clamp needs lastSeen <= ts, so
            // looks must go forward in time.
            const double rest = std::max(0.0, static_cast<double>(*voice.length - voice.lastPlayed)) * 1e6;
            end = std::clamp(voice.lastSeen + rest, voice.lastSeen, ts);
        }
        ended.emplace_back(id, end);
    }
    for (const auto& [id, end] : ended) {
        endVoice(id, end, "played out");
    }
}

void TimelineRecorder::endVoice(int id, double ts, const char* how) {
    auto found = voices_.find(id);
    if (found == voices_.end()) {
        return;
    }
    Voice& voice = found->second;
    voice.slice.args.emplace_back("end", TraceValue::text(how));
    timeline_->complete(voice.track, voice.slice.name, voice.music ? "music" : "sound", voice.slice.start,
                        ts - voice.slice.start, voice.slice.args);
    std::vector<bool>& lanes = voice.music ? musicLanes_ : effectLanes_;
    const int first = voice.music ? FIRST_MUSIC_TRACK : FIRST_EFFECT_TRACK;
    lanes[static_cast<std::size_t>(voice.track - first)] = false;
    voices_.erase(found);
}

// Takes the lowest free lane, so a further track appears only when all the lanes of its kind are
// busy. The first effects lane is track 20, named "effects"; the second is track 21, named
// "effects 2".
int TimelineRecorder::takeLane(bool music) {
    std::vector<bool>& lanes = music ? musicLanes_ : effectLanes_;
    const int first = music ? FIRST_MUSIC_TRACK : FIRST_EFFECT_TRACK;
    auto free = std::find(lanes.begin(), lanes.end(), false);
    // The index is taken before push_back, which invalidates the iterator.
    std::size_t lane = static_cast<std::size_t>(free - lanes.begin());
    if (free == lanes.end()) {
        lanes.push_back(true);
        const std::string name = std::string(music ? "music" : "effects") +
                                 (lane == 0 ? std::string() : " " + std::to_string(lane + 1));
        timeline_->nameThread(first + static_cast<int>(lane), name, first + static_cast<int>(lane));
    } else {
        *free = true;
    }
    return first + static_cast<int>(lane);
}

void TimelineRecorder::endSlice(std::optional<Slice>& slice, int track, const char* category, double ts) {
    if (!slice) {
        return;
    }
    timeline_->complete(track, slice->name, category, slice->start, ts - slice->start, slice->args);
    slice.reset();
}

void TimelineRecorder::checkProcess(double ts) {
    // A killed process says nothing as it goes; what it showed goes with it.
    if (!harness_.isLaunched()) {
        processEnded(ts);
    }
}

void TimelineRecorder::processEnded(double ts) {
    endSlice(screen_, SCREEN_TRACK, "screen", ts);
    endSlice(activity_, ACTIVITY_TRACK, "activity", ts);
    // The dead process reports no activity going, and a count left at 1 would keep the next
    // process's count from getting back to 0 when its last activity goes.
    liveActivities_ = 0;
    // Its sounds went silent with it; a new process numbers its voices anew.
    endAllVoices(ts, "the process ended");
}

void TimelineRecorder::endAllVoices(double ts, const char* how) {
    // The ids are copied because endVoice erases from voices_, which would invalidate the loop's
    // own iterator.
    std::vector<int> ids;
    for (const auto& [id, voice] : voices_) {
        ids.push_back(id);
    }
    for (int id : ids) {
        endVoice(id, ts, how);
    }
}
