#include "engine/res/FileUtils.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Results are absolute and lexically normalised so that one file has one
// name (the texture cache keys on it) and a result fed back in is taken as it
// is rather than searched for again below a relative search path.
fs::path absoluteName(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

// Only regular files (links followed) count: resource names always name
// files, a directory of the same name must not shadow a later match, and
// opening a pipe or a device would block or read for ever.
bool isFile(const fs::path& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    return !ec && fs::is_regular_file(status);
}

// Reads `path` whole with C stdio so that no stream can throw.
bool readWhole(const std::string& path, std::uintmax_t size, std::vector<std::uint8_t>& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    std::size_t read = size > 0 ? std::fread(out.data(), 1, out.size(), file) : 0;
    bool ok = read == out.size() && std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    found_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    found_.clear();
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

void FileUtils::setDefaultResourceRootPath(const std::string& dir) {
    resourceRoot_ = dir;
    found_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return {};
    }
    if (fs::path(filename).is_absolute()) {
        return search(filename);
    }
    if (auto it = found_.find(filename); it != found_.end()) {
        return it->second;
    }
    std::string path = search(filename);
    if (!path.empty()) {
        found_.emplace(filename, path);
    }
    return path;
}

void FileUtils::forgetFoundPath(const std::string& filename) const { found_.erase(filename); }

std::string FileUtils::search(const std::string& filename) const {
    fs::path name(filename);
    if (name.is_absolute()) {
        return isFile(name) ? name.lexically_normal().string() : std::string();
    }
    for (const std::string& dir : searchPaths_) {
        if (dir.empty()) {
            continue;
        }
        fs::path candidate = absoluteName(fs::path(dir) / name);
        if (isFile(candidate)) {
            return candidate.string();
        }
    }
    if (!resourceRoot_.empty()) {
        fs::path candidate = absoluteName(fs::path(resourceRoot_) / name);
        if (isFile(candidate)) {
            return candidate.string();
        }
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (!path.empty() && !isFile(path)) {
        forgetFoundPath(filename);
        path = fullPathForFilename(filename);
    }
    return !path.empty();
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<std::uint8_t> data;
    std::string path = fullPathForFilename(filename);
    if (!path.empty() && found_.count(filename) != 0 && !isFile(path)) {
        // Remembered, but gone since: another copy may still be there.
        forgetFoundPath(filename);
        path = fullPathForFilename(filename);
    }
    if (path.empty()) {
        return data;
    }
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        log("FileUtils::getDataFromFile: cannot read the size of '%s' (%s); no data", path.c_str(),
            ec.message().c_str());
        return data;
    }
    if (size > MAX_FILE_SIZE) {
        log("FileUtils::getDataFromFile: '%s' has %ju bytes, above the %ju-byte limit; not read",
            path.c_str(), size, MAX_FILE_SIZE);
        return data;
    }
    if (!readWhole(path, size, data)) {
        log("FileUtils::getDataFromFile: reading '%s' failed; no data", path.c_str());
        data.clear();
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<std::uint8_t> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = dir; }

std::string FileUtils::getWritablePath() const {
    std::string dir = writablePath_;
    if (dir.empty()) {
        std::error_code ec;
        dir = fs::current_path(ec).string();
    }
    if (!dir.empty() && dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

}  // namespace engine
