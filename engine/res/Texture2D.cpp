/*
 * Builds textures from encoded bytes, a decoded image or ready-made pixels, and leaves the
 * decoding of encoded bytes until pixels are asked for. Loading picks the encoding from the
 * leading bytes, reads the size and keeps the bytes as they came. Two paths later turn them into
 * pixels: one makes an image that is kept for CPU readers, the other fills the caller's scratch
 * buffer for an upload. Both compare the decoded size with the one read at load and share one
 * failure flag, so a failure on either path stops later attempts on both.
 */
#include "engine/res/Texture2D.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/res/CompressedData.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Image.h"
#include "engine/res/PngDecoder.h"
#include "engine/res/PvrDecoder.h"
#include "engine/res/TextureCache.h"
#include "engine/res/TexturePixels.h"

#include <string_view>

namespace engine {

namespace {

// The PVR header inside a CCZ or gzip wrapper: inflating just this much tells
// the size without paying for the pixels.
bool readWrappedPvrHeader(const std::vector<std::uint8_t>& encoded, Texture2D::Encoding encoding,
                          std::size_t declaredLength, std::string& error, int& width, int& height) {
    std::vector<std::uint8_t> head;
    // The last argument caps the output at the 52 bytes that readHeader needs; the full inflation
    // happens in the decode methods.
    const bool inflated =
        encoding == Texture2D::Encoding::PvrCcz
            ? CompressedData::inflateCcz(encoded.data(), encoded.size(), head, error, PvrDecoder::HEADER_SIZE)
            : CompressedData::inflateGzip(encoded.data(), encoded.size(), head, error,
                                          PvrDecoder::HEADER_SIZE);
    if (!inflated) {
        return false;
    }
    PvrHeader header;
    if (!PvrDecoder::readHeader(head.data(), head.size(), header, error)) {
        return false;
    }
    // A declared length of 0 means unknown and skips the check. Offset is compared first so that
    // the unsigned subtraction cannot wrap round. For a version 2 file of 64x64 RGBA8888, offset
    // 52 plus 16384 bytes needs 16436; a declared 16000 leaves 15948 after the header, so the file
    // is refused here, before its pixels are inflated.
    if (declaredLength > 0 &&
        (header.dataOffset > declaredLength || header.levelSize > declaredLength - header.dataOffset)) {
        error = "it inflates to " + std::to_string(declaredLength) + " bytes; its " +
                std::to_string(header.width) + "x" + std::to_string(header.height) + " " +
                PvrDecoder::formatName(header.format) + " pixels need " +
                std::to_string(header.dataOffset + header.levelSize);
        return false;
    }
    width = header.width;
    height = header.height;
    return true;
}

}  // namespace

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() {
    // A null handle means no renderer copy was recorded, so there is nothing to report.
    if (!renderHandle_.isNull()) {
        TextureCache::textureGone(renderHandle_);
    }
}

// The caller receives the creation reference and must release or autorelease it. On failure that
// reference is dropped here, which discards the half-filled object.
Texture2D* Texture2D::load(std::vector<std::uint8_t> bytes, const std::string& name) {
    auto* texture = new Texture2D();
    texture->name_ = name;
    if (!texture->initWithData(std::move(bytes))) {
        texture->release();
        return nullptr;
    }
    return texture;
}

Texture2D* Texture2D::createWithData(std::vector<std::uint8_t> bytes, const std::string& name) {
    Texture2D* texture = load(std::move(bytes), name);
    if (texture != nullptr) {
        texture->autorelease();
        // Announced only after a successful load, when size and encoding are already set. The two
        // factories below make no such call.
        TextureCache::textureLoaded(texture);
    }
    return texture;
}

Texture2D* Texture2D::createWithImage(Image image, const std::string& name) {
    if (image.isEmpty()) {
        log("Texture2D::createWithImage: the image '%s' is empty; no texture", name.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->name_ = name;
    // The size is copied before the move below empties the image. The encoding stays Decoded,
    // which sends pixelsForUpload to the image instead of to encoded bytes.
    texture->pixelsWide_ = image.getWidth();
    texture->pixelsHigh_ = image.getHeight();
    texture->image_ = std::make_unique<Image>(std::move(image));
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithPixels(TexturePixels pixels, const std::string& name) {
    // The sides are checked before byteSize is called, so the buffer length is computed only for
    // sides between 1 and MAX_SIDE. A buffer that is too long is refused just like one that is too
    // short.
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > Image::MAX_SIDE ||
        pixels.height > Image::MAX_SIDE || pixels.bytes.size() != pixels.byteSize()) {
        log("Texture2D::createWithPixels: '%s' holds no %dx%d picture; no texture", name.c_str(),
            pixels.width, pixels.height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->name_ = name;
    texture->pixelsWide_ = pixels.width;
    texture->pixelsHigh_ = pixels.height;
    texture->keptPixels_ = std::make_unique<TexturePixels>(std::move(pixels));
    texture->autorelease();
    return texture;
}

bool Texture2D::initWithData(std::vector<std::uint8_t> bytes) {
    std::string error;
    // This pointer looks into the local vector, so the bytes are moved into the member only after
    // the last header read.
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    bool ok = false;
    if (size == 0) {
        error = "the file is empty";
    } else if (PngDecoder::isPng(data, size)) {
        encoding_ = Encoding::Png;
        ok = PngDecoder::readSize(data, size, pixelsWide_, pixelsHigh_, error);
    } else if (CompressedData::isCcz(data, size) ||
               (size >= 4 && std::string_view(reinterpret_cast<const char*>(data), 4) == "CCZp")) {
        // Data starting with "CCZp" comes here even if isCcz declines it, so the log line carries
        // the CCZ reader's reason rather than the general one at the end.
        encoding_ = Encoding::PvrCcz;
        std::size_t length = 0;
        ok = CompressedData::readCczLength(data, size, length, error) &&
             readWrappedPvrHeader(bytes, encoding_, length, error, pixelsWide_, pixelsHigh_);
    } else if (CompressedData::isGzip(data, size)) {
        encoding_ = Encoding::PvrGzip;
        ok = readWrappedPvrHeader(bytes, encoding_, CompressedData::gzipSizeHint(data, size), error,
                                  pixelsWide_, pixelsHigh_);
    } else if (PvrDecoder::isPvr(data, size)) {
        encoding_ = Encoding::Pvr;
        PvrHeader header;
        ok = PvrDecoder::readHeader(data, size, header, error);
        // The same wrap-proof check as for wrapped files, made against the real file size because
        // nothing has to be inflated.
        if (ok && (header.dataOffset > size || header.levelSize > size - header.dataOffset)) {
            error = "the file has " + std::to_string(size) + " bytes; its " + std::to_string(header.width) +
                    "x" + std::to_string(header.height) + " " + PvrDecoder::formatName(header.format) +
                    " pixels need " + std::to_string(header.dataOffset + header.levelSize);
            ok = false;
        }
        pixelsWide_ = header.width;
        pixelsHigh_ = header.height;
    } else {
        error = "it is neither PNG nor PVR (plain, CCZ or gzip)";
    }
    if (!ok) {
        log("Texture2D: '%s' cannot be read: %s; no texture", name_.c_str(), error.c_str());
        return false;
    }
    encoded_ = std::move(bytes);
    return true;
}

Size Texture2D::getContentSizeInPixels() const {
    return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
}

Size Texture2D::getContentSize() const {
    float factor = Director::getInstance()->getContentScaleFactor();
    // Written as a negation so that NaN is caught along with zero and negative factors. At factor
    // 2 a picture 2048 pixels wide measures 1024 points; at factor 0 it measures 2048.
    if (!(factor > 0.0f)) {
        factor = 1.0f;
    }
    return getContentSizeInPixels() / factor;
}

bool Texture2D::decodeEncoded(Image& out, std::string& error) const {
    const std::uint8_t* data = encoded_.data();
    const std::size_t size = encoded_.size();
    switch (encoding_) {
        case Encoding::Png:
            return PngDecoder::decode(data, size, out, error);
        case Encoding::Pvr:
            return PvrDecoder::decode(data, size, out, error);
        case Encoding::PvrCcz:
        case Encoding::PvrGzip: {
            std::vector<std::uint8_t> inflated;
            // No output cap this time: the whole payload is inflated into a temporary buffer that
            // is freed on return.
            const bool ok = encoding_ == Encoding::PvrCcz
                                ? CompressedData::inflateCcz(data, size, inflated, error)
                                : CompressedData::inflateGzip(data, size, inflated, error);
            return ok && PvrDecoder::decode(inflated.data(), inflated.size(), out, error);
        }
        case Encoding::Decoded:
            break;
    }
    error = "no encoded data is left";
    return false;
}

bool Texture2D::decodePixels() {
    if (image_ != nullptr) {
        return true;
    }
    if (decodeFailed_ || keptPixels_ != nullptr) {
        return false;  // pixels in the GL's layout have no straight RGBA form here
    }
    // The bytes are gone after releasePixels, so a later CPU read starts from the file again. If
    // the file yields nothing, the decoder gets zero bytes and its failure is handled below.
    if (encoded_.empty() && !sourceFile_.empty()) {
        encoded_ = FileUtils::getInstance()->getDataFromFile(sourceFile_);
    }
    Image image;
    std::string error;
    bool ok = decodeEncoded(image, error);
    // The size was handed out at load and callers may have laid things out by it, so pixels of
    // another size are refused rather than adopted.
    if (ok && (image.getWidth() != pixelsWide_ || image.getHeight() != pixelsHigh_)) {
        error = "the pixels are " + std::to_string(image.getWidth()) + "x" +
                std::to_string(image.getHeight()) + ", the header said " + std::to_string(pixelsWide_) + "x" +
                std::to_string(pixelsHigh_);
        ok = false;
    }
    // Freed on success and failure alike. For a texture without a source file, the image is then
    // the only copy left.
    encoded_.clear();
    encoded_.shrink_to_fit();
    if (!ok) {
        // No method here clears this flag, which is also what keeps the failure to one log line.
        decodeFailed_ = true;
        log("Texture2D: '%s' cannot be decoded: %s; it draws as nothing", name_.c_str(), error.c_str());
        return false;
    }
    image_ = std::make_unique<Image>(std::move(image));
    return true;
}

const Image* Texture2D::getImage() { return decodePixels() ? image_.get() : nullptr; }

// Takes the bytes as a parameter because they may come from the member or from a fresh file read
// that is never stored.
bool Texture2D::decodeForUpload(const std::vector<std::uint8_t>& encoded, TexturePixels& out,
                                std::string& error) const {
    const std::uint8_t* data = encoded.data();
    const std::size_t size = encoded.size();
    switch (encoding_) {
        case Encoding::Png:
            return PngDecoder::decodeForUpload(data, size, out, error);
        case Encoding::Pvr:
            return PvrDecoder::decodeForUpload(data, size, out, error);
        case Encoding::PvrCcz:
        case Encoding::PvrGzip: {
            std::vector<std::uint8_t> inflated;
            const bool ok = encoding_ == Encoding::PvrCcz
                                ? CompressedData::inflateCcz(data, size, inflated, error)
                                : CompressedData::inflateGzip(data, size, inflated, error);
            return ok && PvrDecoder::decodeForUpload(inflated.data(), inflated.size(), out, error);
        }
        case Encoding::Decoded:
            break;
    }
    error = "no encoded data is left";
    return false;
}

// The result points either at pixels the texture owns or at the caller's scratch, so it must not
// be used after either is gone.
const TexturePixels* Texture2D::pixelsForUpload(TexturePixels& scratch) {
    if (keptPixels_ != nullptr) {
        return keptPixels_.get();
    }
    if (encoding_ == Encoding::Decoded) {
        if (image_ == nullptr) {
            return nullptr;
        }
        scratch = TexturePixels::fromImage(*image_);
        return &scratch;
    }
    // With a source file this is skipped even when an image exists: the file is read again so that
    // the upload keeps the file's own format.
    if (encoded_.empty() && sourceFile_.empty() && image_ != nullptr) {
        scratch = TexturePixels::fromImage(*image_);  // decoded for the CPU already, and all there is
        return &scratch;
    }
    if (decodeFailed_) {
        return nullptr;
    }
    // Read again from the file when the bytes were let go after an upload.
    std::vector<std::uint8_t> fromFile;
    if (encoded_.empty() && !sourceFile_.empty()) {
        fromFile = FileUtils::getInstance()->getDataFromFile(sourceFile_);
    }
    // Binds to one of two existing vectors without copying. Bytes read from the file stay local
    // and are freed on return, so an upload does not refill the member.
    const std::vector<std::uint8_t>& encoded = encoded_.empty() ? fromFile : encoded_;
    std::string error;
    bool ok = decodeForUpload(encoded, scratch, error);
    if (ok && (scratch.width != pixelsWide_ || scratch.height != pixelsHigh_)) {
        error = "the pixels are " + std::to_string(scratch.width) + "x" + std::to_string(scratch.height) +
                ", the header said " + std::to_string(pixelsWide_) + "x" + std::to_string(pixelsHigh_);
        ok = false;
    }
    if (!ok) {
        // Also makes later decodePixels calls fail, unless an image was decoded earlier.
        decodeFailed_ = true;
        log("Texture2D: '%s' cannot be decoded: %s; it draws as nothing", name_.c_str(), error.c_str());
        return nullptr;
    }
    return &scratch;
}

void Texture2D::releasePixels() {
    // A picture with no file keeps what it has: after a lost context it is
    // all there is to upload again.
    if (!sourceFile_.empty()) {
        // The size, encoding and failure flag stay, so the texture can still be measured and
        // decoded again on request. Until then isDecoded reports false, and pointers from getImage
        // are no longer valid.
        image_.reset();
        encoded_.clear();
        encoded_.shrink_to_fit();
    }
}

}  // namespace engine
