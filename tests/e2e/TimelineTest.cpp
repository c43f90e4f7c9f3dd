// `episode run --timeline` and `episode demo --timeline`, read back as a
// trace viewer would: the file must be one valid JSON object in the Chrome
// trace-event form, with named tracks whose slices nest as a viewer needs
// (phases inside their frame, no two slices of a track overlapping), and
// what it shows must agree with the run's own trace.

#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// --- a strict JSON reader: what the viewers accept, nothing more ------------

struct Json {
    // `type` says which field below holds the value. The others keep their defaults, so a reader
    // checks `type` before it trusts one.
    enum class Type { Null, Bool, Number, Text, Array, Object };
    Type type = Type::Null;
    bool flag = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    // Members stay in file order and a repeated name is kept twice, which a map would hide.
    std::vector<std::pair<std::string, Json>> members;

    // A linear search in which the first of two equal names wins. The pointer leads into this
    // object's own `members`, so it lasts only as long as this Json does and stays unchanged. A
    // value that is no object has no members and gives null.
    [[nodiscard]] const Json* get(const std::string& name) const {
        for (const auto& [key, value] : members) {
            if (key == name) {
                return &value;
            }
        }
        return nullptr;
    }
    // A missing member and one of another type both give an empty string, so a caller that must
    // tell them apart uses `get`.
    [[nodiscard]] std::string textOf(const std::string& name) const {
        const Json* value = get(name);
        return value != nullptr && value->type == Type::Text ? value->text : std::string();
    }
    // NaN stands for "missing or not a number". It compares equal to nothing, so an EXPECT_EQ or
    // EXPECT_NEAR on an absent field fails instead of passing on a default of 0.
    [[nodiscard]] double numberOf(const std::string& name) const {
        const Json* value = get(name);
        return value != nullptr && value->type == Type::Number ? value->number : NAN;
    }
};

// A recursive-descent reader with one cursor, `pos_`, that each method moves past what it
// accepted. The cursor is not reset, so an object serves for a single `read`.
class JsonReader {
public:
    // Only a reference to the text is kept, so the text must outlive the reader. The values read
    // are copies and do not depend on it.
    explicit JsonReader(const std::string& text) : text_(text) {}

