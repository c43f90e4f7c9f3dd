/*
 * Gives a fuzz process one directory, named by its process id so that parallel runs do not share
 * files, made with the shared instance and removed by its destructor. A failed open or a short
 * fwrite aborts, so that no loader is run on input that was not written.
 */
#include "fuzz/FuzzScratch.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

FuzzScratch& FuzzScratch::shared() {
    static FuzzScratch scratch;
    return scratch;
}

FuzzScratch::FuzzScratch() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    directory_ =
        ((ec ? std::filesystem::path("/tmp") : base) / ("episode-fuzz-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(directory_, ec);
    engine::setLogSink([](std::string_view) {});
}

FuzzScratch::~FuzzScratch() {
    std::error_code ec;
    std::filesystem::remove_all(directory_, ec);
}

std::string FuzzScratch::write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    const std::string path = directory_ + "/" + name;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        // An empty input skips fwrite but still truncates the file, so the previous input's bytes
        // never remain.
        if (size > 0 && std::fwrite(data, 1, size, file) != size) {
            std::fprintf(stderr, "fuzz: cannot write '%s'\n", path.c_str());
            std::abort();
        }
        std::fclose(file);
    } else {
        std::fprintf(stderr, "fuzz: cannot create '%s'\n", path.c_str());
        std::abort();
    }
    return path;
}
