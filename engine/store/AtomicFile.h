#pragma once
// Whole-file replacement that a crash cannot tear: the data goes to a
// temporary file beside the target, is flushed and synced, and is renamed over
// the target, after which the directory is synced too. A reader therefore
// sees the old file or the new one, never a mix.
// Not for: appending, partial updates or files shared by several writers (the
// temporary name is fixed, so two writers of one target would collide).

#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // Replaces the file at path with data. On failure the target is left as it
    // was, the temporary file is removed, false is answered and error says what
    // went wrong; nothing is logged here, the caller knows what happens next.
    [[nodiscard]] static bool write(const std::string& path, std::string_view data, std::string& error);

    // The temporary file that write() uses for path. Whatever is left there
    // (a write that died before its rename, a FIFO, a link) is removed by the
    // next write, which then creates a fresh file of its own.
    [[nodiscard]] static std::string temporaryPathFor(const std::string& path);
};

}  // namespace engine
