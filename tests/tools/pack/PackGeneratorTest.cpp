/*
 * Builds small asset packs in a temporary directory and reads the results back through the
 * engine's own loaders, a short MP4 header reader and ffmpeg. A test parses one of the two
 * manifests, runs PackGenerator with the fixture's options, then checks the files it left or the
 * errors it returned. The engine's caches, its autorelease pool and the missing-resource observer
 * outlive a test, so the fixture takes the observer over at the start and gives it back and
 * empties the others at the end. The media tests need ffmpeg and skip without it.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/core/ParticleSystem.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Image.h"
#include "engine/res/MissingResources.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "tools/AssetChecker.h"
#include "tools/AssetManifest.h"
#include "tools/ClipPainter.h"
#include "tools/MediaEncoder.h"
#include "tools/PackGenerator.h"
#include "tools/Subprocess.h"
#include "tools/ToneWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Six frames spread over two sheets (three each), one frame named alone.
constexpr const char* kManifest =
    "group Activity7\n"
    "picture int07_background.png 40x30\n"
    "sheet int07_cannon.plist\n"
    "sheet int07_cannon2.plist\n"
    "frames int07_cannon 2 1 6 120x150 int07_cannon.plist int07_cannon2.plist\n"
    "frame whole.png 852x479 int07_cannon.plist\n"
    "sheet empty.plist\n"
    "particle waterCannon_particle.plist\n"
    "sound \"07 - water loop.wav\" 0.5\n"
    "font \"fonts/Tolvary Junior Bold V2.ttf\"\n";

// Kept apart from kManifest, whose tests run without looking for ffmpeg. The last number is the
// length in seconds: 1 for the sound, 3 for the clip.
constexpr const char* kMediaManifest =
    "group ActivityController\n"
    "sound KRV_Playhead_Cue.m4a 1\n"
    "clip StorefrontIntro.mp4 3\n";

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they index.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
    // Binary mode and the stream-buffer iterator keep the bytes as they are; a formatted read
    // would drop whitespace bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would
// overflow at 24 bits. Bytes 0, 0, 1, 2 give 258.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The movie length from the 'mvhd' box, as the simulated host reads clips.
double mp4Seconds(const std::vector<std::uint8_t>& file) {
    // A box starts with a four-byte size, which counts the header too, and a four-byte type, so
    // fewer than 8 remaining bytes cannot hold another box.
    for (std::size_t at = 0; at + 8 <= file.size();) {
        const std::uint32_t size = be32(&file[at]);
        // A size of 0 would keep the walk on the same box for ever. MP4's special sizes 0 (to the
        // end of the file) and 1 (64-bit size follows) also stop here, and the result is then -1.
        if (size < 8 || at + size > file.size()) {
            break;
        }
        // Other top-level boxes, such as the media data, are stepped over by their size without a
        // look inside.
        if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 8)) == "moov") {
            // The children of 'moov' follow its 8-byte header directly and have the same size and
            // type layout.
            for (std::size_t in = at + 8; in + 8 <= at + size;) {
                const std::uint32_t child = be32(&file[in]);
                if (child < 8) {
                    break;
                }
                // The byte after the header is the box version. Version 0 has 32-bit times, which
                // puts the time scale at byte 20 and the duration at byte 24; version 1 has wider
                // fields, so these offsets would be wrong for it. A scale of 1000 and a duration
                // of 3000 give 3.0.
                if (std::string(file.begin() + static_cast<std::ptrdiff_t>(in + 4),
                                file.begin() + static_cast<std::ptrdiff_t>(in + 8)) == "mvhd" &&
                    file[in + 8] == 0) {
                    return static_cast<double>(be32(&file[in + 24])) / be32(&file[in + 20]);
                }
                in += child;
            }
        }
        at += size;
    }
    // No real length is negative, so a file without a readable header fails the length checks in
    // the tests.
    return -1.0;
}

class PackGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates processes
        // running side by side, so no two share a pack or its stamp.
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("episode-pack-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process id can come round again, and a stamped pack left by a run that died would make
        // the first generate call look cached.
        fs::remove_all(dir_);
        options_.outputDirectory = dir_.string();
        options_.jobs = 2;
        // The callback holds this fixture's address, so it must be taken out again before the
        // fixture is destroyed; the observer it replaces is kept for that.
        previousObserver_ = engine::MissingResources::setObserver(
            [this](engine::MissingResources::Kind, const std::string& name) {
                missingReports_.push_back(name);
            });
    }
    void TearDown() override {
        // The observer goes back first, so nothing reported during the clean-up below reaches this
        // fixture.
        engine::MissingResources::setObserver(std::move(previousObserver_));
        // The next test uses the same frame names in another directory, so frames or textures left
        // in the shared caches could answer its lookups.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::AutoreleasePool::current().clear();
        engine::TextureCache::getInstance()->removeAllTextures();
        fs::remove_all(dir_);
    }

    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A bad manifest
    // therefore marks the test failed, but the test still goes on with what was parsed.
    static AssetManifest parsed(const char* text) {
        std::vector<ManifestError> errors;
        AssetManifest manifest = AssetManifest::parse(text, "fixture", errors);
        EXPECT_TRUE(errors.empty());
        return manifest;
    }

    fs::path dir_;
    // Starts from the defaults; a test changes single fields, such as the font path, to steer the
    // generator.
    PackOptions options_;
    // Names reported missing during the test, without their kind.
    std::vector<std::string> missingReports_;
    engine::MissingResources::Observer previousObserver_;
};

TEST_F(PackGeneratorTest, PackHoldsEverythingTheManifestNamesInFormsTheEngineReads) {
    const AssetManifest manifest = parsed(kManifest);
    const PackResult result = PackGenerator::generate(manifest, options_);
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    EXPECT_FALSE(result.upToDate);
    // A sheet counts once although its atlas is a second file, and empty.plist counts although no
    // frame is assigned to it.
    EXPECT_EQ(result.assetsWritten, 7);  // picture, particle, sound, font, three sheets
    EXPECT_EQ(checkAssets(manifest, dir_.string()), std::vector<MissingAsset>{});

    // The frames fill the two sheets in order; each keeps its untrimmed size.
    engine::SpriteFrameCache& cache = *engine::SpriteFrameCache::getInstance();
    // The sheets are loaded one at a time to show the split: after the first, frame 003 is known
    // and 004 is not. Looking up the absent 004 must not report it either, since the test ends by
    // expecting no reports.
    cache.addSpriteFramesWithFile((dir_ / "int07_cannon.plist").string());
    EXPECT_NE(cache.findSpriteFrame("int07_cannon003.png"), nullptr);
    EXPECT_EQ(cache.findSpriteFrame("int07_cannon004.png"), nullptr);
    cache.addSpriteFramesWithFile((dir_ / "int07_cannon2.plist").string());
    // A sheet without frames must still load without a missing report.
    cache.addSpriteFramesWithFile((dir_ / "empty.plist").string());
    std::set<std::uint32_t> colours;
    // One frame from each end of the animation, so from each sheet, and the frame named alone.
    for (const char* name : {"int07_cannon001.png", "int07_cannon006.png", "whole.png"}) {
        engine::SpriteFrame* frame = cache.findSpriteFrame(name);
        ASSERT_NE(frame, nullptr) << name;
        const bool isWhole = std::string(name) == "whole.png";
        EXPECT_EQ(frame->getOriginalSizeInPixels().width, isWhole ? 852.0f : 120.0f) << name;
        EXPECT_EQ(frame->getOriginalSizeInPixels().height, isWhole ? 479.0f : 150.0f) << name;
        // The atlas decodes, and the frame's figure carries its label: more
        // than one opaque colour inside the rectangle (a turned frame covers
        // its height across).
        const engine::Image* atlas = frame->getTexture()->getImage();
        ASSERT_NE(atlas, nullptr) << name;
        const engine::Rect& rect = frame->getRectInPixels();
        // The rectangle keeps the upright size even for a turned frame: one of 40x100 that is
        // turned covers 100 across and 40 down in the atlas.
        const float across = frame->isRotated() ? rect.size.height : rect.size.width;
        const float down = frame->isRotated() ? rect.size.width : rect.size.height;
        colours.clear();
        for (int y = static_cast<int>(rect.origin.y); y < static_cast<int>(rect.origin.y + down); ++y) {
            for (int x = static_cast<int>(rect.origin.x); x < static_cast<int>(rect.origin.x + across); ++x) {
                const std::uint8_t* p =
                    &atlas->getData()[(static_cast<std::size_t>(y) * atlas->getWidth() + x) * 4];
                // Half-transparent edge pixels are left out, because their blended shades would
                // let a figure of one flat colour pass as two.
                if (p[3] == 255) {
                    colours.insert((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
                }
            }
        }
        EXPECT_GE(colours.size(), 2u) << name;
    }

    engine::Texture2D* picture =
        engine::TextureCache::getInstance()->addImage((dir_ / "int07_background.png").string());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getImage(), nullptr);
    EXPECT_EQ(picture->getPixelsWide(), 40);
    EXPECT_EQ(picture->getPixelsHigh(), 30);

    engine::ParticleSystem* dust =
        engine::ParticleSystem::create((dir_ / "waterCannon_particle.plist").string());
    ASSERT_NE(dust, nullptr);
    // Embedded means the plist carries its own picture, so the particle needs no image file beside
    // it.
    EXPECT_EQ(dust->getTextureSource(), engine::ParticleSystem::TextureSource::Embedded);
    EXPECT_GT(dust->getTotalParticles(), 0);

    // 0.5 s of 16-bit mono at 16 kHz after a 44-byte header.
    const std::vector<std::uint8_t> wav = readBytes(dir_ / "07 - water loop.wav");
    // Stops here on a short file, as the lines below read the first four bytes and subtract 44
    // from an unsigned size.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // 0.5 s x 16000 samples x 2 bytes is 16000 bytes.
    EXPECT_EQ(wav.size() - 44, 16000u);

    // The font keeps the subdirectory its manifest name gives it.
    EXPECT_EQ(fs::file_size(dir_ / "fonts/Tolvary Junior Bold V2.ttf"), fs::file_size(options_.fontSource));
    EXPECT_EQ(missingReports_, std::vector<std::string>{});
}

TEST_F(PackGeneratorTest, SecondRunIsCachedUntilAFileGoesOrTheManifestChanges) {
    const AssetManifest manifest = parsed(kManifest);
    ASSERT_TRUE(PackGenerator::generate(manifest, options_).ok);
    // An unchanged write time after the second run shows that the picture was left alone, not
    // written again with the same content.
    const auto stamped = fs::last_write_time(dir_ / "int07_background.png");

    PackResult again = PackGenerator::generate(manifest, options_);
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.upToDate);
    EXPECT_EQ(again.assetsWritten, 0);
    EXPECT_EQ(fs::last_write_time(dir_ / "int07_background.png"), stamped);

    // The manifest names the plist, not this atlas, so the check for a cached pack has to cover
    // derived files as well.
    fs::remove(dir_ / "int07_cannon2.pvr.ccz");
    again = PackGenerator::generate(manifest, options_);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.upToDate);
    EXPECT_TRUE(fs::exists(dir_ / "int07_cannon2.pvr.ccz"));

    std::string changed = kManifest;
    // The new size has as many characters as the old one, so the manifest differs in content but
    // not in length.
    changed.replace(changed.find("40x30"), 5, "41x30");
    again = PackGenerator::generate(parsed(changed.c_str()), options_);
    EXPECT_FALSE(again.upToDate);
    // The run before must have stamped the pack for the changed manifest, or this one would build
    // again.
    EXPECT_TRUE(PackGenerator::generate(parsed(changed.c_str()), options_).upToDate);

    options_.force = true;
    EXPECT_FALSE(PackGenerator::generate(parsed(changed.c_str()), options_).upToDate);
}

// A stamp left by a failed run would make the next run take an incomplete pack for a finished one.
TEST_F(PackGeneratorTest, FailureLeavesNoStampAndNamesTheCause) {
    options_.fontSource = "/nonexistent/font.ttf";
    const PackResult result = PackGenerator::generate(parsed(kManifest), options_);
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / PackGenerator::STAMP_FILE));

    // The font path goes back to its default so that ffmpeg is the sole cause of the second
    // failure. The manifest names two media files, yet one error is expected.
    options_.fontSource = PackOptions{}.fontSource;
    options_.ffmpeg = "/nonexistent/ffmpeg";
    const PackResult media = PackGenerator::generate(parsed(kMediaManifest), options_);
    EXPECT_FALSE(media.ok);
    ASSERT_EQ(media.errors.size(), 1u);
    EXPECT_NE(media.errors[0].find("ffmpeg"), std::string::npos);
}

TEST_F(PackGeneratorTest, ClipsAndAacSoundsHaveTheirLengthInTheirHeader) {
    if (!Subprocess::available(options_.ffmpeg)) {
        GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps installs it)";
    }
    const AssetManifest manifest = parsed(kMediaManifest);
    const PackResult result = PackGenerator::generate(manifest, options_);
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    EXPECT_EQ(checkAssets(manifest, dir_.string()), std::vector<MissingAsset>{});
    // The clip's length must be exact, unlike that of the AAC sound below.
    EXPECT_DOUBLE_EQ(mp4Seconds(readBytes(dir_ / "StorefrontIntro.mp4")), 3.0);
    // AAC adds its encoder delay; the length stays within a frame of it.
    EXPECT_NEAR(mp4Seconds(readBytes(dir_ / "KRV_Playhead_Cue.m4a")), 1.0, 0.07);
    // The work files, one of them for the clip's sound, must not stay in the pack after a
    // successful run.
    EXPECT_FALSE(fs::exists(dir_ / "StorefrontIntro.mp4.part"));
    EXPECT_FALSE(fs::exists(dir_ / "StorefrontIntro.mp4.wav.part"));
}

// The picture at a position is the frame of that position (its time code
// says so to the 40 ms frame), and the sound ticks at each whole second.
TEST_F(PackGeneratorTest, AClipShowsTheFrameOfItsPositionAndTicksEverySecond) {
    if (!Subprocess::available(options_.ffmpeg)) {
        GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps installs it)";
    }
    ASSERT_TRUE(PackGenerator::generate(parsed(kMediaManifest), options_).ok);
    const std::string clip = (dir_ / "StorefrontIntro.mp4").string();
    // Given the clip's name and its 3 seconds of frames, this painter draws the pictures the
    // encoded ones are compared with.
    const ClipPainter painter("StorefrontIntro.mp4", 3 * ClipPainter::FPS, MediaEncoder::CLIP_WIDTH,
                              MediaEncoder::CLIP_HEIGHT);
    const std::string picture = (dir_ / "frame.rgb").string();
    for (const double position : {0.0, 1.0, 1.44, 2.96}) {
        SCOPED_TRACE(position);
        std::string error;
        // With -ss before -i ffmpeg seeks in the input, then decodes one frame to bare RGB bytes;
        // -y lets each position overwrite the last picture.
        ASSERT_TRUE(
            Subprocess::run({options_.ffmpeg, "-v", "error", "-y", "-ss", std::to_string(position), "-i",
                             clip, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", picture},
                            std::vector<std::uint8_t>{}, error))
            << error;
        const std::vector<std::uint8_t> decoded = readBytes(picture);
        ASSERT_EQ(decoded.size(), static_cast<std::size_t>(painter.width()) * painter.height() * 3);
        // The painted frame nearest to the decoded one, among its neighbours.
        const int expected = static_cast<int>(std::lround(position * ClipPainter::FPS));
        int best = -1;
        long long bestDistance = -1;
        // The range is clamped to the clip: frames 0 to 2 at the start, 72 to 74 at the end.
        // Picking the closest neighbour needs no fixed limit for what the encoding may change.
        for (int frame = std::max(0, expected - 2); frame <= std::min(painter.frameCount() - 1, expected + 2);
             ++frame) {
            const Canvas painted = painter.rgbFrame(frame);
            long long distance = 0;
            // The decoded picture has 3 bytes a pixel and the canvas 4, so the two indexes advance
            // apart and alpha is skipped.
            for (std::size_t i = 0, p = 0; i < decoded.size(); i += 3, p += 4) {
                for (std::size_t c = 0; c < 3; ++c) {
                    distance += std::abs(static_cast<int>(decoded[i + c]) - painted.pixels()[p + c]);
                }
            }
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = frame;
            }
        }
        EXPECT_EQ(best, expected) << ClipPainter::timeCode(best);
    }

    std::string error;
    const std::string sound = (dir_ / "sound.raw").string();
    // Decoded to one channel of signed 16-bit little-endian samples at a known rate, so a time in
    // seconds turns straight into a sample index.
    ASSERT_TRUE(Subprocess::run({options_.ffmpeg, "-v", "error", "-y", "-i", clip, "-vn", "-f", "s16le",
                                 "-ac", "1", "-ar", std::to_string(ToneWriter::CLIP_SAMPLE_RATE), sound},
                                std::vector<std::uint8_t>{}, error))
        << error;
    const std::vector<std::uint8_t> bytes = readBytes(sound);
    // Root mean square over one tick's length from the given second. The sum is divided by the
    // full count even if the sound ends early, so missing samples count as silence.
    auto loudness = [&](double from) {
        const auto first = static_cast<std::size_t>(from * ToneWriter::CLIP_SAMPLE_RATE);
        const auto count = static_cast<std::size_t>(ToneWriter::TICK_SECONDS * ToneWriter::CLIP_SAMPLE_RATE);
        double sum = 0.0;
        for (std::size_t i = first; i < first + count && 2 * i + 1 < bytes.size(); ++i) {
            // The cast to 16 bits brings the sign back: bytes FF FF join to 65535 and become -1.
            const auto sample = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            sum += static_cast<double>(sample) * sample;
        }
        return std::sqrt(sum / static_cast<double>(count));
    };
    for (const double second : {0.0, 1.0, 2.0}) {
        // Half a second later lies between two ticks, so the tick is measured against the clip's
        // own background and the overall volume does not matter.
        EXPECT_GT(loudness(second), 2.5 * loudness(second + 0.5)) << "no tick at " << second << " s";
    }
}

}  // namespace
