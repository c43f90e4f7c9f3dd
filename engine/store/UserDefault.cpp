/*
 * Holds a map of text keys and text values in memory and mirrors it to one small XML file. The
 * first get, set, delete or flush on a store reads that file through readBounded and parseStore;
 * later gets are answered from the map. Typed getters parse the stored text and fall back to the
 * caller's default, while typed setters format to text and go through store, which updates the
 * map, has flush rewrite the whole file, then tells the observer. The shared instance and its
 * directory sit in one static, and changing the directory drops the instance, so pointers fetched
 * earlier must not be kept across that.
 */
#include "engine/store/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

// These names are the file format: parseStore matches them and flush writes them, so changing one
// makes existing files unreadable or their entries skipped.
constexpr const char* kRootName = "UserDefault";
constexpr const char* kEntryName = "entry";
constexpr const char* kKeyAttribute = "key";
constexpr const char* kValueAttribute = "value";

// The directory outlives the instance: destroyInstance clears only the latter, so the next
// getInstance opens the same path again.
struct Shared {
    std::string directory;
    std::unique_ptr<UserDefault> instance;
};

// A function-local static is built on the first call, so the state is ready even when another
// static initialiser asks for it.
Shared& shared() {
    static Shared state;
    return state;
}

// Joins with exactly one slash: "/data" and "/data/" both give "/data/UserDefault.xml", and an
// empty directory gives the bare file name, not a path at the root.
std::string pathIn(const std::string& directory) {
    if (directory.empty()) {
        return UserDefault::kFileName;
    }
    if (directory.back() == '/') {
        return directory + UserDefault::kFileName;
    }
    return directory + '/' + UserDefault::kFileName;
}

// ---- reading the file ----------------------------------------------------

enum class ReadResult { Read, Missing, Failed };

// Reads at most kMaxFileBytes; anything larger is refused before it is read
// (or, for a file that grows while it is read, as soon as it passes the limit).
// The kind of file is checked before it is opened, and the open never waits:
// opening a FIFO for reading would block until a writer comes, which at launch
// means for ever.
ReadResult readBounded(const std::string& path, std::string& content, std::string& problem) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        problem = std::string("cannot be examined (") + std::strerror(errno) + ")";
        return ReadResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
        return ReadResult::Failed;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A file that vanishes between the stat and this open counts as missing, not as a failure.
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return ReadResult::Failed;
    }
    // Again on what was opened: the path may have been swapped since the stat.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = "is not a regular file";
        return ReadResult::Failed;
    }
    // A file of exactly the limit, 4194304 bytes, still passes; flush uses the same comparison, so
    // whatever it agrees to write can be read back.
    if (static_cast<unsigned long long>(info.st_size) > UserDefault::kMaxFileBytes) {
        ::close(fd);
        problem = "is " + std::to_string(info.st_size) + " bytes, above the limit of " +
                  std::to_string(UserDefault::kMaxFileBytes);
        return ReadResult::Failed;
    }
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            // A signal may interrupt the read before any byte arrives; that is no failure, so the
            // same read is tried again.
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            return ReadResult::Failed;
        }
        // The limit is counted on content itself, so the caller must pass it in empty. It can
        // overshoot by at most one chunk before the check below stops the loop, and on failure it
        // keeps the partial data, which load ignores.
        content.append(chunk, static_cast<std::size_t>(got));
        if (content.size() > UserDefault::kMaxFileBytes) {
            ::close(fd);
            problem = "grew above the limit of " + std::to_string(UserDefault::kMaxFileBytes) + " bytes";
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

// A parsed store, or nothing with the reason in problem.
std::optional<std::map<std::string, std::string>> parseStore(const std::string& content, std::string& problem,
                                                             int& skipped) {
    if (content.empty()) {
        problem = "is empty";
        return std::nullopt;
    }
    pugi::xml_document document;
    // UTF-8 is forced so that garbage is not taken for UTF-16 or UTF-32.
    pugi::xml_parse_result parsed =
        document.load_buffer(content.data(), content.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        problem = std::string("is not well-formed XML (") + parsed.description() + " at byte " +
                  std::to_string(parsed.offset) + ")";
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), kRootName) != 0) {
        problem = std::string("has the root <") + root.name() + ">, not <" + kRootName + ">";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (pugi::xml_node node : root.children()) {
        // Stray text between the entries is passed over without being counted; only elements of
        // the wrong shape add to skipped.
        if (node.type() != pugi::node_element) {
            continue;
        }
        pugi::xml_attribute key = node.attribute(kKeyAttribute);
        pugi::xml_attribute value = node.attribute(kValueAttribute);
        if (std::strcmp(node.name(), kEntryName) != 0 || !key || !value) {
            ++skipped;
            continue;
        }
        // With a key that occurs twice, the later entry wins. A root without entries gives an
        // empty map, which is a successful parse, unlike nullopt.
        values[key.value()] = value.value();
    }
    return values;
}

