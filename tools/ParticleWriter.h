#pragma once
// Writes a Particle Designer-style emitter property list: a gentle fountain
// of soft dots whose colour comes from the file's name, with its dot picture
// embedded (base64 PNG), so the definition needs no texture file beside it.

#include <cstddef>
#include <string>

class ParticleWriter {
public:
    // Empty, with `error` set, when the embedded picture cannot be encoded.
    [[nodiscard]] static std::string write(const std::string& name, std::string& error);
    [[nodiscard]] static std::string base64(const unsigned char* data, std::size_t size);
};
