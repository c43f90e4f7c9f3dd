/*
 * Turns an emitter dictionary into a scene node that spawns, moves and draws short-lived sprites.
 * The settings are sanitised before use and the texture is taken from a file or, failing that,
 * from base64 text in the dictionary. Each update first emits, then ages and moves the particles,
 * newborns included, and swaps the dead out of one vector that draw reads to build quads.
 * Randomness is spent at birth: rates of change are fixed then, so later steps are plain
 * integration. Configuration has to precede texture loading, because the texture's file name is
 * read from the stored settings.
 */
#include "engine/core/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <utility>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/RenderQueue.h"
#include "engine/res/CompressedData.h"
#include "engine/res/FileUtils.h"
#include "engine/res/MissingResources.h"
#include "engine/res/PlistParser.h"
#include "engine/res/PlistValue.h"
#include "engine/res/PngDecoder.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"

#include <zlib.h>

namespace engine {

namespace {

// Embedded pictures are particle sprites of a few kilobytes; a stream that
// inflates past this is damaged or hostile.
constexpr std::size_t kMaxEmbeddedPicture = std::size_t{16} * 1024 * 1024;

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// Each call takes one number from the shared generator, so adding or dropping a call shifts every
// later draw of a seeded run. A draw of 0.25 gives -0.5.
float randomMinus1To1() { return static_cast<float>(Random::shared().nextDouble() * 2.0 - 1.0); }

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

Color4F randomColor(const Color4F& base, const Color4F& variance) {
    // Channel order fixed so that a seeded run draws the same colours.
    float r = clamp01(base.r + variance.r * randomMinus1To1());
    float g = clamp01(base.g + variance.g * randomMinus1To1());
    float b = clamp01(base.b + variance.b * randomMinus1To1());
    float a = clamp01(base.a + variance.a * randomMinus1To1());
    return Color4F{r, g, b, a};
}

// Tests the two-byte zlib header: the low four bits of the first byte give the method, and both
// bytes read as one big-endian number must divide by 31. 0x78 0x9C passes, as 0x789C is 30876 = 31
// * 996. PNG (0x89) and TIFF ('M' or 'I') fail on the low four bits, so raw pictures are not
// mistaken for a stream.
bool isZlib(const std::vector<std::uint8_t>& data) {
    return data.size() >= 2 && (data[0] & 0x0F) == Z_DEFLATED && ((data[0] << 8) | data[1]) % 31 == 0;
}

// Accepts both TIFF byte orders: "MM" stores the marker 42 high byte first, "II" low byte first.
bool isTiff(const std::vector<std::uint8_t>& data) {
    return data.size() >= 4 && ((data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42) ||
                                (data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0));
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

// Gives back the reference that setTexture took.
ParticleSystem::~ParticleSystem() {
    if (texture_ != nullptr) {
        texture_->release();
    }
}

// The path as given is used for messages, the resolved one for opening the plist and finding its
// neighbours.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        log("ParticleSystem::create: '%s' not found; no particle system", plistFile.c_str());
        MissingResources::report(MissingResources::Kind::File, plistFile);
        return nullptr;
    }
    const PlistValue root = PlistParser::parseFile(fullPath);
    if (root.isNull()) {
        return nullptr;  // the parser named the file and the fault
    }
    if (!root.isDictionary()) {
        log("ParticleSystem::create: '%s' holds no emitter dictionary; no particle system",
            plistFile.c_str());
        return nullptr;
    }
    auto* system = new ParticleSystem();
    if (!system->initWithDictionary(root, plistFile, fullPath)) {
        // The destructor is protected, so a half-built system is given up through its reference
        // count, not by delete.
        system->release();
        return nullptr;
    }
    // The creation reference goes to the autorelease pool; a caller who wants to keep the system
    // must retain it or add it to a parent.
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* system = new ParticleSystem();
    if (!system->init()) {
        system->release();
        return nullptr;
    }
    ParticleEmitterConfig config;
    config.maxParticles = count;
    config.sanitize("createWithTotalParticles");
    // Computed after sanitize so that it follows the clamped count: 50 gives 50 / 1 = 50 a second,
    // while 20000 becomes 10000 first. The default lifespan of 1 second keeps the divisor above
    // zero.
    config.emissionRate = static_cast<float>(config.maxParticles) / config.particleLifespan;
    system->setEmitterConfig(config);
    system->autorelease();
    return system;
}

bool ParticleSystem::init() {
    if (!Node::init()) {
        return false;
    }
    // Runs only while the node is in the running scene: the scheduler holds
    // the update paused until then.
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithDictionary(const PlistValue& dictionary, const std::string& name,
                                        const std::string& fullPath) {
    if (!init()) {
        return false;
    }
    // Set before setEmitterConfig, which uses it to name the file in its log lines.
    sourceFile_ = fullPath;
    setEmitterConfig(ParticleEmitterConfig::fromDictionary(dictionary, name));
    Vec2 start = config_.sourcePosition;
    if (config_.yCoordFlipped < 0) {
        // Turns a y measured from the top into one measured from the bottom: in a window 320 high,
        // 100 becomes 220. This is done once at load, so a later change of window size does not
        // move the node.
        start.y = Director::getInstance()->getWinSize().height - start.y;
    }
    setPosition(start);
    loadTexture(dictionary, name, fullPath);
    return true;
}

// Tries the named file first, then the embedded picture, and returns at the first that loads.
// Everything below the two attempts only words the failure; the system stays usable without a
// texture.
void ParticleSystem::loadTexture(const PlistValue& dictionary, const std::string& name,
                                 const std::string& fullPath) {
    const std::string& fileName = config_.textureFileName;
    FileUtils* files = FileUtils::getInstance();
    bool fileFound = false;
    if (!fileName.empty()) {
        // The plist's own folder wins over the search paths, so two effects in different folders
        // can each have a picture of the same name.
        const std::string beside =
            (std::filesystem::path(fullPath).parent_path() / fileName).lexically_normal().string();
        const std::string found = files->isFileExist(beside) ? beside : files->fullPathForFilename(fileName);
        // Kept apart from whether the picture loaded: a file that exists but cannot be read must
        // not be logged or reported as missing.
        fileFound = !found.empty();
        if (fileFound) {
            if (Texture2D* texture = TextureCache::getInstance()->addImage(found)) {
                setTexture(texture);
                // Has to follow setTexture, which marks any non-null texture as Assigned.
                textureSource_ = TextureSource::File;
                return;
            }
            // The cache said why; the embedded picture may still serve.
        }
    }

    const std::string& embedded = dictionary["textureImageData"].asString();
    std::string problem;
    if (!embedded.empty()) {
        const std::string textureName = name + "#textureImageData";
        if (Texture2D* texture = decodeEmbeddedTexture(embedded, textureName, problem)) {
            setTexture(texture);
            textureSource_ = TextureSource::Embedded;
            return;
        }
    }

    if (fileName.empty() && embedded.empty()) {
        log("ParticleSystem: '%s' names no texture and embeds none; particles drawn untextured",
            name.c_str());
    } else if (embedded.empty()) {
        // With the file found, the failure lay in the cache, which has already logged it, so
        // nothing is added here.
        if (!fileFound) {
            log("ParticleSystem: '%s': texture '%s' not found and none embedded; particles drawn untextured",
                name.c_str(), fileName.c_str());
        }
    } else if (fileName.empty() || fileFound) {
        log("ParticleSystem: '%s': the embedded texture %s; particles drawn untextured", name.c_str(),
            problem.c_str());
    } else {
        log("ParticleSystem: '%s': the embedded texture %s, and '%s' is not found; particles drawn untextured",
            name.c_str(), problem.c_str(), fileName.c_str());
    }
    // Reached only when no texture was loaded; a working embedded picture returns earlier and
    // leaves the absent file unreported.
    if (!fileName.empty() && !fileFound) {
        MissingResources::report(MissingResources::Kind::File, fileName);
    }
}

// Peels the layers in order: base64, then an optional gzip or zlib wrapper, then the picture
// format. The format tests must run on the unpacked bytes. On each failure `problem` gets a phrase
// that completes the caller's "the embedded texture ..." sentence.
Texture2D* ParticleSystem::decodeEmbeddedTexture(const std::string& base64, const std::string& textureName,
                                                 std::string& problem) {
    std::optional<std::vector<std::uint8_t>> decoded = PlistParser::decodeBase64(base64);
    if (!decoded || decoded->empty()) {
        problem = "is not valid base64";
        return nullptr;
    }
    std::vector<std::uint8_t> picture;
    std::string error;
    if (CompressedData::isGzip(decoded->data(), decoded->size())) {
        if (!CompressedData::inflateGzip(decoded->data(), decoded->size(), picture, error)) {
            problem = "cannot be un-gzipped (" + error + ")";
            return nullptr;
        }
    } else if (isZlib(*decoded)) {
        if (!CompressedData::inflateZlib(decoded->data(), decoded->size(), picture, error,
                                         kMaxEmbeddedPicture)) {
            problem = "cannot be inflated (" + error + ")";
            return nullptr;
        }
    } else {
        // Particle Designer also embeds the picture as it is.
        picture = std::move(*decoded);
    }

    if (isTiff(picture)) {
        problem = "is TIFF, which is not supported (embed PNG)";
        return nullptr;
    }
    if (!PngDecoder::isPng(picture.data(), picture.size())) {
        problem = "is neither PNG nor TIFF";
        return nullptr;
    }
    int width = 0;
    int height = 0;
    // The size itself is not used; reading it catches a damaged header before the bytes are handed
    // over, and gives a more exact message than a refused texture would.
    if (!PngDecoder::readSize(picture.data(), picture.size(), width, height, error)) {
        problem = "is a damaged PNG (" + error + ")";
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithData(std::move(picture), textureName);
    if (texture == nullptr) {
        problem = "was refused as a texture";
    }
    return texture;
}

// --- settings ---------------------------------------------------------------

void ParticleSystem::setEmitterConfig(const ParticleEmitterConfig& config) {
    config_ = config;
    config_.sanitize(sourceFile_.empty() ? "ParticleSystem" : sourceFile_);
    const auto capacity = static_cast<std::size_t>(config_.maxParticles);
    if (particles_.size() > capacity) {
        particles_.resize(capacity);
    }
    // Room for the full count is taken here, so emitting up to the maximum does not reallocate in
    // mid-frame.
    particles_.reserve(capacity);
}

// Handles NaN and negatives itself instead of calling sanitize. The new limit is compared with the
// time since the last reset, so one already passed stops emission at the next update, and a
// stopped system is not restarted.
void ParticleSystem::setDuration(float seconds) {
    if (std::isnan(seconds)) {
        log("ParticleSystem::setDuration: the duration is not a number; the system emits for ever");
        seconds = ParticleEmitterConfig::DURATION_FOREVER;
    }
    config_.duration = seconds < 0.0f ? ParticleEmitterConfig::DURATION_FOREVER : seconds;
}

void ParticleSystem::setEmissionRate(float perSecond) {
    config_.emissionRate = perSecond;
    // The whole configuration is checked again, not just the rate, so the stored settings stay in
    // range whatever was passed.
    config_.sanitize(sourceFile_.empty() ? "ParticleSystem" : sourceFile_);
}

void ParticleSystem::setTexture(Texture2D* texture) {
    // The new texture is retained before the old one is released; in the other order, setting the
    // same texture again could destroy it.
    if (texture != nullptr) {
        texture->retain();
    }
    if (texture_ != nullptr) {
        texture_->release();
    }
    texture_ = texture;
    textureSource_ = texture != nullptr ? TextureSource::Assigned : TextureSource::None;
}

// --- running ----------------------------------------------------------------

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    // Drops the fraction of a particle still owed, so a later run does not begin with it.
    emitCounter_ = 0.0;
}

// A node's position is relative to its parent, so it is the parent that converts it; without a
// parent it already counts as world space.
Vec2 ParticleSystem::getEmitterWorldPosition() const {
    const Node* parent = getParent();
    return parent != nullptr ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0.0f)) {
        return;  // negative, zero or NaN: no time passed
    }
    if (active_) {
        const auto capacity = static_cast<std::size_t>(config_.maxParticles);
        if (config_.emissionRate > 0.0f && particles_.size() < capacity) {
            // The counter carries fractions between frames. At 100 a second and steps of 0.016 it
            // reaches 1.6, emits one and keeps 0.6; the next step makes 2.2, emits two and keeps
            // 0.2. Truncating each frame would lose those remainders.
            emitCounter_ += static_cast<double>(dt) * config_.emissionRate;
            // Taken once per step, so all particles born in the same step share this emitter
            // position before their own variance is added.
            const Vec2 emitter = getEmitterWorldPosition();
            while (particles_.size() < capacity && emitCounter_ >= 1.0) {
                emitParticle(emitter);
                emitCounter_ -= 1.0;
            }
        }
        // While full, no back-log builds up to burst out when a slot frees.
        emitCounter_ = std::min(emitCounter_, 1.0);
        elapsed_ += dt;
        // Tested after emission, so a duration of 0 still emits during its first step. A negative
        // duration never meets the condition.
        if (config_.duration >= 0.0f && elapsed_ >= config_.duration) {
            stopSystem();
        }
    }

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& particle = particles_[i];
        particle.timeToLive -= dt;
        if (particle.timeToLive > 0.0f) {
            advance(particle, dt);
            ++i;
        } else {
            // The last particle fills the gap, which makes removal cheap but does not keep birth
            // order. The index stays put so that the moved particle gets its own ageing in this
            // step.
            if (i + 1 < particles_.size()) {
                particle = particles_.back();
            }
            particles_.pop_back();
        }
    }

    // A system without a parent is left alone, so the removal happens once.
    if (autoRemoveOnFinish_ && !active_ && particles_.empty() && getParent() != nullptr) {
        // The scheduler is still inside this call: stay alive to the end of
        // the frame.
        retain();
        removeFromParent();
        autorelease();
    }
}

