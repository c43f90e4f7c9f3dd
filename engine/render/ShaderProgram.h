#pragma once
// One linked GLES 2 program of the renderer's: a `#version 100` vertex and
// fragment shader pair, with the renderer's fixed attribute locations bound
// before linking. Compiling happens when the renderer starts (and again when
// a lost context comes back), never in the middle of a frame.

#include <string>

namespace engine {

class ShaderProgram {
public:
    static constexpr unsigned int ATTRIBUTE_POSITION = 0;
    static constexpr unsigned int ATTRIBUTE_TEX_COORD = 1;
    static constexpr unsigned int ATTRIBUTE_COLOR = 2;

    // Needs a current context. False, with `error` holding the GL's log,
    // when a shader does not compile or the program does not link.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    // Deletes the GL program (when the context is still there).
    void destroy();
    // The context went with the program: forget it, delete nothing.
    void forget();

    [[nodiscard]] unsigned int id() const { return program_; }
    [[nodiscard]] int projectionLocation() const { return projection_; }
    [[nodiscard]] int textureLocation() const { return texture_; }

private:
    unsigned int program_ = 0;
    int projection_ = -1;
    int texture_ = -1;
};

}  // namespace engine
