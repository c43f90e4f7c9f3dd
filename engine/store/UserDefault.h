#pragma once
// The user-defaults store: a small persistent table of ints, bools, floats,
// doubles and text by key, kept in one XML file ("UserDefault.xml") in the
// app's writable directory. Every set is written through at once with an
// atomic replace, so a process killed right after a set keeps it and a crash
// during a write leaves the old file or the new one. A missing file reads as
// empty; a damaged one reads as empty with one log line and is replaced by
// the next write.
// Not for: bulk data (the whole file is rewritten on every set, and a file
// above kMaxFileBytes is neither read nor written), several processes sharing
// one file, or use from more than one thread.

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    // Called after every set, once the value is on disk (or the write failed),
    // with the value as it is stored in the file.
    using WriteObserver = std::function<void(const std::string& key, const std::string& value)>;

    static constexpr const char* kFileName = "UserDefault.xml";
    // Larger files are refused on reading, so a store that would grow past
    // this is not written either: it would be lost on the next launch anyway.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    // The shared store on kFileName in the storage directory, created on first
    // use. Never null. The pointer is valid until destroyInstance() or a change
    // of the storage directory.
    [[nodiscard]] static UserDefault* getInstance();
    // Drops the shared store without writing anything (every set was written
    // already), as a killed process would; the next getInstance() reads the file anew.
    static void destroyInstance();
    // The app's writable directory; set by the host before first use. A
    // different directory drops the shared store, so the next getInstance()
    // uses the file there. An empty directory means the current one.
    static void setStorageDirectory(const std::string& directory);
    [[nodiscard]] static const std::string& getStorageDirectory();

    // A store on an explicit file (tests, tools). The file is read on first use.
    explicit UserDefault(std::string filePath);
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;
    ~UserDefault();

    // A missing key gives the default silently; a stored value that does not
    // parse as the asked type gives the default with a log line.
    [[nodiscard]] int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    [[nodiscard]] bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    [[nodiscard]] float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    [[nodiscard]] double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    [[nodiscard]] std::string getStringForKey(const std::string& key,
                                              const std::string& defaultValue = std::string()) const;

    // Numbers are stored in their shortest exact decimal form, bools as
    // "true"/"false". Text is stored as given, except that XML cannot hold a
    // NUL byte: a key or text is cut at its first one, with a log line.
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    // Removes the key and writes the file; the write observer is not called.
    void deleteValueForKey(const std::string& key);

    // Writes every value to the file atomically. Sets call it themselves. On
    // failure the old file stays, the values stay in memory, one log line
    // tells (and no more until a write succeeds again), and false is answered.
    bool flush();

    [[nodiscard]] const std::string& getFilePath() const { return filePath_; }
    void setWriteObserver(WriteObserver observer);

private:
    void load() const;
    [[nodiscard]] const std::string* find(const std::string& key) const;
    void store(const char* method, const std::string& key, std::string text);

    std::string filePath_;
    WriteObserver observer_;
    // Loaded once, on first use, so constructing a store touches no file.
    mutable std::map<std::string, std::string> values_;
    mutable bool loaded_ = false;
    bool writeFailing_ = false;
};

}  // namespace engine
