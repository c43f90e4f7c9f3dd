#pragma once
// The settings of one particle emitter, as Particle Designer writes them into
// a property list: how many particles, how long the emitter runs, how each
// particle starts (direction, speed, size, colour, spin, lifespan) and how it
// moves (gravity mode or radius mode), and how it blends.
// Reading is forgiving: a missing key keeps its default, and a value that is
// not a number or is out of all reason is replaced (one log line each) so the
// simulation never sees NaN or an allocation sized by a file. Holds no
// texture: the particle system finds that beside the file or in it.

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace engine {

class PlistValue;

// OpenGL blend factors, kept as the numbers the file stores (770 is
// GL_SRC_ALPHA, 771 GL_ONE_MINUS_SRC_ALPHA, 1 GL_ONE); renderers map them.
struct BlendFunc {
    std::uint32_t src = 770;
    std::uint32_t dst = 771;
    constexpr bool operator==(const BlendFunc&) const = default;
};

struct ParticleEmitterConfig {
    enum class EmitterType { Gravity = 0, Radius = 1 };

    // More than this is taken for a damaged file: every particle costs memory
    // and time each frame.
    static constexpr int MAX_PARTICLES = 10000;
    // Any negative duration means the same: emit until stopped.
    static constexpr float DURATION_FOREVER = -1.0f;
    // A finish size of -1 keeps the start size.
    static constexpr float SIZE_SAME_AS_START = -1.0f;
    // No setting of any emitter comes near a million points, degrees or
    // seconds; beyond it a number is clamped, which keeps every product of
    // settings finite.
    static constexpr float MAX_MAGNITUDE = 1.0e6f;

    int maxParticles = 100;
    float duration = DURATION_FOREVER;
    // Particles born per second; reading a file sets maxParticles / lifespan.
    float emissionRate = 100.0f;
    EmitterType emitterType = EmitterType::Gravity;

    // Direction of emission, degrees counter-clockwise from +x.
    float angle = 90.0f;
    float angleVariance = 0.0f;

    // Gravity mode.
    float speed = 0.0f;
    float speedVariance = 0.0f;
    Vec2 gravity;
    float radialAcceleration = 0.0f;
    float radialAccelVariance = 0.0f;
    float tangentialAcceleration = 0.0f;
    float tangentialAccelVariance = 0.0f;

    // Radius mode: particles spiral from the start radius (maxRadius) to the
    // end radius (minRadius) while turning rotatePerSecond degrees a second.
    float maxRadius = 0.0f;
    float maxRadiusVariance = 0.0f;
    float minRadius = 0.0f;
    float minRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f;
    float rotatePerSecondVariance = 0.0f;

    float particleLifespan = 1.0f;
    float particleLifespanVariance = 0.0f;

    float startParticleSize = 16.0f;
    float startParticleSizeVariance = 0.0f;
    float finishParticleSize = SIZE_SAME_AS_START;
    float finishParticleSizeVariance = 0.0f;

    Color4F startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color4F startColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F finishColor{1.0f, 1.0f, 1.0f, 0.0f};
    Color4F finishColorVariance{0.0f, 0.0f, 0.0f, 0.0f};

    // Spin of each particle, degrees clockwise like a node's rotation.
    float rotationStart = 0.0f;
    float rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f;
    float rotationEndVariance = 0.0f;

    // Where the designer placed the emitter; the system starts there.
    Vec2 sourcePosition;
    Vec2 sourcePositionVariance;

    BlendFunc blendFunc;
    std::string textureFileName;
    // -1 when the designer measured y from the top of the screen.
    int yCoordFlipped = 1;

    // Reads a Particle Designer dictionary; `name` names the file in log
    // lines. The result is already sanitised.
    [[nodiscard]] static ParticleEmitterConfig fromDictionary(const PlistValue& dictionary,
                                                              const std::string& name);

    // Brings counts, lifespans, sizes, rates and the emitter type into range,
    // one log line (naming `name`) for each value it had to change.
    void sanitize(const std::string& name);
};

}  // namespace engine
