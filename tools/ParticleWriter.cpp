/*
 * Turns a name into the text of an emitter property list. A small dot is drawn on a Canvas,
 * PngWriter encodes it, and base64 makes the bytes fit to stand as text in the last entry, after
 * the numeric settings. The name supplies configName and, through Canvas::colourFor, the start
 * colour. The picture is encoded first, so a failure there returns before any text is built.
 */
#include "tools/ParticleWriter.h"

#include "tools/Canvas.h"
#include "tools/PngWriter.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int DOT_SIZE = 16;

// A white dot with a soft edge; the emitter's colours tint it.
Canvas softDot() {
    Canvas dot(DOT_SIZE, DOT_SIZE);
    // The size is even, so the centre falls between pixels: 15 / 2 = 7.5, equally far from columns
    // 7 and 8.
    const float centre = (DOT_SIZE - 1) / 2.0f;
    for (int y = 0; y < DOT_SIZE; ++y) {
        for (int x = 0; x < DOT_SIZE; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) / centre;
            // Alpha falls linearly from the centre to zero at a distance of 7.5 pixels. Pixel
            // (7,7) is 0.094 away and gets alpha 230, while corners lie at 1.41. The clamp matters
            // there, since converting a negative float to an unsigned byte is undefined.
            const float alpha = std::fmax(0.0f, 1.0f - d);
            dot.fillRect(x, y, 1, 1, Rgba{255, 255, 255, static_cast<std::uint8_t>(alpha * 255.0f)});
        }
    }
    return dot;
}

void addReal(std::string& out, const char* key, double value) {
    char text[128];
    std::snprintf(text, sizeof text, "    <key>%s</key>\n    <real>%g</real>\n", key, value);
    out += text;
}

}  // namespace

std::string ParticleWriter::base64(const unsigned char* data, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        const unsigned b0 = data[i];
        // Bytes past the end count as zero and are never read; '=' then replaces the characters
        // that would carry only padding. A single byte 77 gives indexes 19 and 16, so "TQ==".
        const unsigned b1 = i + 1 < size ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < size ? data[i + 2] : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += i + 1 < size ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < size ? kAlphabet[b2 & 63] : '=';
    }
    return out;
}

std::string ParticleWriter::write(const std::string& name, std::string& error) {
    const std::vector<std::uint8_t> png = PngWriter::encode(softDot(), error);
    // PngWriter has already filled `error`, so it is passed on unchanged.
    if (png.empty()) {
        return {};
    }
    const Rgba tint = Canvas::colourFor(name.c_str());
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    out += "    <key>configName</key>\n    <string>" + name + "</string>\n";
    // The tint's bytes are divided by 255.0 to give the 0 to 1 range of the colour entries.
    // Particles start in the tint at full alpha and finish white at alpha 0.
    const std::pair<const char*, double> settings[] = {
        {"maxParticles", 60},
        {"duration", -1},
        {"emitterType", 0},
        {"angle", 90},
        {"angleVariance", 30},
        {"speed", 90},
        {"speedVariance", 30},
        {"gravityx", 0},
        {"gravityy", -120},
        {"radialAcceleration", 0},
        {"radialAccelVariance", 0},
        {"tangentialAcceleration", 0},
        {"tangentialAccelVariance", 0},
        {"particleLifespan", 1.2},
        {"particleLifespanVariance", 0.4},
        {"startParticleSize", 20},
        {"startParticleSizeVariance", 6},
        {"finishParticleSize", 4},
        {"finishParticleSizeVariance", 2},
        {"startColorRed", tint.r / 255.0},
        {"startColorGreen", tint.g / 255.0},
        {"startColorBlue", tint.b / 255.0},
        {"startColorAlpha", 1},
        {"finishColorRed", 1},
        {"finishColorGreen", 1},
        {"finishColorBlue", 1},
        {"finishColorAlpha", 0},
        {"rotationStart", 0},
        {"rotationEnd", 180},
        {"sourcePositionx", 0},
        {"sourcePositiony", 0},
        {"sourcePositionVariancex", 6},
        {"sourcePositionVariancey", 6},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 1},
    };
    for (const auto& [key, value] : settings) {
        addReal(out, key, value);
    }
    out += "    <key>textureImageData</key>\n    <string>" + base64(png.data(), png.size()) + "</string>\n";
    out += "</dict>\n</plist>\n";
    return out;
}
