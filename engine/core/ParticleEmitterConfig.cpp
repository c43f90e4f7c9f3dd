/*
 * Turns a particle effect's property-list dictionary into a ParticleEmitterConfig with its numbers
 * within bounds. fromDictionary starts from the defaults, overwrites what the dictionary supplies
 * and lets unusable real numbers through as NaN or infinity; sanitize then replaces or clamps
 * those, walking the same key table. The particle count, emitter type and blend factors are
 * checked while being read, before they are converted, and sanitize checks them once more. The
 * emission rate is worked out last, because it divides by the lifespan that sanitize has cleaned.
 * A bad value does not fail the load: a substitute takes its place, in most cases with a log line.
 */
#include "engine/core/ParticleEmitterConfig.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/res/PlistValue.h"

namespace engine {

namespace {

using Access = float& (*)(ParticleEmitterConfig&);

struct FloatKey {
    const char* key;
    // A function rather than a pointer to member, because a pointer to member cannot reach a
    // nested float such as gravity.x. It returns a reference, so one entry can read or write the
    // field in whichever config it is handed, including the defaults object in sanitize.
    Access field;
};

// Every real-valued setting with the key the designer writes for it. One
// table serves reading and sanitising, so a key cannot be read and then
// escape the checks.
constexpr FloatKey kFloatKeys[] = {
    {"duration", [](ParticleEmitterConfig& c) -> float& { return c.duration; }},
    {"angle", [](ParticleEmitterConfig& c) -> float& { return c.angle; }},
    {"angleVariance", [](ParticleEmitterConfig& c) -> float& { return c.angleVariance; }},
    {"speed", [](ParticleEmitterConfig& c) -> float& { return c.speed; }},
    {"speedVariance", [](ParticleEmitterConfig& c) -> float& { return c.speedVariance; }},
    {"gravityx", [](ParticleEmitterConfig& c) -> float& { return c.gravity.x; }},
    {"gravityy", [](ParticleEmitterConfig& c) -> float& { return c.gravity.y; }},
    {"radialAcceleration", [](ParticleEmitterConfig& c) -> float& { return c.radialAcceleration; }},
    {"radialAccelVariance", [](ParticleEmitterConfig& c) -> float& { return c.radialAccelVariance; }},
    {"tangentialAcceleration", [](ParticleEmitterConfig& c) -> float& { return c.tangentialAcceleration; }},
    {"tangentialAccelVariance", [](ParticleEmitterConfig& c) -> float& { return c.tangentialAccelVariance; }},
    {"maxRadius", [](ParticleEmitterConfig& c) -> float& { return c.maxRadius; }},
    {"maxRadiusVariance", [](ParticleEmitterConfig& c) -> float& { return c.maxRadiusVariance; }},
    {"minRadius", [](ParticleEmitterConfig& c) -> float& { return c.minRadius; }},
    {"minRadiusVariance", [](ParticleEmitterConfig& c) -> float& { return c.minRadiusVariance; }},
    {"rotatePerSecond", [](ParticleEmitterConfig& c) -> float& { return c.rotatePerSecond; }},
    {"rotatePerSecondVariance", [](ParticleEmitterConfig& c) -> float& { return c.rotatePerSecondVariance; }},
    {"particleLifespan", [](ParticleEmitterConfig& c) -> float& { return c.particleLifespan; }},
    {"particleLifespanVariance",
     [](ParticleEmitterConfig& c) -> float& { return c.particleLifespanVariance; }},
    {"startParticleSize", [](ParticleEmitterConfig& c) -> float& { return c.startParticleSize; }},
    {"startParticleSizeVariance",
     [](ParticleEmitterConfig& c) -> float& { return c.startParticleSizeVariance; }},
    {"finishParticleSize", [](ParticleEmitterConfig& c) -> float& { return c.finishParticleSize; }},
    {"finishParticleSizeVariance",
     [](ParticleEmitterConfig& c) -> float& { return c.finishParticleSizeVariance; }},
    {"startColorRed", [](ParticleEmitterConfig& c) -> float& { return c.startColor.r; }},
    {"startColorGreen", [](ParticleEmitterConfig& c) -> float& { return c.startColor.g; }},
    {"startColorBlue", [](ParticleEmitterConfig& c) -> float& { return c.startColor.b; }},
    {"startColorAlpha", [](ParticleEmitterConfig& c) -> float& { return c.startColor.a; }},
    {"startColorVarianceRed", [](ParticleEmitterConfig& c) -> float& { return c.startColorVariance.r; }},
    {"startColorVarianceGreen", [](ParticleEmitterConfig& c) -> float& { return c.startColorVariance.g; }},
    {"startColorVarianceBlue", [](ParticleEmitterConfig& c) -> float& { return c.startColorVariance.b; }},
    {"startColorVarianceAlpha", [](ParticleEmitterConfig& c) -> float& { return c.startColorVariance.a; }},
    {"finishColorRed", [](ParticleEmitterConfig& c) -> float& { return c.finishColor.r; }},
    {"finishColorGreen", [](ParticleEmitterConfig& c) -> float& { return c.finishColor.g; }},
    {"finishColorBlue", [](ParticleEmitterConfig& c) -> float& { return c.finishColor.b; }},
    {"finishColorAlpha", [](ParticleEmitterConfig& c) -> float& { return c.finishColor.a; }},
    {"finishColorVarianceRed", [](ParticleEmitterConfig& c) -> float& { return c.finishColorVariance.r; }},
    {"finishColorVarianceGreen", [](ParticleEmitterConfig& c) -> float& { return c.finishColorVariance.g; }},
    {"finishColorVarianceBlue", [](ParticleEmitterConfig& c) -> float& { return c.finishColorVariance.b; }},
    {"finishColorVarianceAlpha", [](ParticleEmitterConfig& c) -> float& { return c.finishColorVariance.a; }},
    {"rotationStart", [](ParticleEmitterConfig& c) -> float& { return c.rotationStart; }},
    {"rotationStartVariance", [](ParticleEmitterConfig& c) -> float& { return c.rotationStartVariance; }},
    {"rotationEnd", [](ParticleEmitterConfig& c) -> float& { return c.rotationEnd; }},
    {"rotationEndVariance", [](ParticleEmitterConfig& c) -> float& { return c.rotationEndVariance; }},
    {"sourcePositionx", [](ParticleEmitterConfig& c) -> float& { return c.sourcePosition.x; }},
    {"sourcePositiony", [](ParticleEmitterConfig& c) -> float& { return c.sourcePosition.y; }},
    {"sourcePositionVariancex",
     [](ParticleEmitterConfig& c) -> float& { return c.sourcePositionVariance.x; }},
    {"sourcePositionVariancey",
     [](ParticleEmitterConfig& c) -> float& { return c.sourcePositionVariance.y; }},
};

// Marks "present but not a number". Unlike 0 or -1 it cannot be mistaken for a value the file
// really holds, and it survives toFloat, so sanitize can still see it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A double outside float's range would be undefined to convert; it becomes
// an infinity, which sanitize then clamps.
float toFloat(double value) {
    // For example, 1e39 becomes infinity here and ends as MAX_MAGNITUDE, while -1e39 ends as
    // -MAX_MAGNITUDE, so the sign is kept.
    if (value > FLT_MAX) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -FLT_MAX) {
        return -std::numeric_limits<float>::infinity();
    }
    // NaN also arrives here, since both comparisons are false for it, and stays NaN through the
    // cast.
    return static_cast<float>(value);
}

// A NaN where the file has no number at all: sanitize logs and replaces it.
double readNumber(const PlistValue& dictionary, const char* key, double absent) {
    const PlistValue* value = dictionary.find(key);
    // A missing key is normal and quietly yields `absent`; only a key that is there with an
    // unusable value yields NaN and so gets reported.
    return value == nullptr ? absent : value->asDouble(kNaN);
}

// NaN fails every comparison and is refused. The floor test refuses fractions inside the range,
// such as 770.5, which a cast would otherwise turn into 770.
bool isBlendFactor(double value) {
    // GL_ZERO, GL_ONE and GL_SRC_COLOR (0x300) to GL_SRC_ALPHA_SATURATE (0x308).
    return value == 0.0 || value == 1.0 || (value >= 0x300 && value <= 0x308 && value == std::floor(value));
}

std::uint32_t readBlendFactor(const PlistValue& dictionary, const char* key, std::uint32_t fallback,
                              const std::string& name) {
    const PlistValue* value = dictionary.find(key);
    // A file may leave the factor out, so the fallback is used without a log line here, unlike for
    // a wrong value below.
    if (value == nullptr) {
        return fallback;
    }
    double number = value->asDouble(kNaN);
    if (!isBlendFactor(number)) {
        // Text is logged as it was written, because its number would only show as NaN.
        log("ParticleEmitterConfig: '%s': %s %s is no blend factor; %u used", name.c_str(), key,
            value->isString() ? value->asString().c_str() : std::to_string(number).c_str(), fallback);
        return fallback;
    }
    // The cast is well defined: the check above leaves only 0, 1 and the whole numbers from 768 to
    // 776.
    return static_cast<std::uint32_t>(number);
}

}  // namespace