// ---- text form of the values ---------------------------------------------

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(kSpace);
    // For " 42\n" first is 1 and last is 2, so two characters are kept. The result is a view into
    // the caller's text and must not outlive it.
    return text.substr(first, last - first + 1);
}

// to_chars ignores the locale, so the decimal separator is a point on every device. It adds no
// terminating NUL, hence the string is built from the length written.
template <typename Number>
std::string formatNumber(Number value) {
    char buffer[64];
    std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// The whole text (surrounding white space aside) must be the number, so "12abc"
// and "3.5" are not integers; a number out of the type's range is refused too.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars does not accept a leading plus, so one is dropped: "+7" reads as 7. "+-7" keeps
    // its plus and is therefore refused, as is a lone "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    Number value{};
    std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: for "12abc" from_chars reports success with 12 and merely stops at
    // the "a", which only the end pointer reveals.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Only the exact lower-case words count; "1", "TRUE" and an empty text give nothing, so the getter
// logs and answers its default.
std::optional<bool> parseBool(std::string_view text) {
    text = trimmed(text);
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return std::nullopt;
}

// Shows at most 40 bytes of the stored text, with dots when it was longer, so that a long string
// read as the wrong type does not flood the log.
void logNotA(const char* method, const std::string& key, const std::string& stored, const char* kind,
             const std::string& fallback) {
    constexpr int kShown = 40;
    log("UserDefault::%s: '%s' holds \"%.*s\"%s, which is not %s; answering the default %s", method,
        key.c_str(), kShown, stored.c_str(), stored.size() > static_cast<std::size_t>(kShown) ? "..." : "",
        kind, fallback.c_str());
}

// The silent twin of withoutNul, for lookups and deletes. Keys are cut the same way when stored,
// so a key with a NUL in it still finds the entry its own set created.
std::string cutAtNul(const std::string& text) {
    std::size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

// The index of the first NUL is also the number of bytes kept: a NUL at index 2 leaves two bytes.
// Cutting here keeps the map equal to the file, since flush hands pugixml C strings that end at
// that byte.
std::string withoutNul(const std::string& text, const char* method, const char* what) {
    std::size_t nul = text.find('\0');
    if (nul == std::string::npos) {
        return text;
    }
    log("UserDefault::%s: the %s holds a NUL byte, which the file cannot hold; it is cut to its first %zu "
        "bytes",
        method, what, nul);
    return text.substr(0, nul);
}

// Collects the document in memory, so flush can check its size before the disk is touched. The
// saver may deliver it in several pieces, hence the append.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

}  // namespace

// ---- the shared store ----------------------------------------------------

UserDefault* UserDefault::getInstance() {
    Shared& state = shared();
    if (!state.instance) {
        if (state.directory.empty()) {
            log("UserDefault::getInstance: no storage directory was set; using '%s' in the current directory",
                kFileName);
        }
        // Building the store touches no file; reading waits for its first use.
        state.instance = std::make_unique<UserDefault>(pathIn(state.directory));
    }
    return state.instance.get();
}

void UserDefault::destroyInstance() { shared().instance.reset(); }

void UserDefault::setStorageDirectory(const std::string& directory) {
    Shared& state = shared();
    // Setting the same directory again keeps the instance and the pointers to it. The comparison
    // is textual, so "/data" and "/data/" count as different.
    if (directory == state.directory) {
        return;
    }
    state.directory = directory;
    state.instance.reset();
}

const std::string& UserDefault::getStorageDirectory() { return shared().directory; }

// ---- one store -----------------------------------------------------------

UserDefault::UserDefault(std::string filePath) : filePath_(std::move(filePath)) {}

UserDefault::~UserDefault() = default;

// Replaces the previous observer; an empty function turns notification off.
void UserDefault::setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

// Const because getters trigger it; the map and the loaded flag are mutable for that reason.
void UserDefault::load() const {
    if (loaded_) {
        return;
    }
    // Set before reading, so a missing or damaged file is tried and logged once, not on each get.
    // The map then stays empty.
    loaded_ = true;
    std::string content;
    std::string problem;
    ReadResult read = readBounded(filePath_, content, problem);
    if (read == ReadResult::Missing) {
        return;
    }
    int skipped = 0;
    std::optional<std::map<std::string, std::string>> parsed;
    if (read == ReadResult::Read) {
        parsed = parseStore(content, problem, skipped);
    }
    if (!parsed) {
        log("UserDefault::load: '%s' %s; reading it as empty, the next write replaces it", filePath_.c_str(),
            problem.c_str());
        return;
    }
    if (skipped > 0) {
        log("UserDefault::load: '%s' has %d element(s) that are not <%s %s=\"...\" %s=\"...\"/>; they are "
            "ignored",
            filePath_.c_str(), skipped, kEntryName, kKeyAttribute, kValueAttribute);
    }
    values_ = std::move(*parsed);
}

// The pointer leads into the map, so it holds only until that entry is erased. Null means the key
// is absent; a stored empty text gives a valid pointer.
const std::string* UserDefault::find(const std::string& key) const {
    load();
    auto found = values_.find(cutAtNul(key));
    return found == values_.end() ? nullptr : &found->second;
}

// The text carries no type: an int is found under a key last set as float 3.0, stored as "3",
// while "3.5" is logged and answered with the default.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const std::string* stored = find(key);
    if (stored == nullptr) {
        return defaultValue;
    }
    if (std::optional<int> value = parseNumber<int>(*stored)) {
        return *value;
    }
    logNotA("getIntegerForKey", key, *stored, "an integer", formatNumber(defaultValue));
    return defaultValue;
}