    // Null, with `error` set, unless the whole text is one JSON value.
    std::unique_ptr<Json> read(std::string& error) {
        auto value = std::make_unique<Json>();
        // The comma expression runs only after a value was read: it steps over trailing blanks,
        // then asks whether the end is reached. For "{} x" the cursor goes from 2 to 3, the size
        // is 4, and the text is refused at byte 3.
        if (!value_(*value) || (skip(), pos_ != text_.size())) {
            // Each failing path below goes through `fail`, so an empty `error_` here can only mean
            // that the value was good and something followed it.
            error = error_.empty() ? "text after the value at byte " + std::to_string(pos_) : error_;
            return nullptr;
        }
        return value;
    }

private:
    // The first message is kept, because the innermost failure is reported first and callers then
    // add vaguer ones. For {1:2} "expected a string" stays and "expected a member name" is
    // dropped. The result is false so that a caller can return it directly.
    bool fail(const std::string& what) {
        if (error_.empty()) {
            error_ = what + " at byte " + std::to_string(pos_);
        }
        return false;
    }
    // These four are the only blanks JSON allows. std::isspace would also let vertical tabs and
    // form feeds through.
    void skip() {
        while (pos_ < text_.size() && std::string(" \t\r\n").find(text_[pos_]) != std::string::npos) {
            ++pos_;
        }
    }
    // `compare` cuts its range at the end of the text, so a truncated "tr" is simply unequal and
    // nothing is read past the end. Letters after the word are left for the caller, which finds no
    // comma, bracket or end there.
    bool literal(const char* word) {
        const std::string w(word);
        if (text_.compare(pos_, w.size(), w) != 0) {
            return fail("bad literal");
        }
        pos_ += w.size();
        return true;
    }
    // Expects the cursor on a character, which both callers check first. On success the cursor
    // stands just after the closing quote.
    bool string_(std::string& out) {
        if (text_[pos_] != '"') {
            return fail("expected a string");
        }
        // The first increment steps over the opening quote, the later ones over the last character
        // handled, so an escape needs to advance only over its extra characters.
        for (++pos_; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Without the cast, the bytes of UTF-8 text from 0x80 up would be negative where char
            // is signed, and would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("control character in a string");
            }
            if (c == '\\') {
                // A backslash as the last character leaves the loop and is reported as an
                // unterminated string.
                if (++pos_ >= text_.size()) {
                    break;
                }
                const char e = text_[pos_];
                if (e == 'u') {
                    // The cursor is on the 'u' and the digits are at `pos_ + 1` to `pos_ + 4`, so
                    // the last of these must still lie inside the text. With the 'u' at 10, the
                    // size must be at least 15.
                    if (pos_ + 4 >= text_.size() ||
                        text_.substr(pos_ + 1, 4).find_first_not_of("0123456789abcdefABCDEF") !=
                            std::string::npos) {
                        return fail("bad \\u escape");
                    }
                    out += '?';
                    // This ends on the fourth digit, and the loop's own increment then passes it.
                    pos_ += 4;
                } else if (std::string("\"\\/bfnrt").find(e) != std::string::npos) {
                    out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    return fail("bad escape");
                }
            } else {
                out += c;
            }
        }
        return fail("unterminated string");
    }
    // Reads one value and leaves the cursor right behind it, calling itself for members and items.
    // `out` must be a fresh Json, since members and items are appended and null sets no type.
    bool value_(Json& out) {
        skip();
        if (pos_ >= text_.size()) {
            return fail("unexpected end");
        }
        const char c = text_[pos_];
        if (c == '{') {
            out.type = Json::Type::Object;
            ++pos_;
            skip();
            // The empty object is settled before the loop, because the loop demands a name on
            // every pass. That is also what refuses a trailing comma: in {"a":1,} the name is
            // looked for at the '}'.
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            for (;;) {
                skip();
                std::string key;
                if (pos_ >= text_.size() || !string_(key)) {
                    return fail("expected a member name");
                }
                skip();
                if (pos_ >= text_.size() || text_[pos_++] != ':') {
                    return fail("expected ':'");
                }
                // Read into a local and moved in only when complete, so `out` never holds a member
                // whose value failed.
                Json member;
                if (!value_(member)) {
                    return false;
                }
                out.members.emplace_back(std::move(key), std::move(member));
                skip();
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < text_.size() && text_[pos_] == '}') {
                    ++pos_;
                    return true;
                }
                return fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            out.type = Json::Type::Array;
            ++pos_;
            skip();
            // Settled ahead of the loop for the same reason as the empty object. In [1,] the ']'
            // after the comma is taken for the start of a value and ends as "bad number".
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            for (;;) {
                Json item;
                if (!value_(item)) {
                    return false;
                }
                out.items.push_back(std::move(item));
                skip();
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < text_.size() && text_[pos_] == ']') {
                    ++pos_;
                    return true;
                }
                return fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            out.type = Json::Type::Text;
            return string_(out.text);
        }
        if (c == 't' || c == 'f') {
            out.type = Json::Type::Bool;
            // Set before the word is checked, which does no harm: when `literal` fails, `read`
            // gives up the whole tree.
            out.flag = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        // The type is already Null by default, so only the word itself has to be checked.
        if (c == 'n') {
            return literal("null");
        }
        // JSON's number: no leading '+', no leading zeros, no bare '.', no NaN.
        const std::size_t start = pos_;
        // Whatever began none of the kinds above is tried as a number, so a stray character is
        // reported as a bad one.
        if (text_[pos_] == '-') {
            ++pos_;
        }
        const std::size_t digits = pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
        // No digits at all covers "+1", ".5" and a lone "-". The second half refuses a zero with
        // more digits behind it: "012" has three digits and fails, while "0" and the "0" of "0.5"
        // have one and pass.
        if (pos_ == digits || (text_[digits] == '0' && pos_ - digits > 1)) {
            return fail("bad number");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            // Marks the place just after the point. If the cursor has not moved from it, as in
            // "1.", there was no digit.
            const std::size_t fraction = ++pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                ++pos_;
            }
            if (pos_ == fraction) {
                return fail("bad fraction");
            }
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
                ++pos_;
            }
            // Taken after the optional sign, so "1e+" is refused just as "1e" is.
            const std::size_t exponent = pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                ++pos_;
            }
            if (pos_ == exponent) {
                return fail("bad exponent");
            }
        }
        out.type = Json::Type::Number;
        // std::stod alone would also accept hexadecimal, "inf" and "nan". The checks above have
        // ruled those out, and only the characters they passed are handed over.
        out.number = std::stod(text_.substr(start, pos_ - start));
        return true;
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    std::string error_;
};