void ParticleSystem::emitParticle(const Vec2& emitterWorld) {
    const ParticleEmitterConfig& c = config_;
    Particle particle;
    // The order of the draws is part of what a seed repeats: keep it.
    particle.timeToLive = std::max(0.0f, c.particleLifespan + c.particleLifespanVariance * randomMinus1To1());
    particle.origin = emitterWorld + Vec2(c.sourcePositionVariance.x * randomMinus1To1(),
                                          c.sourcePositionVariance.y * randomMinus1To1());
    particle.position = particle.origin;

    const float life = particle.timeToLive;
    // Spreads a total change over the life: from size 16 to 4 in 2 seconds is -6 a second. A life
    // of 0 yields 0 instead of a division by zero.
    auto perSecond = [life](float change) { return life > 0.0f ? change / life : 0.0f; };

    particle.color = randomColor(c.startColor, c.startColorVariance);
    const Color4F end = randomColor(c.finishColor, c.finishColorVariance);
    particle.deltaColor = Color4F{perSecond(end.r - particle.color.r), perSecond(end.g - particle.color.g),
                                  perSecond(end.b - particle.color.b), perSecond(end.a - particle.color.a)};

    particle.size = std::max(0.0f, c.startParticleSize + c.startParticleSizeVariance * randomMinus1To1());
    float endSize = particle.size;
    // Exactly -1 means no change of size, and then no random number is drawn for the end size
    // either.
    if (c.finishParticleSize != ParticleEmitterConfig::SIZE_SAME_AS_START) {
        endSize = std::max(0.0f, c.finishParticleSize + c.finishParticleSizeVariance * randomMinus1To1());
    }
    particle.deltaSize = perSecond(endSize - particle.size);

    particle.rotation = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    const float endRotation = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    particle.deltaRotation = perSecond(endRotation - particle.rotation);

    const float direction = (c.angle + c.angleVariance * randomMinus1To1()) * kRadiansPerDegree;
    // Fields of the mode not chosen keep their zero defaults. Both branches draw three numbers.
    if (c.emitterType == ParticleEmitterConfig::EmitterType::Gravity) {
        const float speed = c.speed + c.speedVariance * randomMinus1To1();
        particle.velocity = Vec2(std::cos(direction), std::sin(direction)) * speed;
        particle.radialAccel = c.radialAcceleration + c.radialAccelVariance * randomMinus1To1();
        particle.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1();
    } else {
        const float startRadius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        const float endRadius = c.minRadius + c.minRadiusVariance * randomMinus1To1();
        particle.angle = direction;
        particle.radius = startRadius;
        // A start radius of 100 and an end radius of 0 over 2 seconds shrink by 50 a second,
        // reaching the centre as the life ends.
        particle.deltaRadius = perSecond(endRadius - startRadius);
        particle.radiansPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1()) * kRadiansPerDegree;
        particle.position = particle.origin + Vec2(std::cos(direction), std::sin(direction)) * startRadius;
    }
    particles_.push_back(particle);
}

