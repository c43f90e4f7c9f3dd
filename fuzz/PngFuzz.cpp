// PNG pictures, through the decoder and through a texture as sprites load
// them (header first, pixels on first draw).

#include "fuzz/FuzzScratch.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/res/Image.h"
#include "engine/res/PngDecoder.h"
#include "engine/res/Texture2D.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)FuzzScratch::shared();
    int width = 0;
    int height = 0;
    std::string error;
    const bool sized = engine::PngDecoder::readSize(data, size, width, height, error);
    engine::Image image;
    if (engine::PngDecoder::decode(data, size, image, error)) {
        // The pixels are what the header promised, and no more than a side allows.
        if (!sized || image.getWidth() != width || image.getHeight() != height ||
            image.getWidth() > engine::Image::MAX_SIDE || image.getHeight() > engine::Image::MAX_SIDE ||
            image.getData().size() !=
                static_cast<std::size_t>(width) * height * engine::Image::BYTES_PER_PIXEL) {
            __builtin_trap();
        }
    }
    if (engine::Texture2D* texture =
            engine::Texture2D::createWithData(std::vector<std::uint8_t>(data, data + size), "fuzz.png")) {
        (void)texture->decodePixels();
    }
    engine::AutoreleasePool::current().clear();
    return 0;
}