using testsupport::readFile;

// --- the timeline as tracks -----------------------------------------------

struct Event {
    // "X" is a slice with a length, "i" an instant, and "M" metadata such as a track's name.
    // `readTimeline` lets no other kind in.
    std::string ph;
    int tid = 0;
    std::string name;
    std::string cat;
    // `ts` and `dur` are in microseconds, the unit of the trace-event form. Metadata leaves both
    // at 0, and an instant has no `dur`.
    double ts = 0.0;
    double dur = 0.0;
    // Borrowed from the tree that Tracks::root owns, and shared by every copy of the event. Null
    // when the event has no arguments.
    const Json* args = nullptr;
    [[nodiscard]] double end() const { return ts + dur; }
};

// Holds the parsed tree together with the events that point into it, so the tree lives as long as
// they do.
struct Tracks {
    std::unique_ptr<Json> root;
    // In file order.
    std::vector<Event> events;
    std::map<std::string, int> trackIds;  // thread name -> tid

    // Copies sorted by start, as `expectNoOverlap` needs them. The sort is stable: of two slices
    // with the same start, such as a frame and its first phase, the one written first stays first.
    [[nodiscard]] std::vector<Event> slices(int tid) const {
        std::vector<Event> out;
        for (const Event& e : events) {
            if (e.ph == "X" && e.tid == tid) {
                out.push_back(e);
            }
        }
        std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.ts < b.ts; });
        return out;
    }
    // An unknown name gives -1, so a test can check for a missing track without adding it to the
    // map.
    [[nodiscard]] int track(const std::string& name) const {
        auto found = trackIds.find(name);
        return found == trackIds.end() ? -1 : found->second;
    }
    // Every track whose name begins with `prefix` (effects, effects 2, ...).
    [[nodiscard]] std::vector<int> tracksNamed(const std::string& prefix) const {
        std::vector<int> ids;
        for (const auto& [name, tid] : trackIds) {
            if (name.rfind(prefix, 0) == 0) {
                ids.push_back(tid);
            }
        }
        return ids;
    }
};

// Reads the file and checks what every viewer needs of it: the JSON object
// form, and each event with the fields its kind requires.
void readTimeline(const fs::path& path, Tracks& tracks) {
    // The ASSERT macros return only from the function they stand in, so callers wrap this one in
    // ASSERT_NO_FATAL_FAILURE. Otherwise they would go on with a half-filled `tracks`.
    const std::string text = readFile(path);
    ASSERT_FALSE(text.empty()) << path;
    std::string error;
    tracks.root = JsonReader(text).read(error);
    ASSERT_NE(tracks.root, nullptr) << path << ": not JSON: " << error;
    const Json& root = *tracks.root;
    ASSERT_EQ(root.type, Json::Type::Object);
    EXPECT_EQ(root.textOf("displayTimeUnit"), "ms");
    const Json* other = root.get("otherData");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->textOf("clock").find("measured"), std::string::npos)
        << "the file says what its clock is";
    const Json* list = root.get("traceEvents");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->type, Json::Type::Array);
    for (const Json& item : list->items) {
        ASSERT_EQ(item.type, Json::Type::Object);
        Event e;
        e.ph = item.textOf("ph");
        e.name = item.textOf("name");
        e.cat = item.textOf("cat");
        // A missing pid reads as NaN and fails here too.
        ASSERT_EQ(item.numberOf("pid"), 1.0) << e.name;
        e.tid = static_cast<int>(item.numberOf("tid"));
        e.args = item.get("args");
        ASSERT_FALSE(e.name.empty());
        if (e.ph == "M") {
            ASSERT_NE(e.args, nullptr) << e.name;
            if (e.name == "thread_name") {
                // The track's name is in the arguments, while the event's own name only says what
                // kind of metadata it is. A name given twice keeps the later tid.
                tracks.trackIds[e.args->textOf("name")] = e.tid;
            }
        } else if (e.ph == "X" || e.ph == "i") {
            e.ts = item.numberOf("ts");
            // An absent `ts` arrives as NaN, which this refuses along with infinities and negative
            // times.
            ASSERT_TRUE(std::isfinite(e.ts) && e.ts >= 0.0) << e.name;
            if (e.ph == "X") {
                e.dur = item.numberOf("dur");
                ASSERT_TRUE(std::isfinite(e.dur) && e.dur >= 0.0) << e.name;
            } else {
                // `s` is an instant's scope in the trace-event form, and "t" confines its mark to
                // its own track.
                EXPECT_EQ(item.textOf("s"), "t") << e.name;
            }
        } else {
            FAIL() << "unexpected event kind '" << e.ph << "' (" << e.name << ")";
        }
        // Metadata is kept as well, so whoever walks `events` has to filter by `ph`.
        tracks.events.push_back(e);
    }
}