// The result has been through sanitize, so callers need not do it again. `name` serves only to
// tell in the log which effect a message is about.
ParticleEmitterConfig ParticleEmitterConfig::fromDictionary(const PlistValue& dictionary,
                                                            const std::string& name) {
    ParticleEmitterConfig config;
    for (const FloatKey& entry : kFloatKeys) {
        float& field = entry.field(config);
        // The field is read before it is written: its default goes in as the value for a missing
        // key, so such a setting comes out unchanged.
        field = toFloat(readNumber(dictionary, entry.key, field));
    }

    double count = readNumber(dictionary, "maxParticles", config.maxParticles);
    // NaN has to be caught before the range test, which is false for it, or it would reach the
    // cast to int below.
    if (std::isnan(count)) {
        log("ParticleEmitterConfig: '%s': maxParticles is not a number; %d used", name.c_str(),
            config.maxParticles);
    } else if (count < 0.0 || count > MAX_PARTICLES) {
        int clamped = count < 0.0 ? 0 : MAX_PARTICLES;
        log("ParticleEmitterConfig: '%s': maxParticles %g is out of range; %d used", name.c_str(), count,
            clamped);
        config.maxParticles = clamped;
    } else {
        // In range by now, so the conversion is defined; it drops the fraction, so 12.7 gives 12
        // particles.
        config.maxParticles = static_cast<int>(count);
    }

    double type = readNumber(dictionary, "emitterType", 0.0);
    // Any value other than 1 leaves the default type in place. NaN is unequal to 0 as well, so
    // text under this key is logged too.
    if (type == 1.0) {
        config.emitterType = EmitterType::Radius;
    } else if (type != 0.0) {
        log("ParticleEmitterConfig: '%s': emitterType %g is neither 0 (gravity) nor 1 (radius); gravity used",
            name.c_str(), type);
    }

    config.blendFunc.src = readBlendFactor(dictionary, "blendFuncSource", config.blendFunc.src, name);
    config.blendFunc.dst = readBlendFactor(dictionary, "blendFuncDestination", config.blendFunc.dst, name);
    config.textureFileName = dictionary["textureFileName"].asString();
    // Only the sign counts: -3 gives -1, while 0, a missing key and a value that is not a number
    // all give 1.
    config.yCoordFlipped = readNumber(dictionary, "yCoordFlipped", 1.0) < 0.0 ? -1 : 1;

    // Must come before the division below, which needs a lifespan that is neither NaN nor
    // negative.
    config.sanitize(name);
    if (config.particleLifespan > 0.0f) {
        // Emitting maxParticles over one lifespan keeps about that many alive: 500 particles
        // living 2 seconds give 250 a second. The cap matters for tiny lifespans, where the
        // quotient could grow huge or overflow to infinity.
        config.emissionRate =
            std::fmin(static_cast<float>(config.maxParticles) / config.particleLifespan, MAX_MAGNITUDE);
    } else {
        config.emissionRate = 0.0f;
        log("ParticleEmitterConfig: '%s': particleLifespan is 0; no particles are emitted", name.c_str());
    }
    return config;
}

