// The clip decoder on a numbered clip, so a picture says exactly which frame
// the decoder chose for a position, and on clips that do not decode.

#include "NumberedClip.h"
#include "engine/res/Image.h"
#include "hosts/sim/ClipFrameDecoder.h"
#include "hosts/sim/FixtureWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using numberedclip::FRAME_MS;
using numberedclip::frameNumberOf;
using numberedclip::KEY_INTERVAL;

// The clip with the payload of its media box overwritten: a container that
// opens, frames that do not decode.
bool writeDamagedCopy(const std::string& from, const std::string& to) {
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The iterators read the raw bytes to the end of the stream, so a file that
    // cannot be opened gives an empty vector, finds no tag and ends in false.
    std::ifstream in(from, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string tag = "mdat";
    // The tag is searched for in the raw bytes, without walking the boxes. In an MP4 file the four
    // bytes in front of a box's type hold its size, so the match lies four bytes into the box.
    auto box = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    if (box == bytes.end()) {
        return false;
    }
    const auto start = static_cast<std::size_t>(box - bytes.begin());
    // The size is big-endian and counts the eight header bytes as well. Each byte goes through
    // unsigned char first, because a plain char of 0x80 or more may be negative and would set all
    // the higher bits when widened.
    const std::size_t size = (static_cast<unsigned char>(bytes[start - 4]) << 24) |
                             (static_cast<unsigned char>(bytes[start - 3]) << 16) |
                             (static_cast<unsigned char>(bytes[start - 2]) << 8) |
                             static_cast<unsigned char>(bytes[start - 1]);
    // With the tag at 1000 and a size of 500 the box spans bytes 996 to 1495, and 1004 to 1495 are
    // overwritten. Size and tag stay intact, so the container's structure still reads; the second
    // bound stops at the end of the file if the size claims more.
    for (std::size_t i = start + 4; i < start - 4 + size && i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    std::ofstream out(to, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Encoding runs an external command, so the clip is written once for the suite and shared. The
// tests read it and put the files they make beside it under other names.
class ClipFrameDecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDirectory("clip-decoder");
        clip_ = (dir_->path() / "numbered.mp4").string();
        // The result is kept rather than asserted here, so that SetUp can fail each test with a
        // message that names the clip.
        ready_ = numberedclip::write(clip_);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ready_) << "the ffmpeg command could not write " << clip_; }

    // Owned by the suite: made in SetUpTestSuite and deleted in TearDownTestSuite, hence a plain
    // pointer that is null outside that span.
    static testsupport::TempDirectory* dir_;
    static std::string clip_;
    static bool ready_;
};

testsupport::TempDirectory* ClipFrameDecoderTest::dir_ = nullptr;
std::string ClipFrameDecoderTest::clip_;
bool ClipFrameDecoderTest::ready_ = false;

TEST_F(ClipFrameDecoderTest, AnswersTheFrameShowingAtEachPositionInAnyOrder) {
    ClipFrameDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(clip_, error)) << error;
    EXPECT_EQ(decoder.width(), 64);
    EXPECT_EQ(decoder.height(), 36);

    // One decoder through the whole table, so every case also starts from
    // where the previous one left it: forward within a key frame's run,
    // across key frames, backward, to the ends and beyond them.
    struct Case {
        double positionMs;
        int frame;
    };
    // A frame shows from its own start up to the next one's: 39.9 ms is still frame 0 and 40.0 is
    // frame 1, while 1570 lies between 1560 and 1600 and gives 39. Positions past the last frame
    // hold 49; negative ones and NaN give 0.
    const Case cases[] = {
        {0.0, 0},     {39.9, 0},    {40.0, 1},
        {41.0, 1},    {150.0, 3},   {399.0, 9},
        {400.0, 10},  {1000.0, 25}, {999.0, 24},
        {120.0, 3},   {799.0, 19},  {1570.0, 39},
        {1960.0, 49}, {5000.0, 49}, {1999.0, 49},
        {-30.0, 0},   {1500.0, 37}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        engine::Image picture;
        ASSERT_TRUE(decoder.frameAt(c.positionMs, picture, error)) << c.positionMs << " ms: " << error;
        ASSERT_EQ(picture.getWidth(), 64);
        ASSERT_EQ(picture.getHeight(), 36);
        // Rounding absorbs the coding loss, since neighbouring frames are four luma levels apart.
        // Frame 3 has luma 32, a grey of about 19, and 19 * 219 / 255 is 16.3, which gives 3.08
        // and so 3.
        EXPECT_EQ(frameNumberOf(picture), c.frame) << "at " << c.positionMs << " ms";
        EXPECT_EQ(picture.getPixel(0, 0).a, 255);
    }
}