// Slices of one track one after another, none overlapping another (a
// viewer can only nest slices of a track, and these do not nest).
void expectNoOverlap(const std::vector<Event>& slices, const std::string& what) {
    // The slices must already be sorted by start. Comparing neighbours is then enough: if each
    // ends before the next starts, no later one can reach back. Empty and single-slice lists pass.
    for (std::size_t i = 1; i < slices.size(); ++i) {
        // The slack is a thousandth of a microsecond, for rounding in `ts + dur` where one slice
        // ends exactly as the next begins.
        EXPECT_LE(slices[i - 1].end(), slices[i].ts + 1e-3)
            << what << ": '" << slices[i - 1].name << "' at " << slices[i - 1].ts << " overlaps '"
            << slices[i].name << "' at " << slices[i].ts;
    }
}

// The run's own trace: one JSON object a line; only the fields used here.
struct TraceLine {
    // In seconds, so the tests multiply it by 1e6 to compare it with an event's `ts`.
    double t = 0.0;
    std::string kind;
    std::unique_ptr<Json> json;
};

// A line that does not parse fails the test but is skipped, so one run reports all the bad lines.
// An empty line counts as bad, while the newline that ends the file yields no extra line.
std::vector<TraceLine> readTrace(const fs::path& path) {
    std::vector<TraceLine> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) {
        std::string error;
        TraceLine record;
        record.json = JsonReader(line).read(error);
        if (!record.json) {
            ADD_FAILURE() << "trace line is not JSON: " << error;
            continue;
        }
        record.t = record.json->numberOf("t");
        record.kind = record.json->textOf("kind");
        // The record owns its tree through a unique_ptr, so it can only be moved.
        lines.push_back(std::move(record));
    }
    return lines;
}

// The virtual length of a frame in microseconds, about 16666.67.
constexpr double FRAME_US = 1e6 / 60.0;

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // One directory per test, named after it, so tests do not share files. It is emptied
        // first, or the output of an earlier run could pass for this one's.
        work_ = fs::path(E2E_WORK) / info->name();
        fs::remove_all(work_);
        fs::create_directories(work_);
        if (std::string(E2E_PACK).empty()) {
            // Skipping in SetUp also keeps the test body from running, so the bodies can use
            // `pack_` without a check.
            GTEST_SKIP() << "no asset pack: the run would not reach the home screen's sounds";
        }
        pack_ = E2E_PACK;
    }

    // Runs the program through the shell and waits for it. `arguments` goes in as written, so
    // callers put quotes around their paths. Input comes from /dev/null, so the program cannot
    // wait for a keyboard. Each call replaces `out_` and `err_`.
    int episode(const std::string& arguments) {
        const std::string command = std::string("'") + EPISODE_BINARY + "' " + arguments + " >'" +
                                    (work_ / "stdout.txt").string() + "' 2>'" +
                                    (work_ / "stderr.txt").string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        out_ = readFile(work_ / "stdout.txt");
        err_ = readFile(work_ / "stderr.txt");
        // A program ended by a signal has no exit status. The -1 for it matches none of the codes
        // the tests expect.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Splash clip, home (its music), the child's tap on play, the intro clip
    // and a few seconds of the first step's lead-in: every track has something.
    fs::path writeScript() {
        const fs::path file = work_ / "short.script";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before a run opens it.
        std::ofstream(file)
            << "launch\nuntil screen 2 timeout 30\nwait 1\nautoplay until screen 3 timeout 30\n"
               "until screen 6 timeout 60\nwait 2\n";
        return file;
    }

    fs::path work_;
    fs::path pack_;
    std::string out_;
    std::string err_;
};

