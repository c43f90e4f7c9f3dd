#pragma once
// PNG files to RGBA8888 Images, through libpng: every colour type (palette,
// grey, grey + alpha, RGB, RGBA), bit depths 1 to 16, transparency chunks and
// interlacing. For upload, the pixels keep the smallest GL layout of their
// colour type instead (grey L8, grey + alpha LA88, RGB888, RGBA8888), premultiplied. Errors come back as text
// for the caller's one log line: the decoder does not know which file it reads. Gamma and colour profiles are
// ignored (the art is authored for the screen as it is).

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class Image;
struct TexturePixels;

class PngDecoder {
public:
    [[nodiscard]] static bool isPng(const std::uint8_t* data, std::size_t size);
    // Reads the header only.
    [[nodiscard]] static bool readSize(const std::uint8_t* data, std::size_t size, int& width, int& height,
                                       std::string& error);
    [[nodiscard]] static bool decode(const std::uint8_t* data, std::size_t size, Image& out,
                                     std::string& error);
    // Palettes expand to RGB888 (RGBA8888 with a transparency chunk); a
    // transparency chunk on grey or RGB adds an alpha channel.
    [[nodiscard]] static bool decodeForUpload(const std::uint8_t* data, std::size_t size, TexturePixels& out,
                                              std::string& error);
};

}  // namespace engine
