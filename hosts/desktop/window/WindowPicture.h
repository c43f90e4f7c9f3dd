#pragma once
// What the window shows: the app's frame, drawn by the engine's renderer
// (with the clip frames beneath the scene) into a target of the frame's own
// size, then scaled into the window letter-boxed; and over it, along the
// frame's bottom edge, one line of text for the person at the desk (the key
// help, or the host's exit question).
//
// Its GL objects live in the window's context. When that context goes, it
// forgets them with the renderer's (deleting nothing) and makes them anew in
// the next context, so the picture after a loss is the picture before.

#include "engine/render/ShaderProgram.h"
#include "hosts/desktop/window/LetterBox.h"

#include <string>

class SimPictures;

class WindowPicture {
public:
    // `pictures` draws in the caller's context and must outlive this.
    explicit WindowPicture(SimPictures& pictures);
    WindowPicture(SimPictures&&) = delete;
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;
    // The window's context must be current (or lost).
    ~WindowPicture();

    // Draws the current frame into the window's framebuffer of
    // `windowWidth` x `windowHeight` pixels, with `line` over it (empty:
    // none). The window's context must be current.
    [[nodiscard]] bool draw(int windowWidth, int windowHeight, const std::string& line, std::string& error);
    // The window's context is gone: forget every GL object.
    void contextLost();
    // Where the frame lay in the window at the last draw, in window pixels.
    [[nodiscard]] const LetterBox& lastBox() const { return box_; }

private:
    [[nodiscard]] bool prepare(int frameWidth, int frameHeight, std::string& error);
    void releaseGlObjects();
    void updateText(const std::string& line, int pixelSize, int maxWidth);
    void drawQuad(double left, double top, double width, double height, bool flipV, const float color[4]);

    SimPictures& pictures_;
    LetterBox box_;
    unsigned int framebuffer_ = 0;
    unsigned int frameTexture_ = 0;
    unsigned int textTexture_ = 0;
    unsigned int whiteTexture_ = 0;
    engine::ShaderProgram program_;
    unsigned int vertexBuffer_ = 0;
    int colorLocation_ = -1;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    // What the text texture holds, so it is rasterised only on a change.
    std::string textLine_;
    int textPixelSize_ = 0;
    int textWidth_ = 0;
    int textHeight_ = 0;
};
