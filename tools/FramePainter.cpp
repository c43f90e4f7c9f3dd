/*
 * Turns a frame name into a picture, using nothing but the name, the size and the share, so the
 * same input gives the same pixels. The name is split first: animationOf gives the label, numberOf
 * the digits, and subjectOf the word that picks the colour and the standing place. paint then
 * draws only the figure's box and reports where it belongs, while paintUntrimmed sets that box
 * into a full frame. Canvas replaces pixels instead of blending, so the order of drawing decides
 * what is seen.
 */
#include "tools/FramePainter.h"

#include "tools/BitmapFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// Frames of one loop before the bob and the marker come round again.
constexpr int CYCLE = 12;
// The figure's soft shadow: translucent, so premultiplied alpha shows.
constexpr std::uint8_t SHADOW_ALPHA = 110;

// The 32-bit FNV-1a hash; unsigned arithmetic wraps by definition. Unlike std::hash, its result
// does not depend on the library, so a subject keeps its place in every build.
std::uint32_t hashOf(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// True for letters followed by digits to the end, when the letters are one of four heads in either
// case. "Int07" passes; "int", "07" and "in12b" do not.
bool isStepTag(const std::string& word) {
    std::size_t letters = 0;
    while (letters < word.size() && std::isalpha(static_cast<unsigned char>(word[letters])) != 0) {
        ++letters;
    }
    if (letters == 0 || letters == word.size()) {
        return false;
    }
    for (std::size_t i = letters; i < word.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(word[i])) == 0) {
            return false;
        }
    }
    std::string head = word.substr(0, letters);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head == "int" || head == "in" || head == "inte" || head == "act";
}

// `label` cut from the front until it fits, as the end tells frames apart.
std::string fitted(std::string label, int width) {
    // Stops at one character, so a label is never cut to nothing even if that character is too
    // wide.
    while (label.size() > 1 && BitmapFont::textWidth(label, 1) > width) {
        label.erase(0, 1);
    }
    return label;
}

void drawCentred(Canvas& canvas, int x, int y, int w, int h, const std::string& text, int maxScale,
                 Rgba ink) {
    if (text.empty() || w <= 0 || h <= 0) {
        return;
    }
    // The largest scale that fits, but no more than maxScale, so short texts do not grow out of
    // proportion.
    const int scale = std::min(BitmapFont::fittingScale(text, w, h), maxScale);
    BitmapFont::draw(canvas, x + (w - BitmapFont::textWidth(text, scale)) / 2,
                     y + (h - BitmapFont::textHeight(scale)) / 2, text, scale, ink);
}

}  // namespace

std::string FramePainter::animationOf(const std::string& frameName) {
    std::string name = frameName.ends_with(".png") ? frameName.substr(0, frameName.size() - 4) : frameName;
    std::size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])) != 0) {
        --end;
    }
    name.resize(end);
    while (!name.empty() && (name.back() == '_' || name.back() == '-')) {
        name.pop_back();
    }
    // A name made only of digits and separators would leave nothing, so it is returned whole:
    // "012.png" stays "012.png", while "walk_012.png" gives "walk".
    return name.empty() ? frameName : name;
}

std::string FramePainter::numberOf(const std::string& frameName) {
    const std::string name =
        frameName.ends_with(".png") ? frameName.substr(0, frameName.size() - 4) : frameName;
    std::size_t start = name.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])) != 0) {
        --start;
    }
    return name.substr(start);
}

