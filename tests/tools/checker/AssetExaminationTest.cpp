/*
 * Builds a small but complete asset folder from the manifest text below, then breaks one thing at
 * a time and checks how examineAssets reports it. Pictures, sheet, atlas and emitter are made by
 * the project's own writers, so they are real files the checker can decode; clips and sounds are
 * dummy text whose lengths come from a map in the fixture. The damage table changes either a file
 * or that map, and the folder is rebuilt before each case so that damage does not add up.
 */
#include "tools/AssetChecker.h"
#include "tools/AssetManifest.h"
#include "tools/Canvas.h"
#include "tools/ParticleWriter.h"
#include "tools/PngWriter.h"
#include "tools/SpriteSheetWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two groups share the picture; the sheet holds two frames over a real
// atlas; the emitter embeds its picture; clips and sounds are read by a
// stand-in reader that answers the lengths in `lengths_`.
constexpr const char* kManifest =
    "group Activity9\n"
    "picture int09_background.png 8x8\n"
    "sheet int09_lipSync.plist\n"
    "frames int09_lipSync_ 2 1 2 16x16 int09_lipSync.plist\n"
    "particle particles.plist\n"
    "sound ocean.wav 20\n"
    "clip QMTZ_LeadIn09.mp4 100\n"
    "group Activity26\n"
    "picture int09_background.png 8x8\n";

// Binary mode matters because pictures and atlases are read through this as well as text; the
// bytes have to come back unchanged to be cut and rewritten.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first occurrence only. A pattern that is not found is a test failure in its own
// right, so a case cannot go on unnoticed with an undamaged file when a writer's output changes.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

class AssetExaminationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The damage test calls SetUp again for each case, so the counter gives every call a
        // folder of its own, and the process id keeps test processes running at the same time
        // apart. Whatever an earlier process with the same id left there is removed first.
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("episode-examination-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::vector<ManifestError> errors;
        manifest_ = AssetManifest::parse(kManifest, "fixture", errors);
        ASSERT_TRUE(errors.empty());

        std::string error;
        // The writers return empty output on failure and explain it in error, hence an assertion
        // after each. The sizes, 8x8 here and 16x16 for the two frames, must match what the
        // manifest asks for.
        const std::vector<std::uint8_t> png = PngWriter::encode(Canvas(8, 8), error);
        ASSERT_FALSE(png.empty()) << error;
        write("int09_background.png", std::string(png.begin(), png.end()));
        const SpriteSheetFiles sheet = SpriteSheetWriter::write(
            "int09_lipSync.pvr.ccz", {{"int09_lipSync_001.png", 16, 16}, {"int09_lipSync_002.png", 16, 16}},
            error);
        ASSERT_FALSE(sheet.atlas.empty()) << error;
        write("int09_lipSync.plist", sheet.plist);
        write("int09_lipSync.pvr.ccz", std::string(sheet.atlas.begin(), sheet.atlas.end()));
        const std::string emitter = ParticleWriter::write("particles.plist", error);
        ASSERT_FALSE(emitter.empty()) << error;
        write("particles.plist", emitter);
        // These are not real media. That is enough because the reader in examine() does not open
        // the file; only its presence counts.
        write("ocean.wav", "sound");
        write("QMTZ_LeadIn09.mp4", "clip");
        lengths_ = {{"ocean.wav", 20.0}, {"QMTZ_LeadIn09.mp4", 100.0}};
    }
    void TearDown() override { fs::remove_all(dir_); }

public:
    // The damage table below writes through these.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    [[nodiscard]] std::string read(const std::string& name) const { return readText(dir_ / name); }
    // Seconds by bare file name. SetUp fills in exactly what the manifest needs; a case makes a
    // file too short by lowering its entry, or unreadable by erasing it.
    std::map<std::string, double> lengths_;

protected:

    // The reader ignores the asset kind and looks up only the last part of the path. An unknown
    // name returns no length and sets the error text, which is expected to turn up in the damage
    // reason.
    [[nodiscard]] AssetReport examine() const {
        return examineAssets(
            manifest_, dir_.string(),
            [this](AssetKind, const std::string& path, std::string& error) -> std::optional<double> {
                auto it = lengths_.find(fs::path(path).filename().string());
                if (it == lengths_.end()) {
                    error = "no readable header";
                    return std::nullopt;
                }
                return it->second;
            });
    }

    fs::path dir_;
    AssetManifest manifest_;
};

TEST_F(AssetExaminationTest, SoundFolderHasNothingMissingOrDamaged) {
    const AssetReport report = examine();
    EXPECT_EQ(report.missing, std::vector<MissingAsset>{});
    EXPECT_EQ(report.damaged, std::vector<DamagedAsset>{});
}

// One row of the damage table: how to break the fresh folder and the single entry that should
// result. The reason is matched as a substring, so wording around it may change.
struct DamageCase {
    const char* name;
    std::function<void(AssetExaminationTest&)> damage;
    // The one damaged entry expected in Activity9 (kind, name), and a part
    // of its reason.
    const char* kind;
    const char* file;
    const char* reason;
};

