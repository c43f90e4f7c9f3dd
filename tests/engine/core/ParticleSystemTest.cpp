/*
 * Checks a particle emitter from loading its plist file and texture, through emission and the
 * motion of single particles, to its life in a running scene. Most tests write a small plist into
 * a scratch directory or fill a config by hand, then drive the emitter by calling update() with a
 * fixed time step, so the expected counts and positions can be worked out on paper. Only the last
 * test lets the Director's frames drive it. The fixture seeds the shared random generator and
 * points the search path at the real particle files before each test, and clears the resources
 * afterwards. The helpers at the top build plist, base64 and PNG data in memory, so broken or
 * oversized pictures need no files of their own.
 */
#include "engine/core/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "engine/res/Image.h"
#include "engine/res/PlistParser.h"
#include "engine/res/Texture2D.h"
#include "tests/engine/res/ResTestSupport.h"

namespace {

using engine::Director;
using engine::ParticleEmitterConfig;
using engine::ParticleSystem;
using engine::Vec2;
using EmitterType = ParticleEmitterConfig::EmitterType;
using TextureSource = ParticleSystem::TextureSource;

constexpr float FRAME = 1.0f / 60.0f;

std::string realParticles() { return restest::realAssets() + "/particles"; }

// Calls update() directly, so an emitter can be advanced without being in a scene. A test that
// uses this must not also step the Director, or time would pass twice.
void step(ParticleSystem* system, int frames, float dt = FRAME) {
    for (int i = 0; i < frames; ++i) {
        system->update(dt);
    }
}

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A Particle Designer file with the given keys; values are plist elements.
std::string emitterPlist(const std::map<std::string, std::string>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // The map yields its keys in sorted order, whatever order the caller wrote them in. Values go
    // in as they are, without escaping, so the caller passes complete elements such as
    // <real>1</real>.
    for (const auto& [key, value] : entries) {
        xml += "<key>" + key + "</key>" + value + "\n";
    }
    return xml + "</dict>\n</plist>\n";
}

// Packs three bytes into 24 bits and writes them as four 6-bit characters. When one or two bytes
// are left over, the absent ones count as zero bits and their characters become '='. The single
// byte 'M' (0x4D) gives the indexes 19 and 16 and so "TQ==".
std::string base64(const std::vector<std::uint8_t>& data) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        std::uint32_t chunk = std::uint32_t{data[i]} << 16;
        if (i + 1 < data.size()) {
            chunk |= std::uint32_t{data[i + 1]} << 8;
        }
        if (i + 2 < data.size()) {
            chunk |= data[i + 2];
        }
        out += alphabet[(chunk >> 18) & 63];
        out += alphabet[(chunk >> 12) & 63];
        out += i + 1 < data.size() ? alphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < data.size() ? alphabet[chunk & 63] : '=';
    }
    return out;
}

// Writes one PNG chunk: length, type, body, checksum. The length counts the body only while the
// CRC covers type and body, which is why the two are joined in a buffer first. The type has to be
// at least four characters long, as four bytes are read from it.
void appendChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& body) {
    // PNG stores its numbers with the highest byte first, so the shift runs from 24 down to 0.
    auto put32 = [&png](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    put32(static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An opaque grey RGBA PNG of the given size.
std::vector<std::uint8_t> pngOfSize(int width, int height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // After the width and height come 8 bits per channel and colour type 6, which is RGBA; the
    // rows below therefore hold four bytes a pixel.
    appendChunk(png, "IHDR",
                {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                 static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
                 static_cast<std::uint8_t>(h >> 24), static_cast<std::uint8_t>(h >> 16),
                 static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h), 8, 6, 0, 0, 0});
    std::vector<std::uint8_t> rows;
    // Each row is one filter byte followed by width * 4 bytes, so a 6 x 3 picture has 3 * 25 = 75
    // bytes before compression.
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter
        rows.insert(rows.end(), static_cast<std::size_t>(width) * 4, 200);
    }
    appendChunk(png, "IDAT", restest::zlibCompress(rows));
    appendChunk(png, "IEND", {});
    return png;
}

// Settings where every particle moves exactly as the case says: no variance,
// no acceleration, no speed unless a test sets them.
ParticleEmitterConfig still(int maxParticles, float lifespan, float rate) {
    // The emission rate is set outright here. Loaded files are different: there the tests expect
    // it to be maxParticles divided by the lifespan.
    ParticleEmitterConfig config;
    config.maxParticles = maxParticles;
    config.particleLifespan = lifespan;
    config.emissionRate = rate;
    return config;
}

// Gives each test a reset Director, a known random sequence and the real particle files on the
// search path. Tests that need other files write them to the scratch directory or replace the
// search path.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetInstance();
        // Emitters draw from this shared generator, so without a fixed seed the particles would
        // depend on which tests ran before.
        engine::Random::shared().seed(20240611);
        engine::FileUtils::getInstance()->setSearchPaths({realParticles()});
    }
    void TearDown() override {
        restest::resetResources();
        Director::resetInstance();
    }

    // Loads through the path that write() returns, so the plist is found without the scratch
    // directory being on the search path. The result is null when the file cannot be used.
    ParticleSystem* fromXml(const std::string& name, const std::string& xml) {
        return ParticleSystem::create(scratch_.write(name, xml));
    }

    restest::ScratchDir scratch_;
};

