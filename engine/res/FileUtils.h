#pragma once
// Finds resource files by name and reads them whole. A bare or relative name
// ("fonts/x.ttf") is looked up in the app's search paths, in order, and then
// in the packaged resource root; an absolute path is taken as it is.
// A miss answers "" without a log line: the caller knows what the file was
// for, so it logs and reports. Misses are never remembered, because files can
// appear while the app runs (downloads, the host's external storage, the
// child's recording). Hits are: a name is searched for once until the search
// paths change, and a remembered file that can no longer be read is
// forgotten and searched for again, since files can also go away.
// Only regular files count: a pipe or a device of a resource's name would
// block the reader for ever.
// Not thread-safe: used from the engine thread only. Writes no files.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    // Files above this size are refused: nothing the app ships comes close,
    // and reading one whole would take a large share of a tablet's memory.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 256u * 1024u * 1024u;

    static FileUtils* getInstance();

    // Directories searched before the resource root, first match wins.
    // Empty entries are skipped (a host that has no external storage gives one).
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    [[nodiscard]] const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The packaged resources, searched after the search paths; "" searches
    // nothing there.
    void setDefaultResourceRootPath(const std::string& dir);
    [[nodiscard]] const std::string& getDefaultResourceRootPath() const { return resourceRoot_; }

    // The full path of the first file found for `filename`, or "". A name
    // found before answers the same path without asking the file system.
    [[nodiscard]] std::string fullPathForFilename(const std::string& filename) const;
    // Asks the file system about a remembered path, so a file deleted since
    // its lookup is not there.
    [[nodiscard]] bool isFileExist(const std::string& filename) const;
    // Forgets where `filename` was found (it went away, or another copy may
    // now come first); the next lookup searches again.
    void forgetFoundPath(const std::string& filename) const;

    // The whole file (found as by fullPathForFilename); empty when it is
    // missing, unreadable or larger than MAX_FILE_SIZE (the last two are logged).
    [[nodiscard]] std::vector<std::uint8_t> getDataFromFile(const std::string& filename) const;
    [[nodiscard]] std::string getStringFromFile(const std::string& filename) const;

    // Where the app may write (user defaults, downloads). Ends with '/'.
    // Unless set, the working directory.
    void setWritablePath(const std::string& dir);
    [[nodiscard]] std::string getWritablePath() const;

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

private:
    FileUtils() = default;
    [[nodiscard]] std::string search(const std::string& filename) const;

    std::vector<std::string> searchPaths_;
    std::string resourceRoot_;
    std::string writablePath_;
    // Relative names found so far, by name; cleared when the search changes.
    mutable std::unordered_map<std::string, std::string> found_;
};

}  // namespace engine
