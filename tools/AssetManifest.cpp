/*
 * Turns the text of an asset manifest into a list of entries and a list of groups, and derives the
 * atlas and frame names that go with them. The text is split into lines, each line into fields,
 * and the first field selects the method that checks the rest and adds the entries. A bad line
 * adds an error with its line number and parsing goes on, so one run can report several mistakes.
 * Whether a frame's sheets are declared is checked only after the last line, so the order of sheet
 * and frame lines is free.
 */
#include "tools/AssetManifest.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace {

// No texture the engine accepts is larger on a side.
constexpr int MAX_SIDE = 8192;
constexpr double MAX_SOUND_SECONDS = 600.0;
constexpr double MAX_CLIP_SECONDS = 3600.0;
// A range this long is a typing error, not an animation.
constexpr int MAX_FRAME_COUNT = 1000;

// When error is set, the fields gathered so far are incomplete and must not be used.
struct Tokens {
    std::vector<std::string> fields;
    std::string error;
};

// Blank-separated fields; double quotes keep blanks; `#` outside quotes ends
// the line.
Tokens tokenize(std::string_view line) {
    Tokens out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '#') {
            break;
        }
        // There are no escapes: the field runs to the next quote, and two quotes in a row give an
        // empty field. The line `sound "07 - water loop.wav" 0.5` yields three fields.
        if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                out.error = "a quoted field has no closing quote";
                return out;
            }
            out.fields.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            // Without this check, "a"b would silently become two fields.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') {
                out.error = "a closing quote must be followed by a blank";
                return out;
            }
            continue;
        }
        std::size_t end = i;
        // A `#` ends the field even without a blank before it, so a.png#note gives a.png and the
        // rest is a comment.
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '#') {
            if (line[end] == '"') {
                out.error = "a quote inside a field; quote the whole field";
                return out;
            }
            ++end;
        }
        out.fields.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

// The whole text must be a number: "12x" stops before the end and fails, and a value too large for
// an int fails through the error code. A leading minus is accepted, so callers check the range,
// but a plus sign or a blank is not.
bool parseInt(const std::string& text, int& out) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // std::from_chars also accepts "inf" and "nan", which the finite test turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Splits at the first x, so "40x30" gives 40 and 30, while "40x30x2" fails because "30x2" is not a
// whole number. The outputs may already be changed when it returns false, so callers drop the
// entry.
bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= MAX_SIDE && height <= MAX_SIDE;
}

// The text must be longer than the suffix, so a bare ".plist" with no name before it is refused.
// Case matters.
bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Used when two listings of one asset disagree. Both are of the same kind there, so the message
// compares seconds with seconds or pixels with pixels.
std::string formatDescription(const ManifestEntry& entry) {
    char text[64];
    if (entry.kind == AssetKind::Sound || entry.kind == AssetKind::Clip) {
        std::snprintf(text, sizeof text, "%g s", entry.seconds);
    } else {
        std::snprintf(text, sizeof text, "%dx%d", entry.width, entry.height);
    }
    return text;
}

// Meant for a single run, since run moves the collected lists out at the end. It keeps a view of
// the text and a reference to the error list, so both must outlive it.
class Parser {
public:
    Parser(std::string_view text, std::vector<ManifestError>& errors) : text_(text), errors_(errors) {}

    void run(std::vector<ManifestEntry>& entries, std::vector<std::string>& groups) {
        // A byte-order mark is an editor's habit, not content.
        if (text_.starts_with("\xEF\xBB\xBF")) {
            // Left in place, the three bytes would become part of the first keyword and make it
            // unknown.
            text_.remove_prefix(3);
        }
        int lineNumber = 0;
        std::size_t pos = 0;
        // The equality lets empty text, or the empty piece after a final newline, pass through
        // once as a blank line; the break below then ends the loop.
        while (pos <= text_.size()) {
            std::size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            std::string_view line = text_.substr(pos, end - pos);
            // Files with Windows line ends would otherwise keep a carriage return in the last
            // field, and a size such as "40x30" would fail to parse.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            ++lineNumber;
            parseLine(line, lineNumber);
            if (end == text_.size()) {
                break;
            }
            pos = end + 1;
        }
        checkSheetsDeclared();
        entries = std::move(entries_);
        groups = std::move(groups_);
    }

private:
    void fail(int line, std::string message) { errors_.push_back({line, std::move(message)}); }