// --- loading ----------------------------------------------------------------

TEST_F(ParticleSystemTest, RealFilesLoadWithTheSettingsTheyHold) {
    const struct {
        const char* file;
        int maxParticles;
        EmitterType type;
        float lifespan;
        float duration;
        engine::BlendFunc blend;
        Vec2 source;
        TextureSource texture;
        const char* missingTexture;  // reported when its embedded picture is unusable
    } cases[] = {
        {"Galaxy.plist",
         934,
         EmitterType::Gravity,
         4.0f,
         -1.0f,
         {770, 1},
         {169.91f, 228.71f},
         TextureSource::Embedded,
         nullptr},
        // Both embed TIFF, which we do not decode.
        {"SpookyPeas.plist",
         1000,
         EmitterType::Radius,
         2.0f,
         -1.0f,
         {770, 771},
         {160, 222},
         TextureSource::None,
         "PeasTexture.png"},
        {"ex.plist",
         343,
         EmitterType::Gravity,
         0.6525621f,
         0.5f,
         {1, 772},
         {0, 0},
         TextureSource::None,
         "Untitled 1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Both captures live for one case only, so the counts checked below start from zero for
        // each file.
        restest::LogCapture logs;
        restest::MissingCapture missing;
        ParticleSystem* system = ParticleSystem::create(c.file);
        ASSERT_NE(system, nullptr);
        const ParticleEmitterConfig& config = system->getEmitterConfig();
        EXPECT_EQ(system->getTotalParticles(), c.maxParticles);
        EXPECT_EQ(config.emitterType, c.type);
        EXPECT_FLOAT_EQ(config.particleLifespan, c.lifespan);
        EXPECT_FLOAT_EQ(system->getDuration(), c.duration);
        // The rate is derived and not read from the file: 1000 particles living 2 seconds, for
        // example, give 500 a second, just enough to keep the emitter full.
        EXPECT_FLOAT_EQ(system->getEmissionRate(), static_cast<float>(c.maxParticles) / c.lifespan);
        EXPECT_EQ(system->getBlendFunc(), c.blend);
        EXPECT_TRUE(system->getPosition().fuzzyEquals(c.source, 1e-3f));
        EXPECT_EQ(system->getTextureSource(), c.texture);
        EXPECT_TRUE(system->isActive());
        if (c.missingTexture == nullptr) {
            EXPECT_NE(system->getTexture(), nullptr);
            EXPECT_TRUE(logs.lines.empty());
            EXPECT_TRUE(missing.reports.empty());
        } else {
            // A picture that cannot be decoded costs the texture and not the emitter: the settings
            // above still have to be right, with one log line and one report that names the
            // texture file.
            EXPECT_EQ(system->getTexture(), nullptr);
            ASSERT_EQ(logs.lines.size(), 1u);
            EXPECT_NE(logs.lines[0].find("TIFF"), std::string::npos) << logs.lines[0];
            ASSERT_EQ(missing.reports.size(), 1u);
            EXPECT_EQ(missing.reports[0].second, c.missingTexture);
        }
    }

    // Settings that only some files carry.
    const ParticleEmitterConfig& galaxy = ParticleSystem::create("Galaxy.plist")->getEmitterConfig();
    // These values differ from file to file and from zero, so a key that was skipped or mapped to
    // the wrong field would show up here.
    EXPECT_FLOAT_EQ(galaxy.radialAcceleration, -20.0f);
    EXPECT_FLOAT_EQ(galaxy.tangentialAcceleration, 50.0f);
    EXPECT_FLOAT_EQ(galaxy.startColor.b, 0.76f);
    EXPECT_FLOAT_EQ(galaxy.finishParticleSize, 37.0f);
    const ParticleEmitterConfig& peas = ParticleSystem::create("SpookyPeas.plist")->getEmitterConfig();
    EXPECT_FLOAT_EQ(peas.maxRadius, 192.63f);
    EXPECT_FLOAT_EQ(peas.rotatePerSecondVariance, 73.42f);
    EXPECT_EQ(peas.sourcePositionVariance, Vec2(7, 7));
}

TEST_F(ParticleSystemTest, EmbeddedPictureDecodesToItsSize) {
    ParticleSystem* system = ParticleSystem::create("Galaxy.plist");
    ASSERT_NE(system, nullptr);
    engine::Texture2D* texture = system->getTexture();
    ASSERT_NE(texture, nullptr);
    // The encoding shows that the texture kept the PNG it was made from, and the image size that
    // the picture really decodes.
    EXPECT_EQ(texture->getEncoding(), engine::Texture2D::Encoding::Png);
    const engine::Image* image = texture->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 32);
    EXPECT_EQ(image->getHeight(), 32);
}

