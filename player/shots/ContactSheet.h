#pragma once
// The contact sheet of a demo's pictures: every picture scaled down to one
// tile width (its own proportions kept, letter-boxed in a row as tall as the
// tallest), in rows of a fixed count, each with its label beneath in the
// bitmap font, on a dark ground. One glance tells the steps apart.

#include "engine/res/Image.h"

#include <string>
#include <vector>

class Canvas;

class ContactSheet {
public:
    static constexpr int COLUMNS = 6;
    static constexpr int TILE_WIDTH = 256;
    static constexpr int GAP = 8;
    static constexpr int LABEL_SCALE = 2;
    // Lines of label beneath each tile.
    static constexpr int LABEL_LINES = 2;

    struct Tile {
        engine::Image picture;
        // One line each; longer lines are cut to the tile's width.
        std::vector<std::string> label;
    };

    // Keeps a copy of `picture` scaled to the tile width (nearest pixel), so
    // a long demo holds thumbnails, not frames.
    void add(const engine::Image& picture, std::vector<std::string> label);
    [[nodiscard]] const std::vector<Tile>& tiles() const { return tiles_; }

    // The sheet; an empty canvas when there is no tile.
    [[nodiscard]] Canvas compose() const;
    // `compose`, written as a PNG; false with `error` set when there is no
    // tile or the file cannot be written.
    [[nodiscard]] bool write(const std::string& path, std::string& error) const;

    // One picture as a PNG file; false with `error` set when it cannot be
    // written.
    [[nodiscard]] static bool writePicture(const engine::Image& picture, const std::string& path,
                                           std::string& error);

    // `picture` scaled to `width` pixels wide, its height in proportion
    // (at least 1); nearest pixel.
    [[nodiscard]] static engine::Image scaledToWidth(const engine::Image& picture, int width);

private:
    std::vector<Tile> tiles_;
};