void ParticleSystem::advance(Particle& particle, float dt) const {
    if (config_.emitterType == ParticleEmitterConfig::EmitterType::Gravity) {
        Vec2 radial = particle.position - particle.origin;
        const float distance = radial.length();
        // A particle still at its birthplace has no outward direction. The vector stays zero, so
        // radial and tangential pushes do nothing until velocity or gravity has moved it.
        if (distance > 0.0f) {
            radial = radial / distance;
        }
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 acceleration =
            radial * particle.radialAccel + tangential * particle.tangentialAccel + config_.gravity;
        // Velocity is updated before position, so this step's acceleration already counts in this
        // step's movement. Swapping the two lines would change every path.
        particle.velocity += acceleration * dt;
        particle.position += particle.velocity * dt;
    } else {
        particle.angle += particle.radiansPerSecond * dt;
        particle.radius += particle.deltaRadius * dt;
        // Recomputed from angle and radius around the birthplace, not added to the old position,
        // so rounding does not pull the particle off its spiral.
        particle.position =
            particle.origin + Vec2(std::cos(particle.angle), std::sin(particle.angle)) * particle.radius;
    }
    // The clamps here and on the colour absorb a last step that overshoots the end value.
    particle.size = std::max(0.0f, particle.size + particle.deltaSize * dt);
    particle.rotation += particle.deltaRotation * dt;
    particle.color = Color4F{clamp01(particle.color.r + particle.deltaColor.r * dt),
                             clamp01(particle.color.g + particle.deltaColor.g * dt),
                             clamp01(particle.color.b + particle.deltaColor.b * dt),
                             clamp01(particle.color.a + particle.deltaColor.a * dt)};
}