    void parseLine(std::string_view line, int number) {
        Tokens tokens = tokenize(line);
        if (!tokens.error.empty()) {
            fail(number, tokens.error);
            return;
        }
        // Blank lines and lines with only a comment end up here.
        if (tokens.fields.empty()) {
            return;
        }
        const std::string keyword = tokens.fields.front();
        const std::vector<std::string> args(tokens.fields.begin() + 1, tokens.fields.end());
        if (keyword == "group") {
            if (args.size() != 1) {
                fail(number, "`group` takes one name");
                return;
            }
            group_ = args[0];
            // Naming a group again returns to it without listing it twice, so groups_ keeps the
            // order of first appearance.
            if (std::find(groups_.begin(), groups_.end(), group_) == groups_.end()) {
                groups_.push_back(group_);
            }
            return;
        }
        static const std::set<std::string> kKeywords = {"picture",  "sheet", "frames", "frame",
                                                        "particle", "sound", "clip",   "font"};
        // Tested before the group check, so a misspelt keyword is reported as such even at the top
        // of the file.
        if (!kKeywords.contains(keyword)) {
            fail(number,
                 "unknown entry '" + keyword +
                     "'; expected group, picture, sheet, frames, frame, particle, sound, clip or font");
            return;
        }
        if (group_.empty()) {
            fail(number, "'" + keyword + "' comes before any `group NAME` line");
            return;
        }
        if (keyword == "picture") {
            parsePicture(args, number);
        } else if (keyword == "sheet") {
            parseSingleFile(args, number, AssetKind::Sheet, ".plist", "`sheet FILE.plist`");
        } else if (keyword == "particle") {
            parseSingleFile(args, number, AssetKind::Particle, ".plist", "`particle FILE.plist`");
        } else if (keyword == "font") {
            // Two endings are allowed, so they are tested here and the empty suffix below switches
            // off the single-suffix check. A wrong number of fields falls through to get the usage
            // message.
            if (args.size() == 1 && !endsWith(args[0], ".ttf") && !endsWith(args[0], ".otf")) {
                fail(number, "a font must be a .ttf or .otf file, not '" + args[0] + "'");
                return;
            }
            parseSingleFile(args, number, AssetKind::Font, "", "`font FILE`");
        } else if (keyword == "sound" || keyword == "clip") {
            parseTimed(args, number, keyword == "sound");
        } else if (keyword == "frames") {
            parseFrames(args, number);
        } else {
            // Only `frame` can reach this branch, because unknown keywords were refused above. A
            // keyword added to the set needs its own branch before it.
            parseFrame(args, number);
        }
    }

    void parsePicture(const std::vector<std::string>& args, int number) {
        if (args.size() != 2) {
            fail(number, "`picture FILE WxH` takes a file and a size");
            return;
        }
        ManifestEntry entry = make(AssetKind::Picture, args[0], number);
        if (!endsWith(args[0], ".png")) {
            fail(number, "a picture must be a .png file, not '" + args[0] + "'");
            return;
        }
        if (!parseSize(args[1], entry.width, entry.height)) {
            fail(number, "bad size '" + args[1] + "'; write WIDTHxHEIGHT, 1 to 8192 each");
            return;
        }
        add(std::move(entry));
    }

    void parseSingleFile(const std::vector<std::string>& args, int number, AssetKind kind,
                         std::string_view suffix, const char* usage) {
        if (args.size() != 1) {
            fail(number, std::string(usage) + " takes one file");
            return;
        }
        if (!suffix.empty() && !endsWith(args[0], suffix)) {
            fail(number, "'" + args[0] + "' must end in " + std::string(suffix));
            return;
        }
        if (kind == AssetKind::Sheet) {
            // Declarations are not tied to a group, so frames in one group may use a sheet
            // declared in another.
            declaredSheets_.insert(args[0]);
        }
        add(make(kind, args[0], number));
    }

