/*
 * Checks checkAssets against a real folder on disk. Each test starts from a folder that satisfies
 * the small manifest, then removes or rewrites files and compares the returned list with the
 * expected one. Lists are compared in order, so the tests also fix that findings follow the
 * manifest's order. Most files hold placeholder text, which shows that their presence counts and
 * not their contents; the sheets are real property lists, because the checker reads frame names
 * and the atlas name out of them.
 */
#include "tools/AssetChecker.h"
#include "tools/AssetManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two groups share a picture; the octopus frames spread over two sheets, as
// a long animation does.
constexpr const char* kManifest =
    "group Activity9\n"
    "picture int09_background.png 852x479\n"
    "sheet int09_lipSync.plist\n"
    "frames int09_lipSync_ 2 1 3 852x479 int09_lipSync.plist\n"
    "particle particles.plist\n"
    "sound \"09 - music loop.wav\" 20\n"
    "clip QMTZ_LeadIn09.mp4 100\n"
    "group Activity26\n"
    "picture int09_background.png 852x479\n"
    "sheet act18Oct1.plist\n"
    "sheet act18Oct2.plist\n"
    "frames int18_Octopus_ 2 0 4 500x220 act18Oct1.plist act18Oct2.plist\n"
    "font \"fonts/Tolvary Junior Bold V2.ttf\"\n";

// Builds a minimal sheet: the frame names as keys under "frames" and the atlas under "metadata".
// Every frame gets the same 4x4 rectangle, though the manifest gives other sizes, so the sizes
// play no part in these checks. Names go in unescaped and must not hold XML special characters.
std::string sheetText(const std::vector<std::string>& frames, const std::string& atlas) {
    std::string text = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const std::string& frame : frames) {
        text += "<key>" + frame + "</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    }
    text += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>";
    text += "<key>textureFileName</key><string>" + atlas + "</string></dict></dict></plist>\n";
    return text;
}

class AssetCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test programs running side by side, and the counter separates
        // the tests within one. Anything left from an earlier process with the same id is removed
        // before the folder is filled.
        dir_ = fs::temp_directory_path() /
               ("episode-checker-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir_);
        // An output stream does not create folders, so "fonts" must exist before the font file is
        // written.
        fs::create_directories(dir_ / "fonts");
        std::vector<ManifestError> errors;
        manifest_ = AssetManifest::parse(kManifest, "fixture", errors);
        // A manifest that fails to parse would lose entries and make the later checks pass for the
        // wrong reason.
        ASSERT_TRUE(errors.empty());
        for (const char* file : {"int09_background.png", "int09_lipSync.pvr.ccz", "particles.plist",
                                 "09 - music loop.wav", "QMTZ_LeadIn09.mp4", "act18Oct1.pvr.ccz",
                                 "act18Oct2.pvr.ccz", "fonts/Tolvary Junior Bold V2.ttf"}) {
            write(file, "placeholder");
        }
        // Digit code 2 stands for three digits, so the manifest's first frame 1 and count 3 give
        // 001 to 003. The octopus frames start at 0 and run to 003, two to a sheet.
        write("int09_lipSync.plist",
              sheetText({"int09_lipSync_001.png", "int09_lipSync_002.png", "int09_lipSync_003.png"},
                        "int09_lipSync.pvr.ccz"));
        write("act18Oct1.plist",
              sheetText({"int18_Octopus_000.png", "int18_Octopus_001.png"}, "act18Oct1.pvr.ccz"));
        write("act18Oct2.plist",
              sheetText({"int18_Octopus_002.png", "int18_Octopus_003.png"}, "act18Oct2.pvr.ccz"));
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) const {
        // Replaces a file that exists already, which is how tests swap a sheet. The temporary
        // stream closes at the end of the statement, so the text is on disk before check() runs.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    [[nodiscard]] std::vector<MissingAsset> check() const { return checkAssets(manifest_, dir_.string()); }

    fs::path dir_;
    AssetManifest manifest_;
};

TEST_F(AssetCheckerTest, CompleteFolderLacksNothing) { EXPECT_EQ(check(), std::vector<MissingAsset>{}); }

