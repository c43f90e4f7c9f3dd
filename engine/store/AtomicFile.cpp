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
    // A leftover from a write that died before its rename goes first, whatever
    // it is: opening a FIFO there would wait for a reader, and a symbolic link
    // there would send the data elsewhere. The exclusive create then makes
    // sure that what is written is a fresh regular file of our own (and
    // fails, saying why, when the leftover could not be removed).
    (void)::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = describe("cannot create", temporary, errno);
        return false;
    }

    int failure = 0;
    const char* stage = nullptr;
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t put = ::write(fd, data.data() + written, data.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            failure = put < 0 ? errno : ENOSPC;
            stage = "cannot write";
            break;
        }
        written += static_cast<std::size_t>(put);
    }
    if (stage == nullptr && ::fsync(fd) != 0) {
        failure = errno;
        stage = "cannot sync";
    }
    if (::close(fd) != 0 && stage == nullptr) {
        failure = errno;
        stage = "cannot close";
    }
    if (stage != nullptr) {
        ::unlink(temporary.c_str());
        error = describe(stage, temporary, failure);
        return false;
    }

    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = errno;
        ::unlink(temporary.c_str());
        error = describe("cannot rename the temporary file over", path, failure);
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

}  // namespace engine
