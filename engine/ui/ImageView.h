#pragma once
// The image widget: one picture, drawn by a sprite child centred in the
// widget. The widget's content size is the picture's size and its anchor is
// the centre, so its position is where the picture's centre goes.
//
// A file that cannot be loaded leaves an empty image view: size zero, no
// sprite, nothing drawn, never hit by a touch. It is still a valid widget, so
// callers that measure it (a marker's width) read 0 and carry on. It does not
// stretch, tile or crop the picture.

#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class Sprite;

class ImageView : public Widget {
public:
    // An empty image view, for a picture loaded later.
    static ImageView* create();
    // Never null: a missing file gives an empty image view.
    static ImageView* create(const std::string& file);

    bool init() override;
    bool init(const std::string& file);

    // Replaces the picture and takes its size. A missing file empties the
    // view (the previous picture goes too), so what shows always matches the
    // last file asked for.
    void loadTexture(const std::string& file);

    // The file last asked for, whether or not it loaded.
    [[nodiscard]] const std::string& getFileName() const { return fileName_; }
    // The sprite that draws the picture, owned by this widget; null while
    // empty.
    [[nodiscard]] Sprite* getVirtualRenderer() const { return sprite_; }

    // Keeps the picture centred; it is not scaled to the new size.
    void setContentSize(const Size& size) override;

protected:
    ImageView() = default;

private:
    Sprite* sprite_ = nullptr;
    std::string fileName_;
};

}  // namespace engine
