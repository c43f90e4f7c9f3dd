// PowerVR textures, bare or wrapped in CCZ or gzip: the unwrapping on its
// own, the decoder on its own, and a texture as an atlas loads it.

#include "fuzz/FuzzScratch.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/res/CompressedData.h"
#include "engine/res/Image.h"
#include "engine/res/PvrDecoder.h"
#include "engine/res/Texture2D.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)FuzzScratch::shared();
    std::string error;
    std::vector<std::uint8_t> inflated;
    std::size_t length = 0;
    // Refused input is a normal outcome in these calls: their results are dropped, and only a
    // crash or a sanitizer report counts.
    if (engine::CompressedData::readCczLength(data, size, length, error)) {
        (void)engine::CompressedData::inflateCcz(data, size, inflated, error,
                                                 engine::PvrDecoder::HEADER_SIZE);
    }
    (void)engine::CompressedData::inflateGzip(data, size, inflated, error, engine::PvrDecoder::HEADER_SIZE);
    (void)engine::CompressedData::inflateZlib(data, size, inflated, error, 1 << 20);

    engine::PvrHeader header;
    engine::Image image;
    if (engine::PvrDecoder::decode(data, size, image, error)) {
        // A picture that decodes must also have a header that reads on its own and gives the same
        // size. The header is compared only after readHeader succeeds, as the || stops at the
        // first true part.
        if (!engine::PvrDecoder::readHeader(data, size, header, error) || image.getWidth() != header.width ||
            image.getHeight() != header.height) {
            __builtin_trap();
        }
    }
    if (engine::Texture2D* texture =
            engine::Texture2D::createWithData(std::vector<std::uint8_t>(data, data + size), "fuzz.pvr.ccz")) {
        (void)texture->decodePixels();
    }
    // The fuzzer calls this function many times in one process, so autoreleased textures would
    // pile up without this.
    engine::AutoreleasePool::current().clear();
    return 0;
}
