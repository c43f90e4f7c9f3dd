/*
 * Checks that inflating gzip, zlib and CCZ data is bounded by the size that a PNG or PVR header
 * inside it claims, and that ordinary data still comes back byte for byte. The first test builds
 * small inputs that would expand to over 128 MB and expects a refusal, an error naming the
 * picture, an empty output and little growth in peak memory. The second puts three honest payloads
 * through the same wrappers and compares the result with the original. The inputs come from the
 * restest builders, so their sizes are known exactly.
 */
#include "engine/res/CompressedData.h"

#include "tests/engine/res/ResTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using engine::CompressedData;
using ::testing::HasSubstr;

using restest::deflateBomb;
using restest::peakResidentBytes;
using restest::pngHeader;

std::vector<std::uint8_t> pngOf(int width, int height) {
    restest::PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
        for (std::size_t x = 0; x < row.size(); ++x) {
            // The value changes both along a row and from row to row, so a lost or shifted byte
            // shows in a comparison. Here x counts bytes, four to a pixel: x = 8, y = 1 gives (248
            // + 17) ^ 1 = 264, stored as 8.
            row[x] = static_cast<std::uint8_t>((x * 31 + static_cast<std::size_t>(y) * 17) ^ (x >> 3));
        }
        fixture.rows.push_back(row);
    }
    return restest::encodePng(fixture);
}

constexpr std::size_t kBombZeros = std::size_t{128} * 1024 * 1024;