// The headless run: every track there, frames in order with their phases
// inside them, and the screens, activities, sounds and host calls exactly
// those the run's trace has, at its times.
TEST_F(TimelineTest, ARunsTimelineHasEveryTrackNestedAndAgreesWithItsTrace) {
    const fs::path timeline = work_ / "run.json";
    const fs::path trace = work_ / "run.jsonl";
    ASSERT_EQ(episode("run --script '" + writeScript().string() + "' --assets '" + pack_.string() +
                      "' --trace '" + trace.string() + "' --timeline '" + timeline.string() + "'"),
              0)
        << err_;
    EXPECT_FALSE(fs::exists(timeline.string() + ".part"));
    Tracks tracks;
    ASSERT_NO_FATAL_FAILURE(readTimeline(timeline, tracks));
    for (const char* name : {"frames", "screen", "activity", "host calls", "music"}) {
        EXPECT_NE(tracks.track(name), -1) << "no track named '" << name << "'";
    }
    const std::vector<TraceLine> records = readTrace(trace);

    // Frames: one slice each, in order, each in its own 1/60 s slot at its
    // frame's virtual time; the phases inside the frame they belong to.
    const int framesTrack = tracks.track("frames");
    std::vector<Event> frames;
    std::vector<Event> phases;
    double lastFrame = -1.0;
    // Walks the events in file order instead of using `slices`, whose sorting would hide frames
    // written out of order.
    for (const Event& e : tracks.events) {
        if (e.ph == "X" && e.tid == framesTrack) {
            // Frames and their phases share one track and are told apart by name.
            if (e.name == "frame") {
                EXPECT_GT(e.ts, lastFrame) << "frames are written in order";
                lastFrame = e.ts;
                frames.push_back(e);
            } else {
                phases.push_back(e);
            }
        }
    }
    // 300 frames are five seconds of virtual time.
    ASSERT_GT(frames.size(), 60U * 5);
    for (const Event& frame : frames) {
        ASSERT_NE(frame.args, nullptr);
        // The frame's number gives its expected start: frame 90 belongs at 90 / 60 s, which is
        // 1500000 microseconds. Frames that never ran leave a gap and do not shift the later ones.
        const double n = frame.args->numberOf("frame");
        EXPECT_NEAR(frame.ts, n * FRAME_US, 1.0) << "frame " << n << " starts at its virtual time";
        EXPECT_LE(frame.dur, FRAME_US + 1e-3);
    }
    expectNoOverlap(frames, "frames");
    std::set<std::string> phaseNames;
    std::map<std::size_t, std::vector<Event>> byFrame;
    for (const Event& part : phases) {
        EXPECT_EQ(part.cat, "phase") << part.name;
        phaseNames.insert(part.name);
        // Finds the first frame that starts after the phase, so the one before it is the phase's
        // own. With frames at 0, 16667 and 33333, a phase at 20000 finds the third and belongs to
        // the second. This relies on the order checked above.
        auto after = std::upper_bound(frames.begin(), frames.end(), part.ts,
                                      [](double ts, const Event& f) { return ts < f.ts; });
        // Without a frame before it, std::prev would step off the front of the vector.
        ASSERT_NE(after, frames.begin()) << part.name << " at " << part.ts << " before the first frame";
        const Event& frame = *std::prev(after);
        EXPECT_GE(part.ts, frame.ts - 1e-3) << part.name;
        EXPECT_LE(part.end(), frame.end() + 1e-3) << part.name << " at " << part.ts << " outlasts its frame";
        // The key is the position in `frames`, not the frame's own number.
        byFrame[static_cast<std::size_t>(std::prev(after) - frames.begin())].push_back(part);
    }
    for (auto& [index, parts] : byFrame) {
        // The phases were collected in file order, which nothing above has checked, so they are
        // sorted before neighbours are compared.
        std::stable_sort(parts.begin(), parts.end(),
                         [](const Event& a, const Event& b) { return a.ts < b.ts; });
        expectNoOverlap(parts, "phases of frame " + std::to_string(index));
    }
    for (const char* name : {"host tick", "scheduler", "actions", "sound", "autorelease"}) {
        EXPECT_EQ(phaseNames.count(name), 1U) << "no '" << name << "' phase";
    }
    EXPECT_EQ(phaseNames.count("drawing"), 0U) << "a run without --draw draws nothing";

    // Screens and activities: the trace's changes, in order, at its times.
    std::vector<std::pair<std::string, double>> screens;
    std::vector<std::pair<std::string, double>> created;
    for (const TraceLine& r : records) {
        if (r.kind == "screen") {
            // The slices carry names where the trace has numbers. Any screen other than the first
            // three is expected as "activity".
            const int id = static_cast<int>(r.json->numberOf("screen"));
            screens.emplace_back(id == 1   ? "splash clip"
                                 : id == 2 ? "home"
                                 : id == 3 ? "intro clip"
                                           : "activity",
                                 r.t);
        } else if (r.kind == "activity" && r.json->textOf("op") == "create") {
            created.emplace_back(r.json->textOf("class"), r.t);
        }
    }
    const auto expectSlicesAt = [&](const std::string& track,
                                    const std::vector<std::pair<std::string, double>>& expected) {
        const std::vector<Event> slices = tracks.slices(tracks.track(track));
        expectNoOverlap(slices, track);
        // This leaves only the lambda, not the test, but it does so before the loop could index
        // past the end of `expected`.
        ASSERT_EQ(slices.size(), expected.size()) << track;
        for (std::size_t i = 0; i < slices.size(); ++i) {
            EXPECT_EQ(slices[i].name, expected[i].first) << track << " " << i;
            // The trace has milliseconds; a change lies in its frame's slot.
            EXPECT_NEAR(slices[i].ts, expected[i].second * 1e6, FRAME_US + 1000.0) << slices[i].name;
        }
    };
    ASSERT_GE(screens.size(), 4U);
    expectSlicesAt("screen", screens);
    ASSERT_FALSE(created.empty());
    expectSlicesAt("activity", created);

    // Sounds: one slice per voice the trace started, named by its file, on
    // tracks where none overlaps another, from its start to its stop.
    std::multiset<std::string> started;
    // Both maps go by voice id, because one file may be played several times.
    std::map<int, double> startedAt;
    std::map<int, double> stoppedAt;
    for (const TraceLine& r : records) {
        // Records of other kinds get an empty `op` and match neither branch below.
        const std::string op = r.kind == "sound" ? r.json->textOf("op") : "";
        const int id = static_cast<int>(r.json->numberOf("id"));
        if (op == "play" || op == "loop" || op == "music") {
            started.insert(r.json->textOf("file"));
            startedAt[id] = r.t;
        } else if ((op == "stop" || op == "stop-loop") && startedAt.count(id) != 0 &&
                   stoppedAt.count(id) == 0) {
            // Only the first stop after a start counts. A stop for an id that never started is
            // ignored.
            stoppedAt[id] = r.t;
        }
    }
    std::multiset<std::string> sliced;
    std::size_t stopsSeen = 0;
    for (const char* prefix : {"music", "effects"}) {
        for (int tid : tracks.tracksNamed(prefix)) {
            const std::vector<Event> slices = tracks.slices(tid);
            expectNoOverlap(slices, prefix);
            for (const Event& s : slices) {
                sliced.insert(s.name);
                EXPECT_GT(s.dur, 0.0) << s.name;
                ASSERT_NE(s.args, nullptr) << s.name;
                const int id = static_cast<int>(s.args->numberOf("id"));
                // Has to end the test on failure, since `startedAt[id]` below would quietly insert
                // a start at 0.
                ASSERT_EQ(startedAt.count(id), 1U) << s.name;
                EXPECT_NEAR(s.ts, startedAt[id] * 1e6, FRAME_US + 1000.0) << s.name;
                // A voice without a stop in the trace is checked for its start only, as the trace
                // gives no time for its end.
                if (stoppedAt.count(id) != 0) {
                    ++stopsSeen;
                    EXPECT_EQ(s.args->textOf("end"), "stopped") << s.name;
                    EXPECT_NEAR(s.end(), stoppedAt[id] * 1e6, FRAME_US + 1000.0) << s.name;
                }
            }
        }
    }
    ASSERT_FALSE(started.empty());
    // Multisets, so a file played three times needs three slices, and a slice without a start
    // fails too.
    EXPECT_EQ(sliced, started);
    EXPECT_GT(stopsSeen, 0U) << "the home screen's music stops as the intro clip starts";
    EXPECT_NE(started.count("KRV_intro_music.m4a"), 0U) << "the home screen's music";

    // Host calls: one instant per call of the trace, in its order, named
    // class.method, at non-decreasing times in its frame's slot.
    std::vector<std::pair<std::string, double>> calls;
    for (const TraceLine& r : records) {
        if (r.kind == "host") {
            calls.emplace_back(r.json->textOf("class") + "." + r.json->textOf("method"), r.t);
        }
    }
    // Kept in file order, because the order of the calls is itself compared below.
    std::vector<Event> instants;
    for (const Event& e : tracks.events) {
        if (e.tid == tracks.track("host calls") && e.ph == "i" && e.cat == "host") {
            instants.push_back(e);
        }
    }
    ASSERT_FALSE(calls.empty());
    // The loop indexes both lists together, so unequal lengths must end the test here.
    ASSERT_EQ(instants.size(), calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(instants[i].name, calls[i].first) << i;
        EXPECT_NEAR(instants[i].ts, calls[i].second * 1e6, FRAME_US + 1000.0) << calls[i].first;
        if (i > 0) {
            EXPECT_GE(instants[i].ts, instants[i - 1].ts) << calls[i].first;
        }
    }
}

