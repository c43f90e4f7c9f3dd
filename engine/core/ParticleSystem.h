#pragma once
// A particle emitter node: loads Particle Designer files (gravity or radius
// mode, texture beside the file or embedded in it) and simulates the
// particles each frame once the node is in the running scene.
// Particles are "free": each is born where the emitter is in world space and
// lives there, so moving the emitter leaves a trail. Its draw hook gives one
// quad per particle (world position, size, rotation, colour; the whole
// texture, or a plain square without one), blended as the file says: the
// file's factors assume straight alpha, textures here are premultiplied, so
// a source factor of SRC_ALPHA becomes ONE. Holds no GPU state.
// Randomness comes from the shared engine generator, so a run seeded the same
// way emits the same particles.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "engine/core/ParticleEmitterConfig.h"

namespace engine {

class PlistValue;
class Texture2D;

class ParticleSystem : public Node {
public:
    // Where the texture came from: a file beside the plist or on the search
    // path, the plist's embedded picture, or setTexture.
    enum class TextureSource { None, File, Embedded, Assigned };

    struct Particle {
        // What a renderer needs. The position is in world space.
        Vec2 position;
        float size = 0.0f;
        float rotation = 0.0f;  // degrees, clockwise
        Color4F color;
        float timeToLive = 0.0f;

        // Motion, in world space. `origin` is where the particle was born;
        // radial acceleration pushes away from it and radius mode circles it.
        Vec2 origin;
        Vec2 velocity;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        float angle = 0.0f;  // radians, radius mode
        float radiansPerSecond = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
        float deltaSize = 0.0f;
        float deltaRotation = 0.0f;
        Color4F deltaColor{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // From a Particle Designer plist found through FileUtils; placed at the
    // file's source position and active. nullptr when the file is missing
    // (logged and reported) or is not a readable dictionary (logged).
    [[nodiscard]] static ParticleSystem* create(const std::string& plistFile);
    // Default settings with room for `count` particles (clamped to
    // 0..ParticleEmitterConfig::MAX_PARTICLES), emitting count / lifespan a
    // second; no texture. Settings come with setEmitterConfig.
    [[nodiscard]] static ParticleSystem* createWithTotalParticles(int count);

    bool init() override;

    // One simulation step: emit at the emission rate while active, then age,
    // move and kill. Scheduled by the node itself; negative dt counts as 0.
    void update(float dt) override;

    // Active again from elapsed 0 with no particles.
    void resetSystem();
    // Stops emitting; the living particles finish their lives.
    void stopSystem();
    [[nodiscard]] bool isActive() const { return active_; }
    // Seconds since the last reset.
    [[nodiscard]] float getElapsed() const { return elapsed_; }

    [[nodiscard]] std::size_t getParticleCount() const { return particles_.size(); }
    [[nodiscard]] const std::vector<Particle>& getParticles() const { return particles_; }
    // Where new particles are born: the node's position in world space.
    [[nodiscard]] Vec2 getEmitterWorldPosition() const;

    // Sanitised on the way in (logged under the source file's name). The
    // living particles keep their motion; beyond a smaller maximum the
    // youngest are dropped.
    void setEmitterConfig(const ParticleEmitterConfig& config);
    [[nodiscard]] const ParticleEmitterConfig& getEmitterConfig() const { return config_; }
    [[nodiscard]] int getTotalParticles() const { return config_.maxParticles; }

    // Seconds of emission after a reset; negative means for ever.
    void setDuration(float seconds);
    [[nodiscard]] float getDuration() const { return config_.duration; }
    // Particles a second.
    void setEmissionRate(float perSecond);
    [[nodiscard]] float getEmissionRate() const { return config_.emissionRate; }
    [[nodiscard]] const BlendFunc& getBlendFunc() const { return config_.blendFunc; }

    // Retained; nullptr draws untextured points.
    void setTexture(Texture2D* texture);
    [[nodiscard]] Texture2D* getTexture() const { return texture_; }
    [[nodiscard]] TextureSource getTextureSource() const { return textureSource_; }

    // Once stopped and empty, the system removes itself from its parent.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    [[nodiscard]] bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void draw(RenderQueue& queue) override;
    // The file's blend function for premultiplied textures.
    [[nodiscard]] BlendFunc getPremultipliedBlendFunc() const;

    // The plist this system was made from ("" when made in code).
    [[nodiscard]] const std::string& getSourceFile() const { return sourceFile_; }

protected:
    ParticleSystem();
    ~ParticleSystem() override;

private:
    bool initWithDictionary(const PlistValue& dictionary, const std::string& name,
                            const std::string& fullPath);
    void loadTexture(const PlistValue& dictionary, const std::string& name, const std::string& fullPath);
    // The embedded picture, or nullptr with `problem` saying why (the caller
    // logs it with what else it tried).
    [[nodiscard]] static Texture2D* decodeEmbeddedTexture(const std::string& base64,
                                                          const std::string& textureName,
                                                          std::string& problem);
    void emitParticle(const Vec2& emitterWorld);
    void advance(Particle& particle, float dt) const;

    ParticleEmitterConfig config_;
    std::vector<Particle> particles_;
    Texture2D* texture_ = nullptr;
    TextureSource textureSource_ = TextureSource::None;
    std::string sourceFile_;
    double emitCounter_ = 0.0;
    float elapsed_ = 0.0f;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace engine