TEST_F(ParticleSystemTest, EmbeddedPictureMayBeGzippedZlibbedOrBare) {
    const std::vector<std::uint8_t> png = pngOfSize(6, 3);
    const struct {
        const char* name;
        std::vector<std::uint8_t> payload;
    } cases[] = {
        {"gzip", restest::gzip(png)},
        {"zlib", restest::zlibCompress(png)},
        {"bare", png},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restest::LogCapture logs;
        // The named file does not exist, so the emitter has to fall back on the embedded data. The
        // empty log checked below shows that a name without a file is no complaint as long as that
        // data works.
        ParticleSystem* system =
            fromXml(std::string(c.name) + ".plist",
                    emitterPlist({{"textureFileName", "<string>absent.png</string>"},
                                  {"textureImageData", "<string>" + base64(c.payload) + "</string>"}}));
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTextureSource(), TextureSource::Embedded);
        // The picture is 6 x 3 and not square, so swapped width and height would be noticed.
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 6);
        EXPECT_EQ(system->getTexture()->getPixelsHigh(), 3);
        EXPECT_TRUE(logs.lines.empty());
    }
}

TEST_F(ParticleSystemTest, TextureFileIsFoundBesideThePlistBeforeTheSearchPath) {
    restest::ScratchDir elsewhere;
    // Each candidate picture has its own width, so the width of the loaded texture tells where it
    // came from: 4 beside the plist, 8 or 5 on the search path, 1 embedded.
    scratch_.write("dot.png", pngOfSize(4, 2));
    elsewhere.write("dot.png", pngOfSize(8, 8));
    elsewhere.write("ring.png", pngOfSize(5, 5));
    engine::FileUtils::getInstance()->setSearchPaths({elsewhere.path()});
    // An embedded picture is only the fallback.
    const std::string embedded = "<string>" + base64(pngOfSize(1, 1)) + "</string>";

    ParticleSystem* beside = fromXml("a.plist", emitterPlist({{"textureFileName", "<string>dot.png</string>"},
                                                              {"textureImageData", embedded}}));
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(beside->getTexture(), nullptr);
    EXPECT_EQ(beside->getTextureSource(), TextureSource::File);
    EXPECT_EQ(beside->getTexture()->getPixelsWide(), 4);

    ParticleSystem* searched =
        fromXml("b.plist", emitterPlist({{"textureFileName", "<string>ring.png</string>"}}));
    ASSERT_NE(searched, nullptr);
    ASSERT_NE(searched->getTexture(), nullptr);
    EXPECT_EQ(searched->getTexture()->getPixelsWide(), 5);
    // Compares pointers: the emitter must use the texture the cache holds under that name and not
    // load a second copy.
    EXPECT_EQ(searched->getTexture(), engine::TextureCache::getInstance()->addImage("ring.png"));
}