// With --draw every frame the app runs is drawn: drawing and submission
// appear inside the frames, once each a frame.
TEST_F(TimelineTest, ADrawnRunShowsDrawingAndSubmissionInsideItsFrames) {
    const fs::path script = work_ / "drawn.script";
    // A small screen keeps the software rasteriser's share of the test short.
    std::ofstream(script) << "host screen 426x240\nlaunch\nuntil screen 2 timeout 30\nwait 0.5\n";
    const fs::path timeline = work_ / "drawn.json";
    ASSERT_EQ(episode("run --draw --script '" + script.string() + "' --assets '" + pack_.string() +
                      "' --timeline '" + timeline.string() + "'"),
              0)
        << err_;
    Tracks tracks;
    ASSERT_NO_FATAL_FAILURE(readTimeline(timeline, tracks));
    // `readTimeline` has already required `otherData`, so the first pointer is not null.
    const Json* drawn = tracks.root->get("otherData")->get("drawn");
    ASSERT_NE(drawn, nullptr);
    // A member of another type leaves `flag` false and fails here.
    EXPECT_TRUE(drawn->flag);
    std::vector<Event> frames;
    std::map<std::string, std::size_t> counts;
    // The slices come sorted by start, so each phase is compared with the latest frame seen. A
    // phase ahead of the first frame fails the ASSERT below.
    for (const Event& e : tracks.slices(tracks.track("frames"))) {
        if (e.name == "frame") {
            frames.push_back(e);
            continue;
        }
        ASSERT_FALSE(frames.empty());
        EXPECT_GE(e.ts, frames.back().ts - 1e-3) << e.name;
        EXPECT_LE(e.end(), frames.back().end() + 1e-3) << e.name << " outlasts its frame";
        ++counts[e.name];
    }
    ASSERT_GT(frames.size(), 30U);
    // The first drawn frame makes the GL context: far longer than its slot,
    // it is shrunk into it like any frame that overruns.
    expectNoOverlap(frames, "frames");
    for (const Event& frame : frames) {
        EXPECT_LE(frame.dur, FRAME_US + 1e-3);
    }
    // A phase that never appeared is created here with a count of 0, which cannot equal the number
    // of frames.
    EXPECT_EQ(counts["drawing"], frames.size());
    EXPECT_EQ(counts["submission"], frames.size());
    EXPECT_EQ(counts["scheduler"], frames.size());
}

