/*
 * Finds how long a clip or sound plays and checks that the file holds the bytes its top-level
 * boxes or chunks declare. readSeconds opens the file, takes the length from the WAVE or MP4
 * header, and then runs the matching walk, wavWhole or mp4Whole, so a cut-short file yields no
 * length. Both walks read headers and skip the payload by its declared size, which keeps them
 * cheap on large files. A refusal leaves its reason in the caller's error string.
 */
#include "player/assets/HostMediaReader.h"

#include "hosts/sim/ByteSource.h"
#include "hosts/sim/Mp4Header.h"
#include "hosts/sim/WavFile.h"
#include "tools/AssetManifest.h"

#include <array>
#include <cstring>

namespace {

// A real clip has a handful of top-level boxes; beyond this the file is
// taken for garbage rather than walked for ever.
constexpr int kMaxTopLevelBoxes = 4096;
// Unlike the box limit, reaching this one is no error: wavWhole stops looking for the data chunk
// and returns true.
constexpr int kMaxChunks = 4096;

std::string bytesText(std::uint64_t count) { return std::to_string(count) + " bytes"; }

}  // namespace

bool HostMediaReader::mp4Whole(const ByteSource& source, std::string& error) {
    const std::uint64_t end = source.size();
    std::uint64_t pos = 0;
    for (int count = 0; count < kMaxTopLevelBoxes && pos < end; ++count) {
        std::array<std::uint8_t, 16> header{};
        // The loop runs while pos < end, so the subtraction cannot wrap.
        if (end - pos < 8 || !source.read(pos, header.data(), 8)) {
            error = "cut short: " + bytesText(end - pos) + " at byte " + std::to_string(pos) +
                    " are no box header";
            return false;
        }
        std::uint64_t size = ByteSource::bigEndian32(header.data());
        std::uint64_t headerSize = 8;
        if (size == 1) {
            if (!source.read(pos + 8, header.data() + 8, 8)) {
                error = "cut short inside the 64-bit size of the box at byte " + std::to_string(pos);
                return false;
            }
            size = ByteSource::bigEndian64(header.data() + 8);
            headerSize = 16;
        } else if (size == 0) {
            return true;  // the last box runs to the end of the file
        }
        // Refusing a size below the header also guarantees that pos advances by at least 8 bytes a
        // round.
        if (size < headerSize) {
            error = "the box at byte " + std::to_string(pos) + " claims " + bytesText(size) +
                    ", less than its own header";
            return false;
        }
        // Compared with what is left, because pos + size could overflow with a 64-bit size. In a
        // 1000-byte file, a box at 600 claiming 500 fails, as 400 remain.
        if (size > end - pos) {
            error = "cut short: the box at byte " + std::to_string(pos) + " claims " + bytesText(size) +
                    ", the file holds " + bytesText(end - pos) + " from there";
            return false;
        }
        pos += size;
    }
    if (pos < end) {
        error = "more than " + std::to_string(kMaxTopLevelBoxes) + " top-level boxes";
        return false;
    }
    return true;
}

bool HostMediaReader::wavWhole(const ByteSource& source, std::string& error) {
    std::array<std::uint8_t, 12> header{};
    if (!source.read(0, header.data(), header.size())) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    // The RIFF size leaves out its own first 8 bytes: a whole 1000-byte file declares 992.
    // Widening before the addition keeps a size near the 32-bit maximum from wrapping.
    const std::uint64_t declared = std::uint64_t{ByteSource::littleEndian32(header.data() + 4)} + 8;
    if (declared > source.size()) {
        error = "cut short: the RIFF header declares " + bytesText(declared) + ", the file holds " +
                bytesText(source.size());
        return false;
    }
    std::uint64_t pos = 12;
    for (int count = 0; count < kMaxChunks && pos + 8 <= source.size(); ++count) {
        std::array<std::uint8_t, 8> chunk{};
        if (!source.read(pos, chunk.data(), chunk.size())) {
            break;
        }
        const std::uint64_t size = ByteSource::littleEndian32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "data", 4) == 0) {
            if (size > source.size() - pos - 8) {
                error = "cut short: the data chunk declares " + bytesText(size) + ", the file holds " +
                        bytesText(source.size() - pos - 8);
                return false;
            }
            return true;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: 5 bytes at 12
        // lead to 12 + 8 + 5 + 1 = 26.
        pos += 8 + size + (size & 1);
    }
    return true;  // the host's own reader says what else is wrong
}

std::optional<double> HostMediaReader::readSeconds(AssetKind kind, const std::string& path,
                                                   std::string& error) {
    const ByteSource source(path);
    if (!source.isOpen()) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::optional<double> seconds;
    std::string wavError;
    if (kind == AssetKind::Sound) {
        seconds = WavFile::readSeconds(source, wavError);
        // Once a sound reads as WAVE it is judged as WAVE; a cut-short one does not fall through
        // to MP4.
        if (seconds) {
            return wavWhole(source, error) ? seconds : std::nullopt;
        }
    }
    std::optional<Mp4Header::Movie> movie = Mp4Header::read(source, error);
    if (!movie) {
        if (kind == AssetKind::Sound) {
            error = "as WAVE: " + wavError + "; as MP4: " + error;
        }
        return std::nullopt;
    }
    if (!mp4Whole(source, error)) {
        return std::nullopt;
    }
    return movie->seconds();
}