// Works on the fields alone, so it also suits a config that was not read from a dictionary. It
// bounds emissionRate but does not derive it again from maxParticles and particleLifespan.
void ParticleEmitterConfig::sanitize(const std::string& name) {
    ParticleEmitterConfig defaults;
    for (const FloatKey& entry : kFloatKeys) {
        float& field = entry.field(*this);
        // Goes first because the later "< 0" tests are false for NaN and would let it pass. The
        // replacement comes from a freshly built config, through the same accessor.
        if (std::isnan(field)) {
            field = entry.field(defaults);
            log("ParticleEmitterConfig: '%s': %s is not a number; %g used", name.c_str(), entry.key,
                static_cast<double>(field));
        } else if (std::fabs(field) > MAX_MAGNITUDE) {
            // Kept for the log line, since the field is overwritten before the message is written.
            double was = field;
            field = std::copysign(MAX_MAGNITUDE, field);
            log("ParticleEmitterConfig: '%s': %s %g is out of all reason; %g used", name.c_str(), entry.key,
                was, static_cast<double>(field));
        }
    }

    if (maxParticles < 0 || maxParticles > MAX_PARTICLES) {
        int clamped = maxParticles < 0 ? 0 : MAX_PARTICLES;
        log("ParticleEmitterConfig: '%s': maxParticles %d is out of range; %d used", name.c_str(),
            maxParticles, clamped);
        maxParticles = clamped;
    }
    // Every negative duration is folded into the one constant, without a log line.
    if (duration < 0.0f) {
        duration = DURATION_FOREVER;
    }
    // emissionRate has no entry in the key table, so it needs its own NaN test. NaN and negative
    // rates become 0, and infinity becomes MAX_MAGNITUDE.
    if (std::isnan(emissionRate) || emissionRate < 0.0f || emissionRate > MAX_MAGNITUDE) {
        float clamped = emissionRate > MAX_MAGNITUDE ? MAX_MAGNITUDE : 0.0f;
        log("ParticleEmitterConfig: '%s': emission rate %g is out of range; %g used", name.c_str(),
            static_cast<double>(emissionRate), static_cast<double>(clamped));
        emissionRate = clamped;
    }
    if (particleLifespan < 0.0f) {
        log("ParticleEmitterConfig: '%s': particleLifespan %g is negative; 0 used", name.c_str(),
            static_cast<double>(particleLifespan));
        particleLifespan = 0.0f;
    }
    if (startParticleSize < 0.0f) {
        log("ParticleEmitterConfig: '%s': startParticleSize %g is negative; 0 used", name.c_str(),
            static_cast<double>(startParticleSize));
        startParticleSize = 0.0f;
    }
    // SIZE_SAME_AS_START is a marker rather than a size, so it is exempt; the match must be exact.
    if (finishParticleSize < 0.0f && finishParticleSize != SIZE_SAME_AS_START) {
        log("ParticleEmitterConfig: '%s': finishParticleSize %g is negative; 0 used", name.c_str(),
            static_cast<double>(finishParticleSize));
        finishParticleSize = 0.0f;
    }
    // An enum can hold a value outside its named ones after a cast from an integer. fromDictionary
    // does not produce one, so this concerns configs filled in another way.
    if (emitterType != EmitterType::Gravity && emitterType != EmitterType::Radius) {
        log("ParticleEmitterConfig: '%s': unknown emitter type; gravity used", name.c_str());
        emitterType = EmitterType::Gravity;
    }
    if (!isBlendFactor(blendFunc.src) || !isBlendFactor(blendFunc.dst)) {
        log("ParticleEmitterConfig: '%s': blend factors %u/%u are not GL blend factors; 770/771 used",
            name.c_str(), blendFunc.src, blendFunc.dst);
        // Both factors are replaced even if only one is wrong, whereas readBlendFactor replaces
        // just the faulty one.
        blendFunc = BlendFunc{};
    }
    // Reduces the field to a plain sign, -1 or 1; 0 counts as 1.
    yCoordFlipped = yCoordFlipped < 0 ? -1 : 1;
}

}  // namespace engine