// A process death says nothing as it happens: what the dead process showed
// and played ends with its last frame, the new process's screen starts at
// its launch, and no frame runs while the app is in the background.
TEST_F(TimelineTest, WhatAKilledProcessShowedEndsWithItsLastFrame) {
    const fs::path script = work_ / "death.script";
    std::ofstream(script) << "launch\nuntil screen 2 timeout 30\nwait 1\nbackground\nwait 5\nforeground\n"
                             "wait 1\nkill\nwait 2\nlaunch\nuntil screen 2 timeout 30\nwait 1\n";
    const fs::path timeline = work_ / "death.json";
    ASSERT_EQ(episode("run --script '" + script.string() + "' --assets '" + pack_.string() +
                      "' --timeline '" + timeline.string() + "'"),
              0)
        << err_;
    Tracks tracks;
    ASSERT_NO_FATAL_FAILURE(readTimeline(timeline, tracks));

    std::vector<Event> frames;
    for (const Event& e : tracks.slices(tracks.track("frames"))) {
        if (e.name == "frame") {
            frames.push_back(e);
        }
    }
    std::vector<double> gaps;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // Frames that follow each other are about 16667 microseconds apart, so a distance of over
        // a second means that none ran in between.
        if (frames[i].ts - frames[i - 1].ts > 1e6) {
            gaps.push_back(frames[i].ts - frames[i - 1].ts);
        }
    }
    ASSERT_EQ(gaps.size(), 2U) << "the background and the dead process run no frame";
    // The gaps follow the script: five seconds in the background, then two seconds dead. Each may
    // be off by two frames, about 33333 microseconds.
    EXPECT_NEAR(gaps[0], 5e6, 2 * FRAME_US);
    EXPECT_NEAR(gaps[1], 2e6, 2 * FRAME_US);
    // Picks the gap between 1.5 and 3 seconds, which fits the two dead seconds but not the five in
    // the background. The frame before it is the old process's last.
    const double lastFrameOfTheDead = [&] {
        for (std::size_t i = 1; i < frames.size(); ++i) {
            if (frames[i].ts - frames[i - 1].ts > 1.5e6 && frames[i].ts - frames[i - 1].ts < 3e6) {
                return frames[i - 1].end();
            }
        }
        return -1.0;
    }();
    ASSERT_GT(lastFrameOfTheDead, 0.0);

    const std::vector<Event> screens = tracks.slices(tracks.track("screen"));
    ASSERT_GE(screens.size(), 3U);
    // The new process reaches the home screen as well. The slices are sorted by start, so the
    // first match is the old one's.
    const auto home =
        std::find_if(screens.begin(), screens.end(), [](const Event& e) { return e.name == "home"; });
    ASSERT_NE(home, screens.end());
    EXPECT_NEAR(home->end(), lastFrameOfTheDead, 1.0) << "the home screen went with the process";
    // The next slice is dereferenced below, so it has to exist.
    ASSERT_NE(std::next(home), screens.end());
    EXPECT_GE(std::next(home)->ts, lastFrameOfTheDead + 2e6 - 2 * FRAME_US)
        << "the next screen is the new process's";
    for (int tid : tracks.tracksNamed("music")) {
        for (const Event& music : tracks.slices(tid)) {
            // Music that starts later belongs to the new process and may run on.
            if (music.ts < lastFrameOfTheDead) {
                EXPECT_LE(music.end(), lastFrameOfTheDead + 1.0) << music.name << " outlived its process";
            }
        }
    }
}

