/*
 * Builds contact sheets from small generated pictures and checks single pixels of the composed
 * canvas, then the PNG written to disk. Tile positions are computed from the sheet's own
 * constants, so the tests follow a change of gap or column count. Nothing is compiled unless
 * EPISODE_HAS_SHOTS is defined.
 */
#ifdef EPISODE_HAS_SHOTS
#include "player/shots/ContactSheet.h"
#include "tools/Canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

engine::Image solid(int width, int height, engine::Color4B colour) {
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

// Alpha is left out of the comparison, so a match says nothing about transparency.
bool same(Rgba a, engine::Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// One tile and the gap to its right. With the extra gap before the first column, a sheet is GAP +
// COLUMNS * STEP wide.
constexpr int STEP = ContactSheet::TILE_WIDTH + ContactSheet::GAP;

// Where tile `index` begins on a sheet whose rows are all `rowHeight` tall.
int leftOf(int index) { return ContactSheet::GAP + index % ContactSheet::COLUMNS * STEP; }

TEST(ContactSheetTest, TilesGoInRowsScaledToOneWidthWithTheirProportionsKept) {
    ContactSheet sheet;
    std::vector<engine::Color4B> colours;
    for (int i = 0; i < 7; ++i) {
        // Red runs from 20 to 200 in steps of 30, so no two tiles look alike and a tile in the
        // wrong place is noticed.
        colours.push_back(engine::Color4B{static_cast<unsigned char>(30 * i + 20), 200, 10, 255});
        sheet.add(solid(1280, 720, colours.back()), {"STEP " + std::to_string(i + 1)});
    }
    const Canvas canvas = sheet.compose();
    EXPECT_EQ(canvas.width(), ContactSheet::GAP + ContactSheet::COLUMNS * STEP);
    const int pictureHeight = 720 * ContactSheet::TILE_WIDTH / 1280;  // 144
    // Assumes two rows of equal height H with a gap above, between and below: the sheet is 2 * H +
    // 3 * GAP tall, and half of that plus half a gap is H + 2 * GAP, the top of row two.
    const int rowTwoTop = canvas.height() / 2 + ContactSheet::GAP / 2;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const int top = i < ContactSheet::COLUMNS ? ContactSheet::GAP : rowTwoTop;
        EXPECT_TRUE(same(canvas.pixel(leftOf(i) + 1, top + 1), colours[i]));
        EXPECT_TRUE(same(canvas.pixel(leftOf(i) + ContactSheet::TILE_WIDTH - 1, top + pictureHeight - 1),
                         colours[i]));
        // Just past the picture: the ground, not a stretched picture.
        EXPECT_FALSE(same(canvas.pixel(leftOf(i) + ContactSheet::TILE_WIDTH, top + 1), colours[i]));
        EXPECT_FALSE(same(canvas.pixel(leftOf(i) + 1, top + pictureHeight), colours[i]));
    }
}

TEST(ContactSheetTest, ARowIsAsTallAsItsTallestPictureAndLabelsGoBeneath) {
    ContactSheet sheet;
    const engine::Color4B wide{200, 0, 0, 255};
    const engine::Color4B tall{0, 0, 200, 255};
    sheet.add(solid(512, 256, wide), {"WIDE", "ONE"});
    sheet.add(solid(128, 256, tall), {});
    const Canvas canvas = sheet.compose();
    const int top = ContactSheet::GAP;
    // The tall picture is 256 x 512 at the tile width; the wide one 256 x 128.
    EXPECT_TRUE(same(canvas.pixel(leftOf(1) + 10, top + 511), tall));
    EXPECT_FALSE(same(canvas.pixel(leftOf(0) + 10, top + 200), wide)) << "not stretched to the row";
    // Counts nearly white pixels, which are taken for label ink. The pictures cannot add to it, as
    // each has channels of 0.
    const auto inkIn = [&canvas](int left, int y0, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = left; x < left + ContactSheet::TILE_WIDTH; ++x) {
                const Rgba p = canvas.pixel(x, y);
                ink += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            }
        }
        return ink;
    };
    // Labels start below the tallest picture of the row, 512 pixels down, even under the wide tile
    // whose own picture ends at 128.
    const int labelTop = top + 512;
    EXPECT_GT(inkIn(leftOf(0), labelTop, canvas.height()), 0) << "the first tile's label";
    EXPECT_EQ(inkIn(leftOf(1), labelTop, canvas.height()), 0) << "the second has none";
}

TEST(ContactSheetTest, TransparentPixelsShowTheCheckerAndTheSheetIsWrittenAsPng) {
    ContactSheet sheet;
    EXPECT_EQ(sheet.compose().width(), 0);
    std::string error;
    // The folder is created first, so the failed write of the empty sheet cannot be blamed on a
    // missing path.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "contact-sheet-test";
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(sheet.write((dir / "empty.png").string(), error));
    EXPECT_NE(error.find("no picture"), std::string::npos) << error;

    sheet.add(engine::Image(64, 36), {"CLEAR"});
    const Canvas canvas = sheet.compose();
    const Rgba seen = canvas.pixel(ContactSheet::GAP + 2, ContactSheet::GAP + 2);
    EXPECT_GT(seen.r, 60) << "a see-through frame is not drawn black";

    // A missing folder is not created by write; it fails and names the path.
    EXPECT_FALSE(sheet.write((dir / "no-such-dir" / "x.png").string(), error));
    EXPECT_NE(error.find("no-such-dir"), std::string::npos) << error;
    const std::filesystem::path written = dir / "sheet.png";
    ASSERT_TRUE(sheet.write(written.string(), error)) << error;
    // Binary mode matters, because the signature contains line-ending bytes that text mode may
    // translate.
    std::ifstream in(written, std::ios::binary);
    std::string signature(8, '\0');
    in.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
#endif