// A number under the key is not converted: "0" and "1" both give the default and a log line.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const std::string* stored = find(key);
    if (stored == nullptr) {
        return defaultValue;
    }
    if (std::optional<bool> value = parseBool(*stored)) {
        return *value;
    }
    logNotA("getBoolForKey", key, *stored, "\"true\" or \"false\"", defaultValue ? "true" : "false");
    return defaultValue;
}

// Text written by setIntegerForKey parses here too, so "3" reads as 3.0.
float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    const std::string* stored = find(key);
    if (stored == nullptr) {
        return defaultValue;
    }
    if (std::optional<float> value = parseNumber<float>(*stored)) {
        return *value;
    }
    logNotA("getFloatForKey", key, *stored, "a float", formatNumber(defaultValue));
    return defaultValue;
}

// A value set as float 0.1 was stored as "0.1" and reads here as the double 0.1, not as the
// widened float.
double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    const std::string* stored = find(key);
    if (stored == nullptr) {
        return defaultValue;
    }
    if (std::optional<double> value = parseNumber<double>(*stored)) {
        return *value;
    }
    logNotA("getDoubleForKey", key, *stored, "a double", formatNumber(defaultValue));
    return defaultValue;
}

// Nothing can fail to parse here, so numbers and bools come back in their stored form, such as
// "true". A stored empty text is returned as it is and does not give the default.
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const std::string* stored = find(key);
    return stored == nullptr ? defaultValue : *stored;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    store("setIntegerForKey", key, formatNumber(value));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    store("setBoolForKey", key, value ? "true" : "false");
}

// Formats the float itself instead of widening it first: 0.1f is stored as "0.1", where the double
// overload would give "0.10000000149011612".
void UserDefault::setFloatForKey(const std::string& key, float value) {
    store("setFloatForKey", key, formatNumber(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    store("setDoubleForKey", key, formatNumber(value));
}

// The value is cut before store, so the map, the file and the observer all see the same text.
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    store("setStringForKey", key, withoutNul(value, "setStringForKey", "value"));
}

// The common path of the setters; method only names the caller in the log.
void UserDefault::store(const char* method, const std::string& key, std::string text) {
    // Loading comes first: a set on a fresh store would otherwise have its entry replaced when the
    // file is read later.
    load();
    std::string storedKey = withoutNul(key, method, "key");
    // The map changes before the write because flush saves the whole map. A failed write does not
    // undo the change, so a later successful flush carries it to disk.
    values_[storedKey] = text;
    flush();
    // Copies, so an observer that sets or deletes keys itself cannot pull them away.
    if (observer_) {
        observer_(storedKey, text);
    }
}

void UserDefault::deleteValueForKey(const std::string& key) {
    load();
    // Deleting an absent key leaves the file untouched, so such calls cost no write.
    if (values_.erase(cutAtNul(key)) > 0) {
        flush();
    }
}

bool UserDefault::flush() {
    // Makes a flush on an unused store write back what the file holds, not an empty map.
    load();
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child(kRootName);
    // Keys and values live in attributes: a key need not be a valid element
    // name, and attribute escaping keeps line breaks, tabs and white-space-only
    // values exactly, where element text would have them normalised on reading.
    for (const auto& [key, value] : values_) {
        // The map is sorted and holds a key once, so equal contents give the same file whatever
        // the order of the sets.
        pugi::xml_node entry = root.append_child(kEntryName);
        entry.append_attribute(kKeyAttribute).set_value(key.c_str());
        entry.append_attribute(kValueAttribute).set_value(value.c_str());
    }
    StringWriter writer;
    document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);

    std::string error;
    // Checked on the finished text, since markup and escaping make the file larger than the
    // values. Over the limit, the write is skipped and control falls through to the failure path
    // below.
    if (writer.text.size() > kMaxFileBytes) {
        error = "the store would be " + std::to_string(writer.text.size()) + " bytes, above the limit of " +
                std::to_string(kMaxFileBytes) + " that reading accepts";
    } else if (AtomicFile::write(filePath_, writer.text, error)) {
        writeFailing_ = false;
        return true;
    }
    // Logs only on the change from working to failing: with the results fail, fail, success, fail,
    // the first and the fourth are logged.
    if (!writeFailing_) {
        log("UserDefault::flush: '%s' not written: %s; the old file, if any, stays and the values are kept "
            "in memory",
            filePath_.c_str(), error.c_str());
    }
    writeFailing_ = true;
    return false;
}

}  // namespace engine
