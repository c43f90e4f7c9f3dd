#pragma once
// What the fuzz targets share: a scratch directory of this process for the
// loaders that only read files, and a quiet engine log (the loaders log a
// line for every bad input, which would drown the fuzzer's own output and
// slow it down). The directory goes when the process ends normally.

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzScratch {
public:
    // Created on first use, with the engine log silenced.
    [[nodiscard]] static FuzzScratch& shared();

    // Writes the input to `name` in the scratch directory (replacing it) and
    // answers the full path.
    [[nodiscard]] std::string write(const std::string& name, const std::uint8_t* data,
                                    std::size_t size) const;
    [[nodiscard]] const std::string& directory() const { return directory_; }

    FuzzScratch(const FuzzScratch&) = delete;
    FuzzScratch& operator=(const FuzzScratch&) = delete;

private:
    FuzzScratch();
    ~FuzzScratch();

    std::string directory_;
};

// libFuzzer's entry point, which every target defines; the corpus runner
// calls it for each file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
