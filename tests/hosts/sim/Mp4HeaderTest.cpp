/*
 * Checks that the MP4 reader finds a clip's length in the movie header and answers anything
 * malformed with an error and no result. Clips come either from FixtureWriter or from the small
 * helpers here, which nest boxes by hand so that single bytes can be spoiled.
 */
#include "SimTestSupport.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/Mp4Header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the value with its highest byte first, the byte order of MP4 fields; the cast keeps the
// low 8 bits of each shift.
void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The size field counts its own 8-byte header too, so an 8-byte payload gives a box of 16. The
// type must have at least four characters, as exactly four are copied.
Bytes box(const char* type, const Bytes& payload) {
    Bytes out;
    put32(out, static_cast<std::uint32_t>(8 + payload.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A version 0 movie header payload with the given timescale and duration.
Bytes mvhd0(std::uint32_t timescale, std::uint32_t duration) {
    // Version and flags take 4 bytes and the two time stamps 8, so the timescale starts at byte 12
    // and the duration at 16. The rest is zero up to the 100 bytes of a version 0 header.
    Bytes payload(4 + 8, 0);
    put32(payload, timescale);
    put32(payload, duration);
    payload.resize(100, 0);
    return payload;
}

TEST(Mp4HeaderTest, ReadsTheLengthOfBothHeaderVersions) {
    struct Case {
        double seconds;
        int version;
        std::uint32_t timescale;
    };
    // The length is duration divided by timescale. A clip of 0 seconds is a valid result and
    // differs from having none.
    for (const Case& c :
         {Case{2.5, 0, 1000}, Case{10.0, 1, 90000}, Case{0.0, 0, 600}, Case{7200.0, 1, 48000}}) {
        SCOPED_TRACE(c.version);
        const Bytes clip = FixtureWriter::mp4Bytes(c.seconds, c.version, c.timescale);
        std::string error;
        std::optional<Mp4Header::Movie> movie = Mp4Header::read(clip.data(), clip.size(), error);
        ASSERT_TRUE(movie) << error;
        EXPECT_EQ(movie->version, c.version);
        EXPECT_EQ(movie->timescale, c.timescale);
        EXPECT_DOUBLE_EQ(movie->seconds(), c.seconds);
    }
}

TEST(Mp4HeaderTest, WalksPastOtherBoxesWithLargeAndOpenEndedSizes) {
    // A 64-bit sized "free" box before the movie, and a movie box whose size
    // 0 means "to the end of the file".
    Bytes large;
    // Size 1 announces a 64-bit size after the type, here 0 and 24. Those 24 bytes cover the
    // 16-byte header and 8 bytes of filler, so a reader that assumes an 8-byte header still has to
    // skip by the full size.
    put32(large, 1);
    large.insert(large.end(), {'f', 'r', 'e', 'e'});
    put32(large, 0);
    put32(large, 24);
    large.resize(24, 0xee);
    Bytes moov;
    // An open-ended box has to come last, which is why this one is appended after the others. Its
    // header gives 100 / 25 = 4 seconds.
    put32(moov, 0);
    moov.insert(moov.end(), {'m', 'o', 'o', 'v'});
    moov = concat(moov, concat(box("trak", Bytes(12, 1)), box("mvhd", mvhd0(25, 100))));
    const Bytes clip = concat(box("ftyp", Bytes(8, 0)), concat(large, moov));

    std::string error;
    std::optional<Mp4Header::Movie> movie = Mp4Header::read(clip.data(), clip.size(), error);
    ASSERT_TRUE(movie) << error;
    EXPECT_DOUBLE_EQ(movie->seconds(), 4.0);
}

TEST(Mp4HeaderTest, GarbageGivesAnErrorNeverALength) {
    // A version 0 duration with all bits set means that the length is unknown.
    Bytes unknownLength = box("moov", box("mvhd", mvhd0(1000, 0xffffffffu)));
    Bytes version2 = box("moov", box("mvhd", mvhd0(1000, 10)));
    // Byte 16 follows the 8-byte headers of the movie box and the movie header, so it is the
    // version.
    version2[16] = 2;
    Bytes oversized = box("moov", box("mvhd", mvhd0(1000, 10)));
    // The lowest size byte goes from 116, the true size, to 255.
    oversized[3] = 0xff;  // the movie box claims more than the file holds
    Bytes undersized = box("moov", box("mvhd", mvhd0(1000, 10)));
    undersized[11] = 4;  // the movie header claims less than its own header
    // Ten bytes end before the timescale at byte 12.
    const Bytes truncated = box("moov", box("mvhd", Bytes(10, 0)));

    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "no 'moov' box"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "do not fit"},
        {"no movie", box("ftyp", Bytes(8, 0)), "no 'moov' box"},
        {"movie without header", box("moov", box("trak", Bytes(4, 0))), "no 'mvhd' box"},
        {"header cut short", truncated, "cut short"},
        {"timescale 0", box("moov", box("mvhd", mvhd0(0, 10))), "timescale is 0"},
        {"no length", unknownLength, "gives no length"},
        {"version 2", version2, "version 2"},
        {"box beyond the file", oversized, "do not fit"},
        {"box smaller than its header", undersized, "do not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Mp4Header::read(c.bytes.data(), c.bytes.size(), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Mp4HeaderTest, ReadsFilesAndTellsWhenOneCannotBeOpened) {
    simtest::ScratchDirectory dir;
    ASSERT_TRUE(FixtureWriter::writeMp4(dir.file("clip.mp4"), 12.5));
    std::string error;
    std::optional<Mp4Header::Movie> movie = Mp4Header::readFile(dir.file("clip.mp4"), error);
    ASSERT_TRUE(movie) << error;
    EXPECT_DOUBLE_EQ(movie->seconds(), 12.5);
    EXPECT_FALSE(Mp4Header::readFile(dir.file("absent.mp4"), error));
    EXPECT_EQ(error, "cannot open the file");
}

}  // namespace