// --- drawing ----------------------------------------------------------------

BlendFunc ParticleSystem::getPremultipliedBlendFunc() const {
    constexpr std::uint32_t kSrcAlpha = 0x0302;
    constexpr std::uint32_t kOne = 1;
    BlendFunc blend = config_.blendFunc;
    // A premultiplied colour already contains its alpha. Red 1 at alpha 0.5 is stored as 0.5, and
    // SRC_ALPHA would darken it again to 0.25. Other source factors and the destination factor
    // pass through unchanged.
    if (blend.src == kSrcAlpha) {
        blend.src = kOne;
    }
    return blend;
}

void ParticleSystem::draw(RenderQueue& queue) {
    const std::uint8_t opacity = getDisplayedOpacity();
    if (particles_.empty() || opacity == 0) {
        return;
    }
    const BlendFunc blend = getPremultipliedBlendFunc();
    const float fade = static_cast<float>(opacity) / 255.0f;
    for (const Particle& particle : particles_) {
        Color4F color = particle.color;
        // The node's opacity scales alpha before premultiplying, so the colour channels fade along
        // with it.
        color.a *= fade;
        const Color4B premultiplied = RenderQueue::premultiply(color);
        const float half = particle.size / 2.0f;
        // Skipped only under the standard premultiplied blend, where a clear quad leaves the
        // picture as it was; with other factors it may still alter what lies beneath.
        if (premultiplied.a == 0 && blend == RenderQueue::BLEND_PREMULTIPLIED) {
            continue;
        }
        if (!(half > 0.0f)) {
            continue;
        }
        // Clockwise degrees, as for nodes.
        const float radians = -particle.rotation * kRadiansPerDegree;
        // Sine and cosine are scaled by half the size, so the corners need only sums. Size 16
        // without rotation gives c = 8 and s = 0, hence corners 8 units from the centre on each
        // axis.
        const float c = std::cos(radians) * half;
        const float s = std::sin(radians) * half;
        const Vec2& p = particle.position;
        // Corners (-1,-1), (1,-1), (-1,1), (1,1) turned and scaled.
        const Vec2 corners[4] = {p + Vec2(-c + s, -s - c), p + Vec2(c + s, s - c), p + Vec2(-c - s, -s + c),
                                 p + Vec2(c - s, s + c)};
        // Same order as the corners. The lower two take v = 1 and the upper two v = 0, since the
        // picture's first row is its top.
        const float uv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
        RenderVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            quad[i] = RenderVertex{corners[i].x, corners[i].y, uv[i][0], uv[i][1], premultiplied};
        }
        queue.addQuad(texture_, blend, ShaderKind::Color, quad);
    }
}

}  // namespace engine