TEST_F(AssetCheckerTest, MissingFileIsReportedUnderEveryGroupThatNamesIt) {
    fs::remove(dir_ / "int09_background.png");
    fs::remove(dir_ / "fonts/Tolvary Junior Bold V2.ttf");
    fs::remove(dir_ / "09 - music loop.wav");
    // The order is the manifest's, not the order of removal, and the shared picture appears once
    // for each group. The last field stays empty for a plain missing file.
    const std::vector<MissingAsset> expected = {
        {"Activity9", "picture", "int09_background.png", ""},
        {"Activity9", "sound", "09 - music loop.wav", ""},
        {"Activity26", "picture", "int09_background.png", ""},
        {"Activity26", "font", "fonts/Tolvary Junior Bold V2.ttf", ""},
    };
    EXPECT_EQ(check(), expected);
}

TEST_F(AssetCheckerTest, SheetLackingAFrameNamesTheFrameAndTheSheet) {
    // The atlas is still named and present, so the dropped frame is the only finding.
    write("int09_lipSync.plist",
          sheetText({"int09_lipSync_001.png", "int09_lipSync_003.png"}, "int09_lipSync.pvr.ccz"));
    const std::vector<MissingAsset> expected = {
        {"Activity9", "frame", "int09_lipSync_002.png", "in int09_lipSync.plist"}};
    EXPECT_EQ(check(), expected);
}

TEST_F(AssetCheckerTest, FrameMayComeFromAnyOfItsSheets) {
    // Frame 002 moves to the first sheet: still there for the animation.
    write("act18Oct1.plist",
          sheetText({"int18_Octopus_000.png", "int18_Octopus_001.png", "int18_Octopus_002.png"},
                    "act18Oct1.pvr.ccz"));
    write("act18Oct2.plist", sheetText({"int18_Octopus_003.png"}, "act18Oct2.pvr.ccz"));
    EXPECT_EQ(check(), std::vector<MissingAsset>{});

    // Now 003 is in neither sheet, while 002 is still found in the first. The detail lists both
    // sheets, because the frame could have been in either.
    write("act18Oct2.plist", sheetText({}, "act18Oct2.pvr.ccz"));
    const std::vector<MissingAsset> expected = {
        {"Activity26", "frame", "int18_Octopus_003.png", "in act18Oct1.plist, act18Oct2.plist"}};
    EXPECT_EQ(check(), expected);
}

TEST_F(AssetCheckerTest, MissingSheetIsReportedWithoutItsFrames) {
    fs::remove(dir_ / "int09_lipSync.plist");
    fs::remove(dir_ / "int09_lipSync.pvr.ccz");
    // With the sheet gone its text cannot name the atlas, so the name is derived from the sheet's
    // own: .plist becomes .pvr.ccz. The three frames are not listed, as they would only repeat the
    // one cause.
    const std::vector<MissingAsset> expected = {
        {"Activity9", "sheet", "int09_lipSync.plist", ""},
        {"Activity9", "atlas", "int09_lipSync.pvr.ccz", "of int09_lipSync.plist"},
    };
    EXPECT_EQ(check(), expected);
}

TEST_F(AssetCheckerTest, AtlasNamedByTheSheetMustExistToo) {
    // act18Oct1.pvr.ccz is still in the folder, but the name inside the sheet wins over the one
    // derived from the file name.
    write("act18Oct1.plist",
          sheetText({"int18_Octopus_000.png", "int18_Octopus_001.png"}, "octopus-hd.pvr.ccz"));
    const std::vector<MissingAsset> expected = {
        {"Activity26", "atlas", "octopus-hd.pvr.ccz", "of act18Oct1.plist"}};
    EXPECT_EQ(check(), expected);
}

TEST_F(AssetCheckerTest, UnreadableSheetSaysWhy) {
    write("int09_lipSync.plist", "not a property list");
    const std::vector<MissingAsset> missing = check();
    // One finding only: the atlas file exists, and the frames of a sheet that cannot be read are
    // not reported one by one. The wording of the reason is left open.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].kind, "sheet");
    EXPECT_EQ(missing[0].name, "int09_lipSync.plist");
    EXPECT_FALSE(missing[0].detail.empty());
}

TEST_F(AssetCheckerTest, EmptyOrAbsentFolderLacksEverythingButNoFrames) {
    const std::vector<MissingAsset> missing = checkAssets(manifest_, (dir_ / "absent").string());
    // Six file entries (the shared picture once per group), three sheets and their atlases.
    EXPECT_EQ(missing.size(), 12u);
    for (const MissingAsset& asset : missing) {
        EXPECT_NE(asset.kind, "frame") << asset.name;
    }
}

}  // namespace
