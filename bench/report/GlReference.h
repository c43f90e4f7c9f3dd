#pragma once
// The reference the drawn frame is held against: a bare GLES 2 loop in its
// own off-screen context of the same kind the simulated host draws in,
// filling the frame with one full-screen textured, blended quad and waiting
// for the GL each frame, with nothing of the engine in between. Also the
// bare upload of given pixels, the floor for what loading a picture costs
// once it is decoded.
//
// Its context is current only inside its own calls; a caller that draws
// elsewhere makes its own context current again (the simulated host's
// pictures do so on every frame).

#include "bench/report/FrameSamples.h"

#include <memory>
#include <string>

namespace engine {
class OffscreenGlContext;
struct TexturePixels;
}  // namespace engine

class GlReference {
public:
    GlReference();
    ~GlReference();
    GlReference(const GlReference&) = delete;
    GlReference& operator=(const GlReference&) = delete;

    // False, with `error` naming the fix, when no GLES 2 context can be had.
    [[nodiscard]] bool open(int width, int height, std::string& error);
    // `frames` frames of the loop, each timed from the clear to the GL's finish.
    [[nodiscard]] FrameSamples fillLoop(int frames);
    // Microseconds to upload `pixels` into a new texture and wait for the GL;
    // the texture is deleted afterwards. 0 when closed or for empty pixels.
    [[nodiscard]] double uploadUs(const engine::TexturePixels& pixels);
    // Microseconds that making the context and compiling the loop's shader took.
    [[nodiscard]] double setUpUs() const { return setUpUs_; }

private:
    void drawQuad();

    std::unique_ptr<engine::OffscreenGlContext> context_;
    unsigned int program_ = 0;
    unsigned int texture_ = 0;
    unsigned int buffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    double setUpUs_ = 0.0;
};