TEST_F(ParticleSystemTest, MissingOrUnreadableFileGivesNoSystemAndOneLine) {
    const struct {
        const char* name;
        // Only a file that is not there counts as a missing resource. One that exists but is no
        // plist, or whose top level is not a dictionary, gets the log line alone.
        const char* content;  // nullptr: no file at all
        bool reported;
    } cases[] = {
        {"particles.plist", nullptr, true},
        {"garbage.plist", "\x01\x02 this is no plist <<", false},
        {"array.plist", "<plist version=\"1.0\"><array><real>1</real></array></plist>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restest::LogCapture logs;
        restest::MissingCapture missing;
        // The absent file is asked for by its bare name and so goes through the search path; the
        // others are written out and opened by the path they were written to.
        const std::string name = c.content == nullptr ? c.name : scratch_.write(c.name, c.content);
        EXPECT_EQ(ParticleSystem::create(name), nullptr);
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(c.name), std::string::npos) << logs.lines[0];
        EXPECT_EQ(missing.reports.size(), c.reported ? 1u : 0u);
    }
}

TEST_F(ParticleSystemTest, UnusableEmbeddedPictureGivesNoTextureAndOneLine) {
    std::vector<std::uint8_t> cutGzip = restest::gzip(pngOfSize(16, 16));
    // The first half still begins like a gzip stream, so it is recognised as one and has to fail
    // while being unpacked.
    cutGzip.resize(cutGzip.size() / 2);
    std::vector<std::uint8_t> junkGzip = {0x1f, 0x8b, 8,    0,    0,    0, 0, 0, 0,
                                          3,    0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4};
    const struct {
        const char* name;
        std::string data;
        // Text that must appear in the single log line, so that each kind of damage is told apart
        // from the others.
        const char* says;
    } cases[] = {
        {"base64", "@@@@ not base64 !!", "base64"},
        {"junk gzip", base64(junkGzip), "gzip"},
        {"cut gzip", base64(cutGzip), "gzip"},
        {"not a picture", base64({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}),
         "neither PNG nor TIFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restest::LogCapture logs;
        restest::MissingCapture missing;
        ParticleSystem* system =
            fromXml("bad.plist", emitterPlist({{"textureFileName", "<string>gone.png</string>"},
                                               {"textureImageData", "<string>" + c.data + "</string>"}}));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTextureSource(), TextureSource::None);
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(c.says), std::string::npos) << logs.lines[0];
        // The line also has to name the texture, so that whoever reads the log knows which picture
        // to replace.
        EXPECT_NE(logs.lines[0].find("gone.png"), std::string::npos) << logs.lines[0];
        ASSERT_EQ(missing.reports.size(), 1u);
        EXPECT_EQ(missing.reports[0].second, "gone.png");
        // It still runs, untextured.
        step(system, 10);
        // Losing the picture must not stop emission, so particles appear as usual.
        EXPECT_GT(system->getParticleCount(), 0u);
    }
}

