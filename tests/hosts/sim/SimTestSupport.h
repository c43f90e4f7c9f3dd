/*
 * The JSON reader is a recursive descent over one string view: its methods share a single cursor,
 * return nullopt at the first error and do not rewind, so a failure anywhere fails the whole
 * parse. Its result is a tree of Json values that own their text and outlive the input. TestApp is
 * passive and only reacts to the lifecycle calls made on it. ScratchDirectory and LogCapture each
 * tie a resource to their own lifetime, acquiring it in the constructor and giving it back in the
 * destructor, so tests hold them as local objects.
 */
#pragma once
// Shared by the simulated host's tests: a strict JSON reader (to read trace
// lines back independently of the writer), a minimal app that the harness
// launches, a scratch directory and a log capture.

#include "engine/app/ApplicationDelegate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simtest {

// One JSON value. type tells which field below holds the content; the others keep their defaults.
struct Json {
    enum class Type { Null, Bool, Number, Text, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    // A vector keeps the members in the order they were written, and keeps duplicates as well.
    std::vector<std::pair<std::string, Json>> members;

    // Returns the first member of that name, or null, also when this value is not an object. The
    // pointer leads into this Json and is valid only while it lives unchanged.
    [[nodiscard]] const Json* get(std::string_view name) const {
        for (const auto& [key, value] : members) {
            if (key == name) {
                return &value;
            }
        }
        return nullptr;
    }
    // True also for a member whose value is JSON null.
    [[nodiscard]] bool has(std::string_view name) const { return get(name) != nullptr; }
};

class JsonReader {
public:
    // The value of the whole text, or nullopt when it is not exactly one
    // valid JSON value.
    static std::optional<Json> parse(std::string_view text) {
        JsonReader reader(text);
        std::optional<Json> value = reader.value();
        reader.space();
        // Anything left after the value and its trailing space makes the text invalid, as in "1 2"
        // or "truex".
        if (!value || reader.pos_ != text.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    void space() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Moves the cursor only on a full match. Near the end of the text substr gives a shorter
    // piece, which simply does not match.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return true;
        }
        return false;
    }
    // Chooses by the first character after any space, and calls itself for each nested member or
    // item.
    std::optional<Json> value() {
        space();
        if (pos_ >= text_.size()) {
            return std::nullopt;
        }
        Json json;
        const char c = text_[pos_];
        if (c == '{') {
            ++pos_;
            json.type = Json::Type::Object;
            space();
            // The empty object is handled first because the loop insists on a member. That is also
            // what refuses a trailing comma: in {"a":1,} the loop looks for another key and finds
            // the brace.
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return json;
            }
            for (;;) {
                space();
                std::optional<std::string> key = string();
                space();
                // Checks the key only after skipping space, but a failed key still ends the parse
                // here.
                if (!key || pos_ >= text_.size() || text_[pos_] != ':') {
                    return std::nullopt;
                }
                ++pos_;
                std::optional<Json> member = value();
                if (!member) {
                    return std::nullopt;
                }
                json.members.emplace_back(*key, *member);
                space();
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < text_.size() && text_[pos_] == '}') {
                    ++pos_;
                    return json;
                }
                return std::nullopt;
            }
        }
        if (c == '[') {
            ++pos_;
            json.type = Json::Type::Array;
            space();
            // As with objects, only an empty array may close at once. In [1,] the next value()
            // meets the bracket, falls through to number() and fails for want of a digit.
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return json;
            }
            for (;;) {
                std::optional<Json> item = value();
                if (!item) {
                    return std::nullopt;
                }
                json.items.push_back(*item);
                space();
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < text_.size() && text_[pos_] == ']') {
                    ++pos_;
                    return json;
                }
                return std::nullopt;
            }
        }
        if (c == '"') {
            std::optional<std::string> text = string();
            if (!text) {
                return std::nullopt;
            }
            json.type = Json::Type::Text;
            json.text = *text;
            return json;
        }
        if (literal("true")) {
            json.type = Json::Type::Bool;
            json.boolean = true;
            return json;
        }
        // boolean already defaults to false, so only the type is set.
        if (literal("false")) {
            json.type = Json::Type::Bool;
            return json;
        }
        if (literal("null")) {
            return json;
        }
        // Whatever is left must be a number; any other character is refused there because no digit
        // is found.
        return number();
    }
    // Walks the text by JSON's number grammar first and converts afterwards, since strtod alone
    // would accept more, such as "0x10" or "inf".
    std::optional<Json> number() {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') {
            ++pos_;
        }
        const std::size_t digits = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            ++pos_;
        }
        // Refuses a missing integer part and leading zeros: "0" and "-0" pass, "01" and "-" do
        // not.
        if (pos_ == digits || (text_[digits] == '0' && pos_ - digits > 1)) {
            return std::nullopt;
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            // Steps over the point first, so fraction marks where digits must begin and "1." is
            // refused.
            const std::size_t fraction = ++pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                ++pos_;
            }
            if (pos_ == fraction) {
                return std::nullopt;
            }
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
                ++pos_;
            }
            const std::size_t exponent = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                ++pos_;
            }
            // An exponent needs at least one digit: "1e+5" passes, "1e" and "1e+" do not.
            if (pos_ == exponent) {
                return std::nullopt;
            }
        }
        Json json;
        json.type = Json::Type::Number;
        // The copy into a std::string supplies the terminating zero that strtod needs and a
        // string_view lacks.
        json.number = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
        return json;
    }
    // Writes a code point as one to four bytes, with six bits in each byte after the first. For
    // example 0x20ac takes the three-byte branch and becomes e2 82 ac.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
        }
    }
    std::optional<unsigned> hex4() {
        // The cursor never passes the end of the text, so this unsigned subtraction cannot wrap.
        if (text_.size() - pos_ < 4) {
            return std::nullopt;
        }
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            code <<= 4;
            if (h >= '0' && h <= '9') {
                code |= static_cast<unsigned>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                code |= static_cast<unsigned>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                code |= static_cast<unsigned>(h - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        return code;
    }
    // Expects the cursor on the opening quote and leaves it just past the closing one, returning
    // the text with its escapes resolved.
    std::optional<std::string> string() {
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            return std::nullopt;
        }
        ++pos_;
        std::string out;
        while (pos_ < text_.size()) {
            // As unsigned char, bytes from 0x80 up are not negative and so are not taken for
            // control characters below; UTF-8 text passes through unchanged.
            const auto c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"') {
                return out;
            }
            // Control characters, raw line breaks among them, are only allowed in escaped form.
            if (c < 0x20) {
                return std::nullopt;
            }
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                continue;
            }
            if (pos_ >= text_.size()) {
                return std::nullopt;
            }
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(e);
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'u': {
                    std::optional<unsigned> code = hex4();
                    if (!code) {
                        return std::nullopt;
                    }
                    // A high surrogate is half a character and must be followed at once by an
                    // escaped low one. For example d83d and de00 give 0x10000 + (0x3d << 10) +
                    // 0x200 = 0x1f600.
                    if (*code >= 0xd800 && *code <= 0xdbff) {
                        if (!literal("\\u")) {
                            return std::nullopt;
                        }
                        std::optional<unsigned> low = hex4();
                        if (!low || *low < 0xdc00 || *low > 0xdfff) {
                            return std::nullopt;
                        }
                        *code = 0x10000 + ((*code - 0xd800) << 10) + (*low - 0xdc00);
                    }
                    appendUtf8(out, *code);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// An app that does what the launch of a real one does to the engine: one
// scene, an animation loop it stops in the background, and a count of the
// occasions it heard. Tests add their nodes to `scene`.
class TestApp : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // Runs once the scene exists and has been given to the Director, so the callback can add
        // its nodes to scene.
        if (onLaunch) {
            onLaunch();
        }
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        engine::Director::getInstance()->stopAnimation();
        engine::Director::getInstance()->pause();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        engine::Director::getInstance()->startAnimation();
        engine::Director::getInstance()->resume();
    }

    // Set anew at each launch, so a pointer read before a relaunch is not the current scene.
    engine::Scene* scene = nullptr;
    std::function<void()> onLaunch;
    // The counts are never set back, so they add up over several launches of the same object.
    int launches = 0;
    int backgrounds = 0;
    int foregrounds = 0;
};

// A directory of its own for one test, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sim-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable,
        // zero-terminated buffer.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // On failure path_ stays empty, which a test can check through path().
        if (mkdtemp(buffer.data()) != nullptr) {
            path_ = buffer.data();
        }
    }
    // Not copyable, because each copy's destructor would remove the same directory.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        // Passing an error code keeps remove_all from throwing for file system errors inside a
        // destructor.
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    [[nodiscard]] const std::string& path() const { return path_; }
    // Only builds the path; no file is created.
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Collects log lines while it exists by replacing the log sink. Nested captures must end in
// reverse order, as each puts back the sink it found; scoped locals do so by themselves.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this, so the object must stay where it is; with copying deleted, it
        // cannot be moved either.
        previous_ = engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { engine::setLogSink(previous_); }
    // Looks within single lines, so text spread over two of them is not found.
    [[nodiscard]] bool contains(std::string_view part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

}  // namespace simtest
