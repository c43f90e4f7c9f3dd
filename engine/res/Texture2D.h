#pragma once
// A picture that sprites draw from: PNG, or PVR (plain, in a CCZ wrapper or
// gzipped). Loading itself reads only the header, so the size is known at
// once; with a renderer running, the texture is handed to it as it loads and
// the renderer asks for the pixels in the GL's layout of the file's own
// format (premultiplied) then, so decoding belongs to the set-up that loads
// the file, never to the first frame that draws it. Without a renderer
// (headless runs) nothing is decoded unless asked for. CPU readers ask for a
// straight RGBA8888 Image, decoded once and kept.
// Bad input (unknown format, sizes above 8192 on a side, short data) gives no
// texture and one log line. Holds no GPU state, only the renderer's handle to
// its GL copy; once that copy exists, the pixels of a texture read from a file
// are dropped and read again only if the GL context is lost.

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/render/TextureHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Image;
struct TexturePixels;

class Texture2D : public Ref {
public:
    enum class Encoding { Decoded, Png, Pvr, PvrCcz, PvrGzip };

    // `name` names the texture in log lines (the cache passes the full path).
    // Autoreleased; nullptr (and one log line) when the bytes are no texture.
    [[nodiscard]] static Texture2D* createWithData(std::vector<std::uint8_t> bytes, const std::string& name);
    // Takes already decoded pixels (generated pictures, tests). nullptr for an
    // empty image.
    [[nodiscard]] static Texture2D* createWithImage(Image image, const std::string& name = "");
    // Takes pixels in the GL's layout (glyph atlases), kept for as long as the
    // texture lives. nullptr for empty pixels or a size beyond Image::MAX_SIDE.
    [[nodiscard]] static Texture2D* createWithPixels(TexturePixels pixels, const std::string& name = "");

    [[nodiscard]] int getPixelsWide() const { return pixelsWide_; }
    [[nodiscard]] int getPixelsHigh() const { return pixelsHigh_; }
    [[nodiscard]] Size getContentSizeInPixels() const;
    // Pixels over the director's content scale factor as it is now.
    [[nodiscard]] Size getContentSize() const;

    [[nodiscard]] const std::string& getName() const { return name_; }
    [[nodiscard]] Encoding getEncoding() const { return encoding_; }
    // Encoded bytes still held; 0 once decoded (or once decoding failed).
    [[nodiscard]] std::size_t getEncodedSize() const { return encoded_.size(); }

    // Decodes on first use. False (logged once) when the data turns out to be
    // damaged beyond the header; the texture then draws as nothing.
    bool decodePixels();
    [[nodiscard]] bool isDecoded() const { return image_ != nullptr; }
    // The decoded pixels, decoding them first (reading the file again if they
    // were released); nullptr when that failed, and for a texture made with
    // createWithPixels.
    [[nodiscard]] const Image* getImage();

    // The file the texture can be read again from (the cache sets it); empty
    // for pictures made in memory, whose pixels therefore stay.
    [[nodiscard]] const std::string& getSourceFile() const { return sourceFile_; }
    // Drops the decoded pixels when they can be read again from the file: the
    // renderer calls it once the GL copy exists.
    void releasePixels();

    // The pixels to upload: the kept ones, or decoded into `scratch` in the
    // file's own format. nullptr (logged once) when they cannot be had.
    [[nodiscard]] const TexturePixels* pixelsForUpload(TexturePixels& scratch);
    // The kept pixels of a texture made with createWithPixels, for its owner
    // to draw into; call markPixelsChanged after. nullptr for other textures.
    [[nodiscard]] TexturePixels* getKeptPixels() { return keptPixels_.get(); }
    void markPixelsChanged() { ++pixelsVersion_; }
    [[nodiscard]] std::uint32_t getPixelsVersion() const { return pixelsVersion_; }

    // Every pixel opaque, as the renderer found when it uploaded them; false
    // until then. A quad drawn from it hides whatever lies beneath.
    [[nodiscard]] bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

    [[nodiscard]] const TextureHandle& getRenderHandle() const { return renderHandle_; }
    void setRenderHandle(const TextureHandle& handle) { renderHandle_ = handle; }
    // Set by the renderer while the texture's GL copy lives in a shared page.
    [[nodiscard]] const AtlasPlace& getAtlasPlace() const { return atlasPlace_; }
    void setAtlasPlace(const AtlasPlace& place) { atlasPlace_ = place; }

protected:
    Texture2D();
    ~Texture2D() override;

private:
    friend class TextureCache;

    // For the cache, which keeps the one reference itself.
    [[nodiscard]] static Texture2D* load(std::vector<std::uint8_t> bytes, const std::string& name);
    bool initWithData(std::vector<std::uint8_t> bytes);
    bool decodeEncoded(Image& out, std::string& error) const;
    bool decodeForUpload(const std::vector<std::uint8_t>& encoded, TexturePixels& out,
                         std::string& error) const;

    std::string name_;
    Encoding encoding_ = Encoding::Decoded;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    std::vector<std::uint8_t> encoded_;
    std::unique_ptr<Image> image_;
    bool decodeFailed_ = false;
    std::string sourceFile_;
    std::unique_ptr<TexturePixels> keptPixels_;
    std::uint32_t pixelsVersion_ = 0;
    bool opaque_ = false;
    TextureHandle renderHandle_;
    AtlasPlace atlasPlace_;
};

}  // namespace engine