// A particle file of a few hundred kilobytes whose embedded picture claims
// 64 x 64 pixels and inflates to 128 MB: refused by that claim, without the
// process ever holding what the bomb inflates to.
TEST_F(ParticleSystemTest, AnEmbeddedPictureBombIsRefusedByItsOwnHeaderWithoutInflating) {
    constexpr std::size_t kZeros = std::size_t{128} * 1024 * 1024;
    // Both wrappers are tried, since the size claim has to be read from the start of the unpacked
    // data in either case.
    for (bool gzipWrapper : {true, false}) {
        SCOPED_TRACE(gzipWrapper ? "gzip" : "zlib");
        const std::string file = emitterPlist(
            {{"textureImageData",
              "<string>" + base64(restest::deflateBomb(restest::pngHeader(64, 64), kZeros, gzipWrapper)) +
                  "</string>"}});
        // Deflate shrinks zeros by roughly a thousand to one, so 128 MB comes to about 130 KB and
        // base64 adds a third. The bound makes sure that the file itself is small and the danger
        // lies only in unpacking it.
        ASSERT_LT(file.size(), 300u * 1024);
        restest::LogCapture logs;
        // Taken after the file is built, so the cost of building it is not counted against the
        // limit below, which is 128 / 8 = 16 MB.
        const std::size_t peakBefore = restest::peakResidentBytes();
        ParticleSystem* system = fromXml("bomb.plist", file);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTexture(), nullptr);
        EXPECT_LT(restest::peakResidentBytes() - peakBefore, kZeros / 8);
        ASSERT_EQ(logs.lines.size(), 1u);
        // The size in the message is the one the picture's header claims, which shows that the
        // header was read before the picture was refused.
        EXPECT_NE(logs.lines[0].find("64x64 PNG"), std::string::npos) << logs.lines[0];
    }
}

TEST_F(ParticleSystemTest, MissingKeysTakeDefaultsAndAbsurdNumbersAreClamped) {
    {
        restest::LogCapture logs;
        // A dictionary without any keys is still a valid file: it gives an emitter made of
        // defaults that runs without end, as the negative duration says.
        ParticleSystem* system = fromXml("empty.plist", emitterPlist({}));
        ASSERT_NE(system, nullptr);
        const ParticleEmitterConfig& config = system->getEmitterConfig();
        EXPECT_EQ(config.maxParticles, ParticleEmitterConfig{}.maxParticles);
        EXPECT_EQ(config.emitterType, EmitterType::Gravity);
        EXPECT_LT(system->getDuration(), 0.0f);
        EXPECT_FLOAT_EQ(config.finishParticleSize, ParticleEmitterConfig::SIZE_SAME_AS_START);
        EXPECT_EQ(system->getTexture(), nullptr);
        EXPECT_EQ(logs.lines.size(), 1u);  // no texture named
    }

    // One bad value per case: too large, negative, not a number, text in place of a number, or an
    // unknown enum value. Each has to be mentioned in the log under its key while the emitter is
    // still created.
    const struct {
        const char* key;
        const char* value;
        const char* says;
    } cases[] = {
        {"maxParticles", "<real>1000000000</real>", "maxParticles"},
        {"maxParticles", "<integer>-5</integer>", "maxParticles"},
        {"particleLifespan", "<real>-3</real>", "particleLifespan"},
        {"speed", "<string>very fast</string>", "speed"},
        {"speed", "<real>1e300</real>", "speed"},
        {"angle", "<real>nan</real>", "angle"},
        {"startParticleSize", "<real>-8</real>", "startParticleSize"},
        {"emitterType", "<integer>7</integer>", "emitterType"},
        {"blendFuncSource", "<integer>12345</integer>", "blendFuncSource"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        restest::LogCapture logs;
        // The embedded 1 x 1 picture keeps the line about an absent texture out of the log, so
        // what is logged comes from the bad value.
        ParticleSystem* system =
            fromXml("absurd.plist",
                    emitterPlist({{c.key, c.value},
                                  {"textureImageData", "<string>" + base64(pngOfSize(1, 1)) + "</string>"}}));
        ASSERT_NE(system, nullptr);
        ASSERT_FALSE(logs.lines.empty());
        // Searches all lines and does not ask for exactly one, so a value that leads to further
        // messages still passes.
        EXPECT_TRUE(mentions(logs.lines, c.says)) << logs.lines[0];
        const ParticleEmitterConfig& config = system->getEmitterConfig();
        // The same limits are checked in every case, not just for the key that was broken, so a
        // bad value cannot spill over into another setting unnoticed.
        EXPECT_GE(config.maxParticles, 0);
        EXPECT_LE(config.maxParticles, ParticleEmitterConfig::MAX_PARTICLES);
        EXPECT_GE(config.particleLifespan, 0.0f);
        EXPECT_TRUE(std::isfinite(config.speed) &&
                    std::fabs(config.speed) <= ParticleEmitterConfig::MAX_MAGNITUDE);
        EXPECT_TRUE(std::isfinite(config.angle));
        EXPECT_GE(config.startParticleSize, 0.0f);
        // The rate is a quotient with the lifespan below the line, so a lifespan of zero must not
        // turn it into infinity.
        EXPECT_TRUE(std::isfinite(system->getEmissionRate()));
        // Whatever was clamped, a second of simulation stays finite.
        step(system, 60);
        for (const auto& particle : system->getParticles()) {
            ASSERT_TRUE(std::isfinite(particle.position.x) && std::isfinite(particle.position.y));
        }
    }
    // The limit also holds for emitters made in code, which do not pass through the plist reader.
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(50000)->getTotalParticles(),
              ParticleEmitterConfig::MAX_PARTICLES);
}