std::string FramePainter::subjectOf(const std::string& frameName) {
    const std::string animation = animationOf(frameName);
    std::string word;
    std::string first;
    // Judges the word gathered so far. Empty words from doubled separators are passed over, a step
    // tag is cleared to make room for the next word, and the first word is remembered as a
    // fallback.
    auto take = [&]() -> bool {
        if (word.empty()) {
            return false;
        }
        if (first.empty()) {
            first = word;
        }
        const bool found = !isStepTag(word);
        if (!found) {
            word.clear();
        }
        return found;
    };
    for (char c : animation) {
        if (c == '_' || c == '-' || c == ' ') {
            if (take()) {
                break;
            }
            continue;
        }
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The last word has no separator after it and is judged here. If only step tags were found,
    // the first one serves: "act18_012.png" gives "act18".
    if (!take()) {
        word = first.empty() ? animation : first;
    }
    return word;
}

FrameArt FramePainter::paint(const std::string& frameName, int width, int height, double share) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The share is an area, so each side is scaled by its square root: a third of a 300 x 200
    // frame gives a side factor of 0.577 and a box of 173 x 115.
    const double side = std::sqrt(std::clamp(share, 0.01, 1.0));
    const int boxW = std::clamp(static_cast<int>(std::lround(width * side)), 1, width);
    const int boxH = std::clamp(static_cast<int>(std::lround(height * side)), 1, height);

    const std::string subject = subjectOf(frameName);
    const std::uint32_t hash = hashOf(subject);
    const std::string number = numberOf(frameName);
    // The last digits are enough to step through the cycle.
    const int phase =
        number.empty()
            ? 0
            : std::stoi(number.substr(number.size() - std::min<std::size_t>(number.size(), 6))) % CYCLE;
    // Each subject stands at its own place in the frame; the figure bobs.
    const double placeX = 0.5 + (static_cast<int>(hash % 25) - 12) / 100.0;
    // Swings by 2% of the height: at height 400, phase 3 moves the figure 8 pixels down and phase
    // 9 moves it 8 up.
    const int bob =
        static_cast<int>(std::lround(height * 0.02 * std::sin(2.0 * std::numbers::pi * phase / CYCLE)));
    FrameArt art;
    // The clamp keeps the whole box inside the frame. With a share of 1 the box fills the frame,
    // so neither the place nor the bob shows.
    art.x = std::clamp(static_cast<int>(std::lround(width * placeX - boxW / 2.0)), 0, width - boxW);
    art.y = std::clamp(static_cast<int>(std::lround(height * 0.52 - boxH / 2.0)) + bob, 0, height - boxH);
    art.pixels = Canvas(boxW, boxH);
    Canvas& canvas = art.pixels;

    const Rgba body = Canvas::colourFor(subject.c_str());
    const Rgba outline = Canvas::shaded(body, -0.55);
    const Rgba panel = Canvas::shaded(body, 0.55);
    const Rgba ink = Canvas::inkFor(panel);
    Rgba shadow = Canvas::shaded(body, -0.7);
    shadow.a = SHADOW_ALPHA;
    const int line = std::max(1, std::min(boxW, boxH) / 60);

    // Shadow, head, body: each later part covers the earlier ones.
    canvas.fillEllipse(boxW / 20, boxH * 86 / 100, boxW - boxW / 10, boxH - boxH * 86 / 100, shadow);
    const int head = std::max(2, std::min(boxW * 2 / 5, boxH / 3));
    canvas.fillEllipse((boxW - head) / 2, 0, head, head, outline);
    // Inset by the line width on each side, so a ring of the outline colour remains; the body
    // below is done the same way.
    canvas.fillEllipse((boxW - head) / 2 + line, line, head - 2 * line, head - 2 * line, body);
    const int bodyX = boxW / 25;
    // The body starts at 70% of the head's height and hides the rest of it. It ends at 93% of the
    // box, which leaves part of the shadow visible below.
    const int bodyY = head * 7 / 10;
    const int bodyW = boxW - 2 * bodyX;
    const int bodyH = std::max(2, boxH * 93 / 100 - bodyY);
    const int radius = std::min(bodyW, bodyH) / 6;
    canvas.fillRoundedRect(bodyX, bodyY, bodyW, bodyH, radius, outline);
    canvas.fillRoundedRect(bodyX + line, bodyY + line, bodyW - 2 * line, bodyH - 2 * line, radius, body);

    const int margin = std::max(line + 1, std::min(bodyW, bodyH) / 14);
    const int panelX = bodyX + margin;
    const int panelY = bodyY + margin;
    const int panelW = bodyW - 2 * margin;
    const int panelH = bodyH - 2 * margin;
    // A panel this small has no room for text or marker, so the figure goes out unlabelled.
    if (panelW < 4 || panelH < 4) {
        return art;
    }
    canvas.fillRoundedRect(panelX, panelY, panelW, panelH, radius / 2, panel);
    const std::string label = fitted(animationOf(frameName), panelW - 2);
    const int nameH = panelH * 3 / 10;
    drawCentred(canvas, panelX + 1, panelY + 1, panelW - 2, nameH, label, 4, ink);
    const int markerH = std::max(1, panelH / 8);
    drawCentred(canvas, panelX + 1, panelY + nameH, panelW - 2, panelH - nameH - markerH - 2, number, 10,
                ink);
    // The marker steps along the panel's foot with the frame number.
    const int markerW = std::max(1, panelW / CYCLE);
    // Dividing by CYCLE - 1 puts phase 0 at the left edge and phase 11 flush right: with a panel
    // of 151 and a marker of 12 the offset runs from 0 to 139.
    canvas.fillRect(panelX + (panelW - markerW) * phase / (CYCLE - 1), panelY + panelH - markerH - 1, markerW,
                    markerH, outline);
    return art;
}

Canvas FramePainter::paintUntrimmed(const std::string& frameName, int width, int height, double share) {
    const FrameArt art = paint(frameName, width, height, share);
    // Uses the same minimum size as paint, so the offsets it returned fit this frame.
    Canvas frame(std::max(width, 1), std::max(height, 1));
    frame.blit(art.pixels, art.x, art.y);
    return frame;
}