    void parseTimed(const std::vector<std::string>& args, int number, bool sound) {
        const char* usage = sound ? "`sound FILE SECONDS`" : "`clip FILE SECONDS`";
        if (args.size() != 2) {
            fail(number, std::string(usage) + " takes a file and a length");
            return;
        }
        ManifestEntry entry = make(sound ? AssetKind::Sound : AssetKind::Clip, args[0], number);
        if (sound && !endsWith(args[0], ".wav") && !endsWith(args[0], ".m4a")) {
            fail(number, "a sound must be a .wav or .m4a file, not '" + args[0] + "'");
            return;
        }
        if (!sound && !endsWith(args[0], ".mp4")) {
            fail(number, "a clip must be an .mp4 file, not '" + args[0] + "'");
            return;
        }
        const double limit = sound ? MAX_SOUND_SECONDS : MAX_CLIP_SECONDS;
        // The upper limit itself is allowed, so a sound of 600 seconds passes and one of 0 does
        // not.
        if (!parseSeconds(args[1], entry.seconds) || entry.seconds <= 0.0 || entry.seconds > limit) {
            char range[32];
            std::snprintf(range, sizeof range, "%g", limit);
            fail(number, "bad length '" + args[1] + "'; write seconds above 0, at most " + range);
            return;
        }
        add(std::move(entry));
    }

    // Expands one line into COUNT single frame entries. `frames int07_cannon 2 1 6 120x150 ...`
    // adds int07_cannon001.png to int07_cannon006.png, all with the same size.
    void parseFrames(const std::vector<std::string>& args, int number) {
        if (args.size() < 6) {
            fail(number, "`frames PREFIX CODE FIRST COUNT WxH SHEET...` needs at least six fields");
            return;
        }
        int code = 0;
        int first = 0;
        int count = 0;
        int width = 0;
        int height = 0;
        // The code has no range check because frameName accepts any value and leaves the number
        // unpadded for codes it has no width for.
        if (!parseInt(args[1], code)) {
            fail(number, "bad digit code '" + args[1] + "'; write a whole number");
            return;
        }
        if (!parseInt(args[2], first) || first < 0) {
            fail(number, "bad first frame '" + args[2] + "'; write a whole number from 0");
            return;
        }
        if (!parseInt(args[3], count) || count < 1 || count > MAX_FRAME_COUNT) {
            fail(number, "bad frame count '" + args[3] + "'; write 1 to " + std::to_string(MAX_FRAME_COUNT));
            return;
        }
        if (!parseSize(args[4], width, height)) {
            fail(number, "bad size '" + args[4] + "'; write WIDTHxHEIGHT, 1 to 8192 each");
            return;
        }
        const std::vector<std::string> sheets(args.begin() + 5, args.end());
        if (!checkSheetNames(sheets, number)) {
            return;
        }
        for (int n = first; n < first + count; ++n) {
            ManifestEntry entry = make(AssetKind::Frame, AssetManifest::frameName(args[0], code, n), number);
            entry.width = width;
            entry.height = height;
            // The line does not say which sheet holds which frame, so each entry carries the full
            // list, and a frame may be in any of them.
            entry.sheets = sheets;
            add(std::move(entry));
        }
    }

    void parseFrame(const std::vector<std::string>& args, int number) {
        if (args.size() < 3) {
            fail(number, "`frame NAME WxH SHEET...` needs a name, a size and a sheet");
            return;
        }
        ManifestEntry entry = make(AssetKind::Frame, args[0], number);
        if (!parseSize(args[1], entry.width, entry.height)) {
            fail(number, "bad size '" + args[1] + "'; write WIDTHxHEIGHT, 1 to 8192 each");
            return;
        }
        entry.sheets.assign(args.begin() + 2, args.end());
        if (!checkSheetNames(entry.sheets, number)) {
            return;
        }
        add(std::move(entry));
    }

    // Stops at the first bad name, and the caller then adds no entry. Names before it stay in
    // sheetUses_, so the same line can also get an error for an undeclared sheet.
    bool checkSheetNames(const std::vector<std::string>& sheets, int number) {
        for (const std::string& sheet : sheets) {
            if (!endsWith(sheet, ".plist")) {
                fail(number, "'" + sheet + "' is not a sheet: sheets end in .plist");
                return false;
            }
            sheetUses_.emplace_back(sheet, number);
        }
        return true;
    }

    ManifestEntry make(AssetKind kind, const std::string& name, int number) const {
        ManifestEntry entry;
        entry.kind = kind;
        entry.group = group_;
        entry.name = name;
        entry.line = number;
        return entry;
    }

