#pragma once
// Places rectangles in one square page, in shelves: each rectangle goes on
// the first shelf tall enough with room left, or opens a new shelf. Space is
// never given back one rectangle at a time; the page is emptied as a whole
// when its last picture has gone (the pictures of one activity go together).
// Knows nothing of GL.

namespace engine {

class AtlasPacker {
public:
    explicit AtlasPacker(int side);

    // A free w x h place, or false when the page has none left.
    bool insert(int width, int height, int& x, int& y);
    void reset();
    [[nodiscard]] int getSide() const { return side_; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
    };
    static constexpr int MAX_SHELVES = 64;

    int side_ = 0;
    int shelfCount_ = 0;
    int top_ = 0;  // where the next shelf opens
    Shelf shelves_[MAX_SHELVES];
};

}  // namespace engine