// --- emission and life --------------------------------------------------------

TEST_F(ParticleSystemTest, EmitsAtTheRateUntilFull) {
    // At 20 a second, one second gives 20 particles and three give 60; six would give 120 but the
    // limit is 100. The life of 10 seconds is longer than the whole test, so none die meanwhile.
    // The tolerance of 1 allows for a birth falling just before or after a frame.
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(100);
    system->setEmitterConfig(still(100, 10.0f, 20.0f));
    step(system, 60);
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 20.0, 1.0);
    step(system, 120);
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 60.0, 1.0);
    step(system, 180);
    EXPECT_EQ(system->getParticleCount(), 100u);  // capped at the maximum
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifespan) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(10);
    // 1/8 s steps add up exactly: a half-second life ends on the fourth step.
    system->setEmitterConfig(still(10, 0.5f, 1000.0f));
    // At 1000 a second this one step is due 125 particles, so all 10 places fill at once and the
    // particles share the same age.
    step(system, 1, 0.125f);
    ASSERT_EQ(system->getParticleCount(), 10u);
    // Without this, the high rate would fill each place again as soon as a particle died, and the
    // count would never reach zero.
    system->stopSystem();
    step(system, 2, 0.125f);
    EXPECT_EQ(system->getParticleCount(), 10u);
    // The step in which a particle is born counts towards its life, so this is 4 * 0.125 = 0.5
    // seconds.
    step(system, 1, 0.125f);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndResetStartsAfresh) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(200);
    system->setEmitterConfig(still(200, 1.0f, 60.0f));
    // At 60 a second and a life of one second the count settles at 60, well below the limit of
    // 200, so the rate sets it and not the cap.
    step(system, 90);
    const std::size_t running = system->getParticleCount();
    EXPECT_NEAR(static_cast<double>(running), 60.0, 2.0);  // births and deaths balance

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    step(system, 1);
    // Stopping does not remove living particles; they run out one by one, and a single frame
    // already shows fewer.
    EXPECT_LT(system->getParticleCount(), running);
    step(system, 60);
    EXPECT_EQ(system->getParticleCount(), 0u);
    step(system, 60);
    EXPECT_EQ(system->getParticleCount(), 0u);  // stays stopped

    // A reset makes the emitter active again and sets its clock to zero. The second reset below is
    // done with particles alive and has to remove them at once.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.0f);
    step(system, 30);
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 30.0, 1.0);
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, FiniteDurationStopsByItself) {
    ParticleSystem* system = ParticleSystem::create("ex.plist");  // 0.5 s of emission
    ASSERT_NE(system, nullptr);
    // 29 frames are 0.483 seconds, just short of the 0.5, and two more make 0.517. The margin on
    // both sides keeps float rounding from deciding the result.
    step(system, 29);
    EXPECT_TRUE(system->isActive());
    const std::size_t emitted = system->getParticleCount();
    EXPECT_GT(emitted, 0u);
    step(system, 2);
    EXPECT_FALSE(system->isActive());
    step(system, 40);  // past the 0.65 s lifespan
    EXPECT_EQ(system->getParticleCount(), 0u);

    // A negative duration means no end. The reset is needed because the emitter has already
    // stopped itself.
    system->setDuration(-1.0f);
    system->resetSystem();
    step(system, 120);
    EXPECT_TRUE(system->isActive());
}

