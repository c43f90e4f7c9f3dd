// Clip headers as the simulated host reads them (the movie header) and as
// the asset check reads them (every top-level box within the file).

#include "fuzz/FuzzScratch.h"

#include "hosts/sim/ByteSource.h"
#include "hosts/sim/Mp4Header.h"
#include "player/assets/HostMediaReader.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)FuzzScratch::shared();
    std::string error;
    const ByteSource source(data, size);
    if (std::optional<Mp4Header::Movie> movie = Mp4Header::read(source, error)) {
        if (movie->timescale == 0 || !std::isfinite(movie->seconds()) || movie->seconds() < 0.0) {
            __builtin_trap();
        }
    }
    (void)HostMediaReader::mp4Whole(source, error);
    return 0;
}