TEST_F(AssetExaminationTest, EachKindOfDamageIsListedWithItsReason) {
    const std::vector<DamageCase> cases = {
        {"zeroed picture",
         [](AssetExaminationTest& t) { t.write("int09_background.png", std::string(64, '\0')); }, "picture",
         "int09_background.png", "neither PNG nor PVR"},
        {"truncated picture pixels",
         [](AssetExaminationTest& t) {
             auto& a = t;
             const std::string png = a.read("int09_background.png");
             // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes also takes 8 from the
             // chunk before it. The signature at the front stays whole: the file is still
             // recognised as PNG and the damage shows only on decoding.
             a.write("int09_background.png", png.substr(0, png.size() - 20));
         },
         "picture", "int09_background.png", "int09_background.png"},
        {"truncated atlas",
         [](AssetExaminationTest& t) {
             auto& a = t;
             const std::string atlas = a.read("int09_lipSync.pvr.ccz");
             a.write("int09_lipSync.pvr.ccz", atlas.substr(0, atlas.size() / 2));
         },
         "atlas", "int09_lipSync.pvr.ccz", "int09_lipSync.pvr.ccz"},
        {"unknown sheet format",
         [](AssetExaminationTest& t) {
             auto& a = t;
             std::string plist = a.read("int09_lipSync.plist");
             replaceOnce(plist, "<integer>2</integer>", "<integer>7</integer>");
             a.write("int09_lipSync.plist", plist);
         },
         "sheet", "int09_lipSync.plist", "format 7"},
        {"garbage sheet",
         [](AssetExaminationTest& t) { t.write("int09_lipSync.plist", "<plist><dict><key>"); }, "sheet",
         "int09_lipSync.plist", "int09_lipSync.plist"},
        {"frame outside its atlas",
         [](AssetExaminationTest& t) {
             auto& a = t;
             std::string plist = a.read("int09_lipSync.plist");
             const std::size_t frame = plist.find("int09_lipSync_002.png");
             // Searching from the second frame's name skips the first frame's rectangle. The
             // replaced stretch includes the closing braces, hence the + 2, and 5000x5000 cannot
             // fit an atlas made for two 16x16 frames.
             const std::size_t rect = plist.find("{{", frame);
             plist.replace(rect, plist.find("}}", rect) + 2 - rect, "{{0,0},{5000,5000}}");
             a.write("int09_lipSync.plist", plist);
         },
         "frame", "int09_lipSync_002.png", "outside"},
        {"emitter without a usable texture",
         [](AssetExaminationTest& t) {
             auto& a = t;
             std::string plist = a.read("particles.plist");
             const std::size_t key = plist.find("<key>textureImageData</key>");
             const std::size_t value = plist.find("<string>", key);
             // The replaced range starts at the opening tag and stops before the closing one, so
             // the new text brings its own <string> and the plist stays well formed. An
             // exclamation mark is not in the base64 alphabet, so decoding must fail.
             plist.replace(value, plist.find("</string>", value) - value, "<string>!!!!");
             a.write("particles.plist", plist);
         },
         "particle", "particles.plist", "base64"},
        {"clip shorter than the episode needs",
         [](AssetExaminationTest& t) { t.lengths_["QMTZ_LeadIn09.mp4"] = 40.0; }, "clip", "QMTZ_LeadIn09.mp4",
         "plays 40.00 s; the episode needs 100.00 s"},
        {"unreadable sound", [](AssetExaminationTest& t) { t.lengths_.erase("ocean.wav"); }, "sound",
         "ocean.wav", "no readable header"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already called SetUp once, so the folder is taken down before a
        // new one is made. Each case starts from undamaged files and full lengths_.
        TearDown();
        SetUp();
        c.damage(*this);
        const AssetReport report = examine();
        EXPECT_EQ(report.missing, std::vector<MissingAsset>{});
        // Fatal, because the checks below read the first entry. That entry belongs to Activity9
        // since this group comes first in the manifest.
        ASSERT_GE(report.damaged.size(), 1u);
        EXPECT_EQ(report.damaged[0].group, "Activity9");
        EXPECT_EQ(report.damaged[0].kind, c.kind);
        EXPECT_EQ(report.damaged[0].name, c.file);
        EXPECT_NE(report.damaged[0].reason.find(c.reason), std::string::npos) << report.damaged[0].reason;
        // Paths inside the folder are written relative to it.
        EXPECT_EQ(report.damaged[0].reason.find(dir_.string()), std::string::npos)
            << report.damaged[0].reason;
        // Only the shared picture is listed again, under its second group.
        const std::size_t expected = std::string(c.file) == "int09_background.png" ? 2u : 1u;
        EXPECT_EQ(report.damaged.size(), expected);
    }
}

// Over a broken atlas the sheet's frames are not listed one by one, and a
// missing file stays in the missing list, not the damaged one.
TEST_F(AssetExaminationTest, BrokenAtlasHidesItsFramesAndMissingStaysMissing) {
    // Only the four opening characters of the format are left, with no header or data behind them.
    // The sheet still names two frames over this atlas, yet exactly one entry, the atlas, may
    // appear.
    write("int09_lipSync.pvr.ccz", "CCZ!");
    fs::remove(dir_ / "ocean.wav");
    const AssetReport report = examine();
    const std::vector<MissingAsset> missing = {{"Activity9", "sound", "ocean.wav", ""}};
    EXPECT_EQ(report.missing, missing);
    ASSERT_EQ(report.damaged.size(), 1u);
    EXPECT_EQ(report.damaged[0].kind, "atlas");
}

// Without a media reader clips and sounds are only looked for.
TEST_F(AssetExaminationTest, WithoutMediaReaderClipsAreOnlyLookedFor) {
    // The reader argument is left out, so the dummy sound and clip pass although nothing could
    // play them, while the pictures, sheet and emitter are whole anyway.
    EXPECT_TRUE(examineAssets(manifest_, dir_.string()).clean());
}

}  // namespace
