/*
 * Compiles a vertex and a fragment shader, links them and looks up the two uniform locations. The
 * members are set only after a successful link, so a failed build leaves the object empty, with
 * its old program already gone. The file-local helpers return 0 or a log text and leave cleanup of
 * the other GL objects to build.
 */
#include "engine/render/ShaderProgram.h"

#include <GLES2/gl2.h>

#include <vector>

namespace engine {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length counts the terminating null, so 1 means an empty log.
    if (length <= 1) {
        return "no log";
    }
    std::vector<char> text(static_cast<std::size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read before the shader is deleted.
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool ShaderProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    destroy();
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) {
        return false;
    }
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        // The vertex shader compiled but has no program to own it yet, so it is deleted here.
        glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect at the next link, so they must precede glLinkProgram.
    glBindAttribLocation(program, ATTRIBUTE_POSITION, "a_position");
    glBindAttribLocation(program, ATTRIBUTE_TEX_COORD, "a_texCoord");
    glBindAttribLocation(program, ATTRIBUTE_COLOR, "a_color");
    glLinkProgram(program);
    // The program keeps what it needs; the shader objects can go now.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + infoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    // A uniform that the linked program does not use gives -1, and the build still succeeds.
    projection_ = glGetUniformLocation(program, "u_projection");
    texture_ = glGetUniformLocation(program, "u_texture");
    return true;
}

void ShaderProgram::destroy() {
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
    // Zeroing the id makes a second destroy harmless.
    forget();
}

void ShaderProgram::forget() {
    program_ = 0;
    projection_ = -1;
    texture_ = -1;
}

}  // namespace engine
