/*
 * Packs rectangles left to right on shelves stacked from y 0. The rectangle that opens a shelf
 * fixes its height for good.
 */
#include "engine/render/AtlasPacker.h"

namespace engine {

AtlasPacker::AtlasPacker(int side) : side_(side > 0 ? side : 0) {}

bool AtlasPacker::insert(int width, int height, int& x, int& y) {
    if (width <= 0 || height <= 0 || width > side_ || height > side_) {
        return false;
    }
    // The lowest shelf that fits wastes the least height.
    int best = -1;
    for (int i = 0; i < shelfCount_; ++i) {
        const Shelf& shelf = shelves_[i];
        // With 20- and 30-high shelves, a 10x15 rectangle takes the 20 one unless under 10 pixels
        // remain there; between equal heights the earlier shelf wins.
        if (shelf.height >= height && side_ - shelf.used >= width &&
            (best < 0 || shelf.height < shelves_[best].height)) {
            best = i;
        }
    }
    if (best < 0) {
        if (shelfCount_ == MAX_SHELVES || side_ - top_ < height) {
            return false;
        }
        best = shelfCount_++;
        shelves_[best] = Shelf{top_, height, 0};
        top_ += height;
    }
    Shelf& shelf = shelves_[best];
    x = shelf.used;
    y = shelf.y;
    shelf.used += width;
    return true;
}

void AtlasPacker::reset() {
    shelfCount_ = 0;
    top_ = 0;
}

}  // namespace engine
