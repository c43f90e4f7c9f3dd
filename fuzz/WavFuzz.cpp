// Sound headers as the silent backend reads them for a sound's length, and
// as the asset check reads them (the declared sizes within the file).

#include "fuzz/FuzzScratch.h"

#include "hosts/sim/ByteSource.h"
#include "hosts/sim/WavFile.h"
#include "player/assets/HostMediaReader.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)FuzzScratch::shared();
    std::string error;
    const ByteSource source(data, size);
    if (std::optional<double> seconds = WavFile::readSeconds(source, error)) {
        if (!std::isfinite(*seconds) || *seconds < 0.0) {
            __builtin_trap();
        }
    }
    (void)HostMediaReader::wavWhole(source, error);
    return 0;
}
