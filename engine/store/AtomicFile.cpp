/*
 * Writes the data to a temporary file beside the target, pushes it through the stdio buffer and
 * then to disk, and only then renames it into place. Each step runs only when the one before
 * succeeded, and the first failure decides the error text. Until the rename the target is
 * untouched, so a failure only has the temporary file to remove.
 */
#include "engine/store/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace engine {

namespace {

std::string describe(const char* what, const std::string& path, int error) {
    return std::string(what) + " '" + path + "': " + std::strerror(error);
}

// Makes the rename itself durable. Some file systems refuse fsync on a
// directory; the file's own data is synced already, so that is not an error.
void syncDirectoryOf(const std::string& path) {
    // A bare name such as "a.xml" has no parent path, so "." stands for the directory it lives in.
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::string directory = parent.empty() ? std::string(".") : parent.string();
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string AtomicFile::temporaryPathFor(const std::string& path) { return path + ".tmp"; }

bool AtomicFile::write(const std::string& path, std::string_view data, std::string& error) {
    const std::string temporary = temporaryPathFor(path);
    // "w" truncates a leftover from a write that died before its rename.
    std::FILE* file = std::fopen(temporary.c_str(), "wbe");
    if (file == nullptr) {
        error = describe("cannot create", temporary, errno);
        return false;
    }

    // Errno is copied as soon as a step fails, because the later fclose and remove may overwrite
    // it.
    int failure = 0;
    const char* stage = nullptr;
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
        failure = errno;
        stage = "cannot write";
    } else if (std::fflush(file) != 0) {
        failure = errno;
        stage = "cannot flush";
    } else if (::fsync(::fileno(file)) != 0) {
        failure = errno;
        stage = "cannot sync";
    }
    // The close runs after a failure too, to release the handle, but its own error counts only
    // when no earlier stage failed.
    if (std::fclose(file) != 0 && stage == nullptr) {
        failure = errno;
        stage = "cannot close";
    }
    if (stage != nullptr) {
        std::remove(temporary.c_str());
        error = describe(stage, temporary, failure);
        return false;
    }

    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = errno;
        std::remove(temporary.c_str());
        error = describe("cannot rename the temporary file over", path, failure);
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

}  // namespace engine
