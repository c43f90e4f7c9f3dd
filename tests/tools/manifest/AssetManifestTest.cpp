/*
 * Tests the reader of the asset manifest: text goes into AssetManifest::parse, which returns the
 * entries it could read and adds a ManifestError for each line it could not. Most tests feed a
 * short text and check entries or errors by line number, counted from 1 with comments and blank
 * lines included. Messages are matched by a telling part only, so their full wording may change.
 * The last test reads the built-in list and holds its clip lengths against the positions that the
 * activities use.
 */
#include "tools/AssetManifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// For tests that care only about the complaints; the parsed manifest is thrown away.
std::vector<ManifestError> errorsOf(const std::string& text) {
    std::vector<ManifestError> errors;
    (void)AssetManifest::parse(text, "test", errors);
    return errors;
}

// Returns the first entry with this group and name, or null. The pointer leads into the manifest's
// own list, so the manifest has to outlive it.
const ManifestEntry* find(const AssetManifest& manifest, const std::string& group, const std::string& name) {
    for (const ManifestEntry& entry : manifest.entries()) {
        if (entry.group == group && entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

TEST(AssetManifestTest, ReadsEveryKindOfEntryWithGroupsAndLines) {
    // A byte-order mark, Windows line endings, tabs, comments and quoted names.
    const std::string text =
        "\xEF\xBB\xBF# header comment\r\n"
        "group Activity3\r\n"
        "picture\tint02_background.png   852x479  # trailing comment\r\n"
        "sheet int02_torvo.plist\r\n"
        "frames int02_torvo 2 13 2 600x479 int02_torvo.plist\r\n"
        "sound \"Glow Pulse_D7.wav\" 1.5\r\n"
        "\r\n"
        "group Shared\n"
        "clip \"int05_monkey_noises_video - separate.mp4\" 20\n"
        "particle particles.plist\n"
        "font \"fonts/Tolvary Junior Bold V2.ttf\"\n"
        "frame single.png 10x20 int02_torvo.plist\n";
    std::vector<ManifestError> errors;
    const AssetManifest manifest = AssetManifest::parse(text, "test", errors);
    // The streamed text is evaluated only when the assertion fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().line << ": " << errors.front().message;
    EXPECT_EQ(manifest.groups(), (std::vector<std::string>{"Activity3", "Shared"}));
    // A `frames` line counts once per frame: the two torvo frames and seven single entries make
    // nine.
    ASSERT_EQ(manifest.entries().size(), 9u);

    const ManifestEntry* picture = find(manifest, "Activity3", "int02_background.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, AssetKind::Picture);
    EXPECT_EQ(picture->width, 852);
    EXPECT_EQ(picture->height, 479);
    EXPECT_EQ(picture->line, 3);

    // Digit code 2, first frame 13 and count 2 give 013 and 014. Each becomes an entry of its own
    // that carries the sheet, the size and the line of the `frames` line it came from.
    for (const char* name : {"int02_torvo013.png", "int02_torvo014.png"}) {
        const ManifestEntry* frame = find(manifest, "Activity3", name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(frame->kind, AssetKind::Frame);
        EXPECT_EQ(frame->sheets, std::vector<std::string>{"int02_torvo.plist"});
        EXPECT_EQ(frame->width, 600);
        EXPECT_EQ(frame->line, 5);
    }
    // The third number is a count and not the last frame, so the series ends at 014.
    EXPECT_EQ(find(manifest, "Activity3", "int02_torvo015.png"), nullptr);

    const ManifestEntry* sound = find(manifest, "Activity3", "Glow Pulse_D7.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_DOUBLE_EQ(sound->seconds, 1.5);

    const ManifestEntry* clip = find(manifest, "Shared", "int05_monkey_noises_video - separate.mp4");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->kind, AssetKind::Clip);
    EXPECT_EQ(clip->line, 9);
    ASSERT_NE(find(manifest, "Shared", "fonts/Tolvary Junior Bold V2.ttf"), nullptr);
    EXPECT_EQ(find(manifest, "Shared", "particles.plist")->kind, AssetKind::Particle);
    // This frame names a sheet that was declared under Activity3, so a sheet line serves the
    // groups after its own as well.
    EXPECT_EQ(find(manifest, "Shared", "single.png")->height, 20);
}

TEST(AssetManifestTest, FrameNamesFollowTheDigitCodes) {
    struct Case {
        int code;
        const char* expected;
    };
    // Codes 1 to 4 pad the number with zeros to one digit more than the code: code 2 turns 7 into
    // 007. Any other code tried here, including 0 and a negative one, leaves the number unpadded.
    for (const Case& c :
         {Case{1, "p_07.png"}, Case{2, "p_007.png"}, Case{3, "p_0007.png"}, Case{4, "p_00007.png"},
          Case{0, "p_7.png"}, Case{5, "p_7.png"}, Case{-1, "p_7.png"}}) {
        EXPECT_EQ(AssetManifest::frameName("p_", c.code, 7), c.expected) << "code " << c.code;
    }
    // Padding is a minimum width: 123 under the two-digit code 1 keeps all its digits.
    EXPECT_EQ(AssetManifest::frameName("n", 1, 123), "n123.png");
    EXPECT_EQ(AssetManifest::atlasFor("int14_number1.plist"), "int14_number1.pvr.ccz");
}

TEST(AssetManifestTest, BadLinesAreReportedWithTheirLineAndSkipped) {
    struct Case {
        const char* line;
        // A part that the error message must contain, not the whole of it.
        const char* message;
    };
    const Case cases[] = {
        {"picture a.png", "takes a file and a size"},
        {"picture a.png 0x10", "bad size '0x10'"},
        {"picture a.png 10by10", "bad size"},
        {"picture a.jpg 10x10", "must be a .png"},
        {"sound a.wav", "takes a file and a length"},
        {"sound a.wav -1", "bad length '-1'"},
        {"sound a.wav 2s", "bad length '2s'"},
        {"sound a.mp3 2", "must be a .wav or .m4a"},
        {"clip a.mp4 99999", "bad length"},
        {"clip a.mov 10", "must be an .mp4"},
        {"sheet a.png", "must end in .plist"},
        {"sheet a.plist b.plist", "takes one file"},
        {"frames p_ 1 1 0 10x10 s.plist", "bad frame count '0'"},
        {"frames p_ x 1 3 10x10 s.plist", "bad digit code 'x'"},
        {"frames p_ 1 -2 3 10x10 s.plist", "bad first frame '-2'"},
        {"frames p_ 1 1 3 10x10", "at least six fields"},
        {"frames p_ 1 1 3 10x10 other.plist", "which no `sheet` line declares"},
        {"frame f.png 10x10 s.png", "is not a sheet"},
        {"font a.txt", "must be a .ttf or .otf"},
        {"picture \"a b.png 10x10", "no closing quote"},
        {"picture a\"b.png 10x10", "quote inside a field"},
        {"bitmap a.png 10x10", "unknown entry 'bitmap'"},
        {"group", "takes one name"},
    };
    for (const Case& c : cases) {
        // The bad line is line 3; the good lines around it still count.
        const std::string text = std::string("group G\nsheet s.plist\n") + c.line + "\npicture ok.png 4x4\n";
        std::vector<ManifestError> errors;
        const AssetManifest manifest = AssetManifest::parse(text, "test", errors);
        // Stops here if the count is wrong, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 3) << c.line;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
            << c.line << " -> " << errors[0].message;
        // Looks under G also for the case of `group` without a name: a failed group line leaves
        // the previous group open.
        EXPECT_NE(find(manifest, "G", "ok.png"), nullptr) << c.line;
    }
}

TEST(AssetManifestTest, EntryBeforeAnyGroupIsAnError) {
    const std::vector<ManifestError> errors = errorsOf("# no group yet\npicture a.png 4x4\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_NE(errors[0].message.find("before any `group NAME`"), std::string::npos);
}

TEST(AssetManifestTest, OneFileListedTwiceMustAgreeAndNotRepeatInAGroup) {
    const std::vector<ManifestError> errors = errorsOf(
        "group A\n"
        "picture shared.png 10x10\n"
        "sound cue.wav 1\n"
        "group B\n"
        "picture shared.png 10x10\n"  // the same file again: fine
        "sound cue.wav 2\n"           // another length: which one is true?
        "picture shared.png 10x10\n"  // twice in one group
        "group A\n"
        "picture shared.png 20x10\n");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].line, 6);
    // The message points back to the line that gave the first length, so both places can be
    // compared.
    EXPECT_NE(errors[0].message.find("'cue.wav' is 2 s here but 1 s on line 3"), std::string::npos);
    EXPECT_EQ(errors[1].line, 7);
    EXPECT_NE(errors[1].message.find("listed twice in group B"), std::string::npos);
    EXPECT_EQ(errors[2].line, 9);
    EXPECT_NE(errors[2].message.find("listed twice in group A"), std::string::npos);
}

TEST(AssetManifestTest, MissingFileIsOneErrorWithoutALine) {
    std::vector<ManifestError> errors;
    EXPECT_FALSE(AssetManifest::loadFile("/nonexistent/episode.manifest", errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 0);
    EXPECT_NE(errors[0].message.find("/nonexistent/episode.manifest"), std::string::npos);
}

// The episode's own list: it must read cleanly, and its clips must be long
// enough for the positions the activities stop at, seek to or start from.
TEST(AssetManifestTest, BuiltInManifestReadsCleanlyAndItsClipsAreLongEnough) {
    std::vector<ManifestError> errors;
    const AssetManifest manifest = AssetManifest::parse(AssetManifest::builtInText(), "built in", errors);
    for (const ManifestError& error : errors) {
        // ADD_FAILURE does not end the test, so every faulty line is listed in one run and the
        // clips are checked as well.
        ADD_FAILURE() << "line " << error.line << ": " << error.message;
    }
    // A clip and a position in seconds that has to lie inside it.
    struct Need {
        const char* clip;
        double beyond;
    };
    // Lead-in start times, prompt positions and seek targets of the activities.
    for (const Need& need :
         {Need{"QMTZ_LeadIn01_lowres.mp4", 99}, Need{"QMTZ_LeadIn02.mp4", 118},
          Need{"QMTZ_LeadIn05.mp4", 130}, Need{"QMTZ_LeadIn07.mp4", 60}, Need{"QMTZ_LeadIn09.mp4", 83},
          Need{"QMTZ_LeadIn18.mp4", 177}, Need{"QMTZ_LeadIn19.mp4", 100}, Need{"QMTZ_LeadIn22.mp4", 100},
          Need{"QMTZ_LeadIn25.mp4", 100}, Need{"QMTZ_LeadIn28.mp4", 52.1},
          Need{"int08_grimbleSlide1.mp4", 10}, Need{"int12_cave_loop.mp4", 10}, Need{"int23_loop.mp4", 10}}) {
        // Takes the first entry of that name in any group. One is enough, as entries for the same
        // file must agree on its length or the parse reports an error.
        const auto it = std::find_if(manifest.entries().begin(), manifest.entries().end(),
                                     [&](const ManifestEntry& e) { return e.name == need.clip; });
        ASSERT_NE(it, manifest.entries().end()) << need.clip;
        // Strictly longer: a clip that ends exactly at the position would leave nothing to play
        // from there.
        EXPECT_GT(it->seconds, need.beyond) << need.clip;
    }
}

}  // namespace