// A small file used to inflate to the global cap before giving up: each bomb
// is refused by what its picture header claims, and the process's peak memory
// does not grow by anything near what the bomb holds.
TEST(CompressedDataTest, ABombIsRefusedByWhatItsPictureClaimsWithoutInflatingIt) {
    // Inflates to 33 header bytes plus the zeros, 134217761 in all, while 64x64 RGBA pixels take
    // only 16384.
    const std::vector<std::uint8_t> gzipBomb = deflateBomb(pngHeader(64, 64), kBombZeros, true);
    std::vector<std::uint8_t> lyingTrailer = gzipBomb;
    // Gzip keeps the inflated length in its last four bytes, lowest first, so 00 00 01 00 reads as
    // 65536.
    lyingTrailer[lyingTrailer.size() - 4] = 0x00;  // 64 KB, far less than it holds
    lyingTrailer[lyingTrailer.size() - 3] = 0x00;
    lyingTrailer[lyingTrailer.size() - 2] = 0x01;
    lyingTrailer[lyingTrailer.size() - 1] = 0x00;
    const std::vector<std::uint8_t> zlibBomb = deflateBomb(pngHeader(64, 64), kBombZeros, false);
    const std::vector<std::uint8_t> pvr = restest::pvrV2(4, 4, 0x12, std::vector<std::uint8_t>(4 * 4 * 4, 7));
    const std::vector<std::uint8_t> pvrBomb = deflateBomb(pvr, kBombZeros, false);
    std::vector<std::uint8_t> cczBomb = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    // The declared length is true: 116 bytes of PVR (52 of header, 64 of pixels) plus the zeros is
    // 134217844. The refusal has to come from the 4x4 claim, not from a length that fails to
    // match.
    const std::uint32_t declared = static_cast<std::uint32_t>(pvr.size() + kBombZeros);
    // Highest byte first, the reverse of the gzip trailer: 134217844 is 0x08000074 and goes in as
    // 08 00 00 74.
    for (int shift = 24; shift >= 0; shift -= 8) {
        cczBomb.push_back(static_cast<std::uint8_t>(declared >> shift));
    }
    cczBomb.insert(cczBomb.end(), pvrBomb.begin(), pvrBomb.end());
    // Deflate shrinks a run by about 1032 to 1 at best, so these zeros come to some 130 KB.
    ASSERT_LT(gzipBomb.size(), 300u * 1024) << "the fixture is the small file of the fault";

    struct Case {
        const char* name;
        // A reference, so the vectors built above must outlive the table.
        const std::vector<std::uint8_t>& data;
        bool (*inflate)(const std::vector<std::uint8_t>&, std::vector<std::uint8_t>&, std::string&);
        const char* inError;
    };
    const Case cases[] = {
        {"gzip", gzipBomb,
         [](const std::vector<std::uint8_t>& d, std::vector<std::uint8_t>& o, std::string& e) {
             return CompressedData::inflateGzip(d.data(), d.size(), o, e);
         },
         "64x64 PNG"},
        // The trailer no longer gives it away: the picture's claim caps it.
        {"gzip with a trailer that lies", lyingTrailer,
         [](const std::vector<std::uint8_t>& d, std::vector<std::uint8_t>& o, std::string& e) {
             return CompressedData::inflateGzip(d.data(), d.size(), o, e);
         },
         "64x64 PNG"},
        {"zlib with a generous limit", zlibBomb,
         [](const std::vector<std::uint8_t>& d, std::vector<std::uint8_t>& o, std::string& e) {
             return CompressedData::inflateZlib(d.data(), d.size(), o, e, CompressedData::MAX_INFLATED_SIZE);
         },
         "64x64 PNG"},
        {"ccz declaring the whole bomb", cczBomb,
         [](const std::vector<std::uint8_t>& d, std::vector<std::uint8_t>& o, std::string& e) {
             return CompressedData::inflateCcz(d.data(), d.size(), o, e);
         },
         "4x4 RGBA8888 PVR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read after the fixtures are built, so their memory is not counted. The peak can only
        // rise, so the subtraction below cannot wrap.
        const std::size_t peakBefore = peakResidentBytes();
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(c.inflate(c.data, out, error));
        EXPECT_THAT(error, HasSubstr(c.inError));
        EXPECT_TRUE(out.empty());
        // An eighth of the zeros is 16 MB, which leaves room for ordinary allocations but not for
        // a full inflate.
        EXPECT_LT(peakResidentBytes() - peakBefore, kBombZeros / 8);
    }
}

// The claim is an upper bound, not a guess: honest pictures of every wrapper
// still inflate, also with room for their other chunks.
TEST(CompressedDataTest, HonestPicturesInflateWhateverTheirWrapper) {
    const std::vector<std::uint8_t> png = pngOf(300, 200);
    const std::vector<std::uint8_t> pvr =
        restest::pvrV2(16, 8, 0x12, std::vector<std::uint8_t>(16 * 8 * 4, 9));
    // Data with no picture header, so nothing in it claims a size: it starts 0, 221, which matches
    // neither the PNG signature nor a PVR header.
    std::vector<std::uint8_t> noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    }
    // Pointers rather than copies, because the loop tells the noise apart by its address.
    for (const std::vector<std::uint8_t>* inner :
         std::vector<const std::vector<std::uint8_t>*>{&png, &pvr, &noise}) {
        std::vector<std::uint8_t> out;
        std::string error;
        std::vector<std::uint8_t> gz = restest::gzip(*inner);
        EXPECT_TRUE(CompressedData::inflateGzip(gz.data(), gz.size(), out, error)) << error;
        EXPECT_EQ(out, *inner);
        // The noise is left out, as it has no claim to fall back on once the last four bytes read
        // as 0x7fffffff.
        if (inner != &noise) {
            // Bytes after the trailer make its size unreadable; the picture's claim still holds.
            gz.insert(gz.end(), {0xff, 0xff, 0xff, 0x7f});
            EXPECT_TRUE(CompressedData::inflateGzip(gz.data(), gz.size(), out, error)) << error;
            // The same output vector serves all the calls, so equality also shows that a call
            // replaces old content rather than adding to it.
            EXPECT_EQ(out, *inner);
        }
        const std::vector<std::uint8_t> z = restest::zlibCompress(*inner);
        EXPECT_TRUE(CompressedData::inflateZlib(z.data(), z.size(), out, error, 1 << 20)) << error;
        EXPECT_EQ(out, *inner);
        const std::vector<std::uint8_t> wrapped = restest::ccz(*inner);
        EXPECT_TRUE(CompressedData::inflateCcz(wrapped.data(), wrapped.size(), out, error)) << error;
        EXPECT_EQ(out, *inner);
    }
}

}  // namespace