// --- motion -------------------------------------------------------------------

TEST_F(ParticleSystemTest, MovingTheEmitterLeavesATrailInWorldSpace) {
    Director::getInstance()->runWithScene(engine::Scene::create());
    engine::Node* holder = engine::Node::create();
    holder->setPosition(10, 20);
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(100);
    system->setEmitterConfig(still(100, 10.0f, 60.0f));
    // The holder's own offset of (10, 20) makes world and local positions differ, so a particle
    // stored in the wrong space would not be found below.
    holder->addChild(system);
    Director::getInstance()->getRunningScene()->addChild(holder);

    system->setPosition(100, 100);
    // At 60 a second each frame gives one particle, so ten are born at (110, 120) and the next ten
    // at (310, 70). They have no speed and stay where they were born.
    step(system, 10);
    system->setPosition(300, 50);
    EXPECT_EQ(system->getEmitterWorldPosition(), Vec2(310, 70));
    step(system, 10);

    ASSERT_EQ(system->getParticleCount(), 20u);
    int nearFirst = 0;
    int nearSecond = 0;
    for (const auto& particle : system->getParticles()) {
        nearFirst += particle.position.fuzzyEquals(Vec2(110, 120), 1e-3f) ? 1 : 0;
        nearSecond += particle.position.fuzzyEquals(Vec2(310, 70), 1e-3f) ? 1 : 0;
    }
    EXPECT_EQ(nearFirst, 10);
    EXPECT_EQ(nearSecond, 10);
    // In the emitter's own space the old particles are now behind it.
    EXPECT_TRUE(system->convertToNodeSpace(Vec2(110, 120)).fuzzyEquals(Vec2(-200, 50), 1e-3f));
}

TEST_F(ParticleSystemTest, GravityAndRadiusModesMoveAndEachParticleChangesOverItsLife) {
    // A rate of 1000 with room for one particle means it is born in the first frame, so after 60
    // frames it is one second old and halfway through its life.
    ParticleEmitterConfig falling = still(1, 2.0f, 1000.0f);
    falling.gravity = Vec2(0, -100);
    falling.speed = 30.0f;
    falling.angle = 0.0f;  // along +x
    falling.startParticleSize = 10.0f;
    falling.finishParticleSize = 30.0f;
    falling.startColor = {1, 0, 0, 1};
    falling.finishColor = {0, 0, 1, 0};
    falling.rotationEnd = 180.0f;

    ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
    system->setEmitterConfig(falling);
    step(system, 60);  // one second of a two-second life
    ASSERT_EQ(system->getParticleCount(), 1u);
    const ParticleSystem::Particle& p = system->getParticles()[0];
    EXPECT_NEAR(p.position.x, 30.0f, 0.1f);
    // The exact value is -50. Adding up 60 steps gives about -49.2 or -50.8, depending on whether
    // position or velocity moves first, so the tolerance covers either.
    EXPECT_NEAR(p.position.y, -50.0f, 1.5f);  // half g t squared, stepped
    EXPECT_NEAR(p.velocity.y, -100.0f, 0.01f);
    // Halfway between start and finish: size 10 to 30 gives 20, rotation ends at 180 and gives 90,
    // and red fades into blue with every changing channel at 0.5.
    EXPECT_NEAR(p.size, 20.0f, 0.01f);
    EXPECT_NEAR(p.rotation, 90.0f, 0.01f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);

    ParticleEmitterConfig circling = still(1, 2.0f, 1000.0f);
    circling.emitterType = EmitterType::Radius;
    circling.maxRadius = 100.0f;  // start radius
    circling.minRadius = 0.0f;    // end radius
    circling.rotatePerSecond = 90.0f;
    circling.angle = 0.0f;
    ParticleSystem* spiral = ParticleSystem::createWithTotalParticles(1);
    spiral->setPosition(200, 200);
    spiral->setEmitterConfig(circling);
    step(spiral, 60);
    ASSERT_EQ(spiral->getParticleCount(), 1u);
    // Subtracts the emitter's position, as particles are kept in world space. The radius has
    // shrunk from 100 to 50 and 90 degrees a second have made a quarter turn, which puts the
    // particle at (0, 50).
    const Vec2 offset = spiral->getParticles()[0].position - Vec2(200, 200);
    EXPECT_NEAR(offset.length(), 50.0f, 0.5f);
    EXPECT_TRUE(offset.fuzzyEquals(Vec2(0, 50), 0.5f)) << offset.x << "," << offset.y;

    // Radial acceleration pushes away from the birth point, tangential turns.
    ParticleEmitterConfig pushed = still(1, 2.0f, 1000.0f);
    // The small starting speed moves the particle off its birth point; exactly on it there would
    // be no outward direction to push in.
    pushed.speed = 10.0f;
    pushed.angle = 0.0f;
    pushed.radialAcceleration = 100.0f;
    pushed.tangentialAcceleration = 20.0f;
    ParticleSystem* push = ParticleSystem::createWithTotalParticles(1);
    push->setEmitterConfig(pushed);
    step(push, 60);
    const ParticleSystem::Particle& q = push->getParticles()[0];
    // One second at 100 along x on top of the starting 10 gives about 110. The bound is lower
    // because the sideways push bends the path and takes a little from x.
    EXPECT_GT(q.velocity.x, 100.0f);
    EXPECT_GT(q.velocity.y, 5.0f);
}