    // Applies two rules: an asset may appear only once in a group, and listings in different
    // groups must agree on size and length. A repeat in another group that agrees is stored as an
    // entry of its own.
    void add(ManifestEntry entry) {
        // A newline is a clear separator because the text was split at newlines, so no field can
        // contain one. The kind is part of the key, so a sheet and a particle of the same name do
        // not clash.
        const std::string key = std::string(assetKindName(entry.kind)) + '\n' + entry.name;
        if (!seenInGroup_.insert(entry.group + '\n' + key).second) {
            fail(entry.line, std::string(assetKindName(entry.kind)) + " '" + entry.name +
                                 "' is listed twice in group " + entry.group);
            return;
        }
        // The pack holds one file per name: every listing must describe the same one.
        auto [it, inserted] = firstListing_.try_emplace(key, entries_.size());
        if (!inserted) {
            const ManifestEntry& earlier = entries_[it->second];
            // The sheet lists of a frame are not compared, so they may differ between groups. If
            // a.png is 40x30 in one group and 41x30 in another, the later line gets the error and
            // is not added.
            const bool sameShape = earlier.width == entry.width && earlier.height == entry.height &&
                                   earlier.seconds == entry.seconds;
            if (!sameShape) {
                fail(entry.line, "'" + entry.name + "' is " + formatDescription(entry) + " here but " +
                                     formatDescription(earlier) + " on line " + std::to_string(earlier.line));
                return;
            }
        }
        entries_.push_back(std::move(entry));
    }

    // These errors are appended after those from the lines themselves, so the error list is not
    // sorted by line number.
    void checkSheetsDeclared() {
        std::set<std::pair<std::string, int>> reported;
        for (const auto& [sheet, number] : sheetUses_) {
            // A line that names the same undeclared sheet twice gets one error, while two lines
            // that name it get one each.
            if (!declaredSheets_.contains(sheet) && reported.insert({sheet, number}).second) {
                fail(number, "frames in '" + sheet + "', which no `sheet` line declares");
            }
        }
    }

    std::string_view text_;
    std::vector<ManifestError>& errors_;
    std::string group_;
    std::vector<ManifestEntry> entries_;
    std::vector<std::string> groups_;
    std::set<std::string> seenInGroup_;
    // Maps kind and name, without the group, to the index in entries_ of the first listing.
    std::map<std::string, std::size_t> firstListing_;
    std::set<std::string> declaredSheets_;
    std::vector<std::pair<std::string, int>> sheetUses_;
};

}  // namespace

// The names also form part of the parser's keys and of the checker's reports, so they must stay
// distinct. With no default case, compilers can warn when a new kind is not handled; the final
// return covers values outside the enumeration.
const char* assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Picture:
            return "picture";
        case AssetKind::Sheet:
            return "sheet";
        case AssetKind::Frame:
            return "frame";
        case AssetKind::Particle:
            return "particle";
        case AssetKind::Sound:
            return "sound";
        case AssetKind::Clip:
            return "clip";
        case AssetKind::Font:
            return "font";
    }
    return "?";
}

// Returns the entries that were good even when other lines failed, so the caller must look at
// errors to know whether the manifest is complete.
AssetManifest AssetManifest::parse(std::string_view text, const std::string& source,
                                   std::vector<ManifestError>& errors) {
    AssetManifest manifest;
    manifest.source_ = source;
    Parser(text, errors).run(manifest.entries_, manifest.groups_);
    return manifest;
}

std::optional<AssetManifest> AssetManifest::loadFile(const std::string& path,
                                                     std::vector<ManifestError>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({0, "cannot read '" + path + "'"});
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, errors);
}

// The error list stays local, so the caller receives the manifest alone.
AssetManifest AssetManifest::builtIn() {
    std::vector<ManifestError> errors;
    return parse(builtInText(), "episode.manifest", errors);
}

// Replaces everything from the last dot, so int07_cannon.plist gives int07_cannon.pvr.ccz. A name
// without a dot just gets the ending added.
std::string AssetManifest::atlasFor(const std::string& sheet) {
    const std::size_t dot = sheet.rfind('.');
    return (dot == std::string::npos ? sheet : sheet.substr(0, dot)) + ".pvr.ccz";
}

std::string AssetManifest::frameName(const std::string& prefix, int digitCode, int n) {
    // The frame animation's formats: code 1 two digits, 2 three, 3 four, 4 five.
    const int width = digitCode >= 1 && digitCode <= 4 ? digitCode + 1 : 0;
    char number[32];
    // The width is a minimum and pads with zeros: code 2 turns 6 into 006 but leaves 1000 as it
    // is. A code outside 1 to 4 gives width 0 and a plain 6.
    std::snprintf(number, sizeof number, "%0*d", width, n);
    return prefix + number + ".png";
}
