/*
 * Builds small PCM files in memory, puts them on disk, and works out how long an existing file
 * plays. `write` takes its bytes from `encode` and moves them into place by a rename. The three
 * readers meet in the one that takes a `ByteSource`, which walks the chunks and divides the data
 * size by the byte rate of the format chunk, so the format has to come before the data.
 */
#include "hosts/sim/WavFile.h"

#include "hosts/sim/ByteSource.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <system_error>

namespace {

// Bounds the walk in `readSeconds` over a file made of many tiny chunks.
constexpr int MAX_CHUNKS = 256;

// Low byte first, as RIFF wants it: 0x1234 goes out as 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
    }
}

// Copies exactly four characters without the terminating null, so a tag must have at least four.
void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::uint8_t> WavFile::encode(double seconds, int sampleRate, double toneHz) {
    std::vector<std::uint8_t> out;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(seconds >= 0.0) || seconds > MAX_SECONDS || sampleRate <= 0 || sampleRate > 192000 ||
        !std::isfinite(toneHz)) {
        return out;
    }
    // At the limits, 600 s at 192000 Hz, this is 115,200,000 samples or 230,400,000 bytes, which
    // fits 32 bits.
    const auto samples = static_cast<std::uint32_t>(std::llround(seconds * sampleRate));
    const std::uint32_t dataBytes = samples * 2;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The size counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data
    // header, then the data.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, two for each mono sample; `readSeconds` divides by this field.
    put32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    // A fifth of full scale: audible on a speaker, never clipping.
    const double amplitude = 0.2 * 32767.0;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double phase = 2.0 * std::numbers::pi * toneHz * static_cast<double>(i) / sampleRate;
        // The peak is about 6553. Negative samples keep their two's complement bits through the
        // cast to unsigned below.
        const auto sample = static_cast<std::int16_t>(std::lround(amplitude * std::sin(phase)));
        put16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

bool WavFile::write(const std::string& path, double seconds, double toneHz, std::string& error) {
    const std::vector<std::uint8_t> bytes = encode(seconds, SAMPLE_RATE, toneHz);
    // A length of 0 still yields the 44 header bytes, so empty can only mean that the length or
    // tone was refused.
    if (bytes.empty()) {
        error = "a length of " + std::to_string(seconds) + " s cannot be written";
        return false;
    }
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + temporary;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show only here. It runs even
    // after a short write, so the file is closed before it is removed.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temporary, ec);
        error = "cannot write " + temporary;
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = "cannot move the recording to " + path;
        return false;
    }
    return true;
}

std::optional<double> WavFile::readSeconds(const ByteSource& source, std::string& error) {
    std::array<std::uint8_t, 16> bytes{};
    if (!source.isOpen()) {
        error = "cannot open the file";
        return std::nullopt;
    }
    if (!source.read(0, bytes.data(), 12) || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    std::uint64_t pos = 12;
    for (int count = 0; count < MAX_CHUNKS; ++count) {
        // A header that cannot be read whole ends the walk, and the answer is then that there is
        // no data chunk.
        if (!source.read(pos, bytes.data(), 8)) {
            break;
        }
        // Kept in 64 bits so that adding a size near 4 GB to the position does not wrap.
        const std::uint64_t size = ByteSource::littleEndian32(bytes.data() + 4);
        const std::uint64_t payload = pos + 8;
        if (std::memcmp(bytes.data(), "fmt ", 4) == 0) {
            // This read overwrites the chunk header in `bytes`; size and payload position were
            // taken from it beforehand.
            if (size < 16 || !source.read(payload, bytes.data(), 16)) {
                error = "the format chunk is cut short";
                return std::nullopt;
            }
            if (ByteSource::littleEndian16(bytes.data()) != 1) {
                error = "not PCM";
                return std::nullopt;
            }
            byteRate = ByteSource::littleEndian32(bytes.data() + 8);
        } else if (std::memcmp(bytes.data(), "data", 4) == 0) {
            // Also keeps a format chunk with a byte rate of 0 from causing a division by zero.
            if (byteRate == 0) {
                error = "the data chunk comes before a usable format chunk";
                return std::nullopt;
            }
            // A streamed file may claim more data than it holds.
            const std::uint64_t held = source.size() - payload;
            // At 32000 bytes a second, a chunk that claims 64000 bytes but holds 16000 lasts 0.5
            // s.
            return static_cast<double>(size < held ? size : held) / byteRate;
        }
        // Chunks are padded to an even length: one of 5 bytes at position 12 has its payload at 20
        // and the next chunk at 26.
        pos = payload + size + (size & 1);
    }
    error = "no data chunk";
    return std::nullopt;
}

std::optional<double> WavFile::readSeconds(const std::uint8_t* data, std::size_t size, std::string& error) {
    ByteSource source(data, size);
    return readSeconds(source, error);
}

std::optional<double> WavFile::readFileSeconds(const std::string& path, std::string& error) {
    // A file that cannot be opened is reported by the shared reader's `isOpen` check.
    ByteSource source(path);
    return readSeconds(source, error);
}