TEST_F(ParticleSystemTest, TheSameSeedRepeatsTheSameParticles) {
    // Seeds before the emitter is created, so each run draws the same numbers from the start. The
    // lambda returns the particles by value, so the list stays valid after later runs.
    auto run = [](long seed) {
        engine::Random::shared().seed(seed);
        ParticleSystem* system = ParticleSystem::create("Galaxy.plist");
        step(system, 90);
        return system->getParticles();
    };
    const auto first = run(7);
    const auto again = run(7);
    const auto other = run(8);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    // A different seed may change the number of particles or only where they are, and either is
    // enough. The index check in the loop covers a shorter second list.
    bool differs = first.size() != other.size();
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared without a tolerance: the same seed and the same steps have to give the same
        // floats to the last bit.
        EXPECT_EQ(first[i].position, again[i].position);
        EXPECT_EQ(first[i].size, again[i].size);
        EXPECT_EQ(first[i].color, again[i].color);
        differs = differs || (i < other.size() && first[i].position != other[i].position);
    }
    EXPECT_TRUE(differs);
}

// --- in the running scene -----------------------------------------------------

TEST_F(ParticleSystemTest, RunsOnlyInTheRunningSceneAndCanRemoveItselfWhenDone) {
    Director* director = Director::getInstance();
    director->runWithScene(engine::Scene::create());
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(10);
    system->setEmitterConfig(still(10, 0.25f, 40.0f));
    system->setDuration(0.5f);
    // The emitter takes itself out of the scene, which drops the scene's hold; this one keeps it
    // alive for the checks that follow.
    system->retain();

    director->stepFrame(FRAME);
    EXPECT_EQ(system->getParticleCount(), 0u);  // not in the scene yet

    director->getRunningScene()->addChild(system);
    system->setAutoRemoveOnFinish(true);
    // 15 frames are 0.25 seconds, half of the emission time, so particles must be alive.
    for (int i = 0; i < 15; ++i) {
        director->stepFrame(FRAME);
    }
    EXPECT_GT(system->getParticleCount(), 0u);
    // Emission ends at 0.5 seconds and the last particle dies 0.25 later, about 45 frames in all.
    // The limit of 60 further frames leaves room to spare and ends the loop if the emitter never
    // removes itself.
    for (int i = 0; i < 60 && system->getParent() != nullptr; ++i) {
        director->stepFrame(FRAME);
    }
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    // Removal is expected only once the emitter has stopped and its last particle is gone, so all
    // three are checked together.
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getChildrenCount(), 0u);
    system->release();
}

}  // namespace