// The demo writes its timeline the same way and names it.
TEST_F(TimelineTest, TheDemoWritesItsTimelineAndNamesIt) {
    const fs::path timeline = work_ / "demo.json";
    // The exit code is not checked here. The test judges the printed line and the file.
    episode("demo --thumbnail 1 --limit 30 --assets '" + pack_.string() + "' --out '" +
            (work_ / "demo").string() + "' --timeline '" + timeline.string() + "'");
    EXPECT_NE(out_.find("timeline: " + timeline.string()), std::string::npos) << out_ << err_;
    Tracks tracks;
    ASSERT_NO_FATAL_FAILURE(readTimeline(timeline, tracks));
    EXPECT_EQ(tracks.root->get("otherData")->textOf("command"), "episode demo");
    bool sawActivity = false;
    for (const Event& e : tracks.slices(tracks.track("activity"))) {
        // Compares only the beginning of the name, so any activity whose class starts this way
        // will do.
        sawActivity = sawActivity || e.name.rfind("Activity", 0) == 0;
    }
    EXPECT_TRUE(sawActivity);
}

// A timeline that cannot be written stops the run before it starts, naming
// the file; one that fails at the end leaves no part file and names it too.
TEST_F(TimelineTest, ATimelineThatCannotBeWrittenIsAClearErrorAndLeavesNothing) {
    const fs::path script = writeScript();
    const fs::path missing = work_ / "no-such-dir" / "t.json";
    EXPECT_EQ(episode("run --script '" + script.string() + "' --assets '" + pack_.string() +
                      "' --timeline '" + missing.string() + "'"),
              2);
    // The message names the part file, because that is the one the run opens first.
    EXPECT_NE(err_.find(missing.string() + ".part"), std::string::npos) << err_;
    // The run must not create the missing directory to get its way.
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // A directory where the file would go: the whole run is written to the
    // part file, which cannot take its name at the end.
    const fs::path taken = work_ / "taken.json";
    // The directory has something in it, so neither a rename onto it nor a plain remove of it can
    // succeed.
    fs::create_directories(taken / "inside");
    EXPECT_EQ(episode("run --script '" + script.string() + "' --assets '" + pack_.string() +
                      "' --timeline '" + taken.string() + "'"),
              2);
    EXPECT_NE(err_.find("the timeline '" + taken.string() + "' was not written"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(taken.string() + ".part"));
    EXPECT_TRUE(fs::is_directory(taken / "inside")) << "what stood there is left as it was";
}

}  // namespace