TEST_F(ClipFrameDecoderTest, SteppingForwardDecodesOnlyTheFramesInBetween) {
    ClipFrameDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(clip_, error)) << error;
    EXPECT_EQ(decoder.stats().framesDecoded, 0) << "nothing is decoded before a frame is asked for";

    engine::Image picture;
    ASSERT_TRUE(decoder.frameAt(440.0, picture, error)) << error;
    const ClipFrameDecoder::Stats afterFirst = decoder.stats();
    EXPECT_EQ(afterFirst.seeks, 1);
    // From the key frame at 400 ms: frames 10 and 11, and the one after.
    EXPECT_LE(afterFirst.framesDecoded, 4);

    // Frames 12 to 18 are asked for 10 ms after their start, frame 12 at 490 ms. The loop ends at
    // 18 because the decoder also reads the frame after the one shown, and 19 is the last before
    // the key frame at 20.
    for (int frame = 12; frame < 2 * KEY_INTERVAL - 1; ++frame) {
        ASSERT_TRUE(decoder.frameAt(frame * FRAME_MS + 10.0, picture, error)) << error;
        EXPECT_EQ(frameNumberOf(picture), frame);
    }
    EXPECT_EQ(decoder.stats().seeks, afterFirst.seeks);
    // Seven requests cost seven decoded frames, 20 - 1 - 12, so no step goes back to the key
    // frame.
    EXPECT_EQ(decoder.stats().framesDecoded - afterFirst.framesDecoded, 2 * KEY_INTERVAL - 1 - 12);

    // A jump over several key frames starts from the last of them instead
    // of decoding everything up to it.
    const ClipFrameDecoder::Stats beforeJump = decoder.stats();
    ASSERT_TRUE(decoder.frameAt(1650.0, picture, error)) << error;
    EXPECT_EQ(frameNumberOf(picture), 41);
    EXPECT_EQ(decoder.stats().seeks, beforeJump.seeks + 1);
    // 1650 ms is frame 41, one past the key frame at 40. The bound is 10 / 2 + 3 = 8, whereas
    // decoding on from frame 18 would take more than twenty.
    EXPECT_LE(decoder.stats().framesDecoded - beforeJump.framesDecoded, KEY_INTERVAL / 2 + 3);
}

TEST_F(ClipFrameDecoderTest, ReopeningAnotherFileStartsAfresh) {
    ClipFrameDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(clip_, error)) << error;
    engine::Image picture;
    ASSERT_TRUE(decoder.frameAt(1200.0, picture, error)) << error;

    const std::string missing = (dir_->path() / "missing.mp4").string();
    // A failed open also drops the clip that was open before; the decoder does not fall back to
    // it.
    EXPECT_FALSE(decoder.open(missing, error));
    EXPECT_NE(error.find("missing.mp4"), std::string::npos) << error;
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_TRUE(decoder.path().empty());
    EXPECT_FALSE(decoder.frameAt(0.0, picture, error));

    ASSERT_TRUE(decoder.open(clip_, error)) << error;
    // Frame 2 lies well before the 1200 ms reached earlier, so a position carried over from the
    // first opening would show up here.
    ASSERT_TRUE(decoder.frameAt(80.0, picture, error)) << error;
    EXPECT_EQ(frameNumberOf(picture), 2);
}

TEST_F(ClipFrameDecoderTest, ClipsWithoutDecodableFramesAnswerFalseWithTheFileNamed) {
    const std::string headerOnly = (dir_->path() / "header-only.mp4").string();
    ASSERT_TRUE(FixtureWriter::writeMp4(headerOnly, 3.0));
    const std::string damaged = (dir_->path() / "damaged.mp4").string();
    ASSERT_TRUE(writeDamagedCopy(clip_, damaged));
    const std::string notAClip = (dir_->path() / "text.mp4").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // decoder opens the file.
    std::ofstream(notAClip) << "not a clip at all\n";

    for (const std::string& path : {headerOnly, damaged, notAClip}) {
        ClipFrameDecoder decoder;
        std::string error;
        // Four by four differs from the clip's 64 x 36, so a picture replaced by a failed decode
        // would be noticed.
        engine::Image picture(4, 4);
        // Either step may be the one that refuses. The test asks just that the pair fails and that
        // the error names the path.
        const bool decoded = decoder.open(path, error) && decoder.frameAt(500.0, picture, error);
        EXPECT_FALSE(decoded) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(picture.getWidth(), 4) << "a failed decode leaves the picture as it was";
    }
}

}  // namespace
