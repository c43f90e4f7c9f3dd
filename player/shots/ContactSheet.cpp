/*
 * Lays out labelled pictures in a grid on one canvas and writes that, or a single picture, as a
 * PNG. `add` scales a picture at once and keeps only the scaled copy. `compose` works out the size
 * of the sheet from the stored tiles and draws them row by row in the order they were added.
 * `write` and `writePicture` both end in `writeFile`, which answers false on failure.
 */
#include "player/shots/ContactSheet.h"

#include "tools/BitmapFont.h"
#include "tools/Canvas.h"
#include "tools/PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr Rgba GROUND{32, 32, 36, 255};
constexpr Rgba INK{235, 235, 235, 255};
// Where a picture is transparent (the GL surface over no clip) the sheet
// shows this, so an empty frame is told from a black one.
constexpr Rgba CHECK_LIGHT{120, 120, 128, 255};
constexpr Rgba CHECK_DARK{90, 90, 96, 255};

// Room for LABEL_LINES lines, with 4 pixels above the first and 4 after each; `compose` takes the
// same steps when drawing, so the two must change together.
int labelHeight() {
    return ContactSheet::LABEL_LINES * (BitmapFont::textHeight(ContactSheet::LABEL_SCALE) + 4) + 4;
}

// The longest head of `text` that fits `width` pixels.
std::string fitted(const std::string& text, int width) {
    std::string line = text;
    while (!line.empty() && BitmapFont::textWidth(line, ContactSheet::LABEL_SCALE) > width) {
        line.pop_back();
    }
    return line;
}

}  // namespace

engine::Image ContactSheet::scaledToWidth(const engine::Image& picture, int width) {
    if (picture.isEmpty() || width <= 0) {
        return {};
    }
    // Keeps the proportions: 1280x720 at width 320 gives 720 * 320 / 1280 = 180. The product is
    // formed in long long against overflow, and the minimum of 1 keeps a very flat picture from
    // vanishing.
    const int height = std::max(
        1, static_cast<int>(static_cast<long long>(picture.getHeight()) * width / picture.getWidth()));
    engine::Image scaled(width, height);
    const auto& source = picture.getData();
    std::uint8_t* target = scaled.getMutableData();
    for (int y = 0; y < height; ++y) {
        // Takes one source pixel without smoothing. Rounding down keeps `sy` below the source
        // height, because `y` is below `height`.
        const int sy = static_cast<int>(static_cast<long long>(y) * picture.getHeight() / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * picture.getWidth() / width);
            std::memcpy(target + (static_cast<std::size_t>(y) * width + x) * 4,
                        source.data() + (static_cast<std::size_t>(sy) * picture.getWidth() + sx) * 4, 4);
        }
    }
    return scaled;
}

void ContactSheet::add(const engine::Image& picture, std::vector<std::string> label) {
    tiles_.push_back(Tile{scaledToWidth(picture, TILE_WIDTH), std::move(label)});
}

Canvas ContactSheet::compose() const {
    if (tiles_.empty()) {
        return Canvas(0, 0);
    }
    // With less than one full row, the sheet is only as wide as its tiles need.
    const int columns = std::min<int>(COLUMNS, static_cast<int>(tiles_.size()));
    // Rounds up: with 4 columns, 9 tiles would need (9 + 3) / 4 = 3 rows.
    const int rows = (static_cast<int>(tiles_.size()) + COLUMNS - 1) / COLUMNS;
    // Each row is as tall as its tallest picture.
    std::vector<int> rowHeight(static_cast<std::size_t>(rows), 0);
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        int& height = rowHeight[i / COLUMNS];
        height = std::max(height, tiles_[i].picture.getHeight());
    }
    int total = GAP;
    for (int height : rowHeight) {
        total += height + labelHeight() + GAP;
    }
    Canvas sheet(GAP + columns * (TILE_WIDTH + GAP), total);
    sheet.fill(GROUND);
    int top = GAP;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * COLUMNS + column;
            // Only the last row can run out of tiles, so leaving the inner loop also ends the
            // drawing.
            if (index >= tiles_.size()) {
                break;
            }
            const Tile& tile = tiles_[index];
            const int left = GAP + column * (TILE_WIDTH + GAP);
            const int width = tile.picture.getWidth();
            const int height = tile.picture.getHeight();
            // Straight alpha over a checker, so what is see-through shows.
            Canvas picture(width, height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const engine::Color4B p = tile.picture.getPixel(x, y);
                    // Squares of 8 pixels, counted from the picture's own corner.
                    const Rgba under = ((x / 8 + y / 8) % 2 == 0) ? CHECK_LIGHT : CHECK_DARK;
                    const auto mix = [&](std::uint8_t over, std::uint8_t back) {
                        // Adding 127 rounds to the nearest value. Colour 200 over 90 at alpha 128
                        // gives (25600 + 11430 + 127) / 255 = 145; alpha 0 gives the checker and
                        // 255 the picture's own colour.
                        return static_cast<std::uint8_t>((over * p.a + back * (255 - p.a) + 127) / 255);
                    };
                    picture.fillRect(x, y, 1, 1,
                                     Rgba{mix(p.r, under.r), mix(p.g, under.g), mix(p.b, under.b), 255});
                }
            }
            sheet.blit(picture, left, top);
            // Measured from the tallest picture of the row, so labels line up across it. Lines
            // past LABEL_LINES are dropped, as the row has no room for them.
            int y = top + rowHeight[static_cast<std::size_t>(row)] + 4;
            for (std::size_t line = 0; line < tile.label.size() && line < LABEL_LINES; ++line) {
                BitmapFont::draw(sheet, left, y, fitted(tile.label[line], TILE_WIDTH), LABEL_SCALE, INK);
                y += BitmapFont::textHeight(LABEL_SCALE) + 4;
            }
        }
        top += rowHeight[static_cast<std::size_t>(row)] + labelHeight() + GAP;
    }
    return sheet;
}

namespace {

bool writeFile(const Canvas& canvas, const std::string& path, std::string& error) {
    // Encoding comes before opening, so a failure here leaves an existing file at `path`
    // untouched.
    const std::vector<std::uint8_t> png = PngWriter::encode(canvas, error);
    if (png.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closed even after a short write, to release the handle. Buffered bytes may reach the disk
    // only now, so a failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace

bool ContactSheet::write(const std::string& path, std::string& error) const {
    if (tiles_.empty()) {
        error = "the contact sheet has no picture";
        return false;
    }
    return writeFile(compose(), path, error);
}

// Keeps the full size and passes alpha on as it is, with no checker behind it.
bool ContactSheet::writePicture(const engine::Image& picture, const std::string& path, std::string& error) {
    Canvas canvas(picture.getWidth(), picture.getHeight());
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            const engine::Color4B p = picture.getPixel(x, y);
            canvas.fillRect(x, y, 1, 1, Rgba{p.r, p.g, p.b, p.a});
        }
    }
    return writeFile(canvas, path, error);
}
