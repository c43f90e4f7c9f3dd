/*
 * Exercises file lookup and reading against real files in scratch directories: search order,
 * remembered names, absolute and relative paths, refused kinds of file and the writable path. The
 * tests share one FileUtils instance through the fixture, set its search paths first and then ask
 * for names. What was found earlier affects later answers, so the order of writes, removals and
 * lookups within a test is part of what it checks. The fixture resets the shared state after a
 * test.
 */
#include "engine/res/FileUtils.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using engine::FileUtils;
using restest::ScratchDir;

// Holds the process-wide instance by reference. TearDown clears the search paths and the resource
// root, so a test does not see directories that an earlier one has already deleted.
class FileUtilsTest : public ::testing::Test {
protected:
    void TearDown() override { restest::resetResources(); }
    FileUtils& files = *FileUtils::getInstance();
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderBeforeTheResourceRoot) {
    ScratchDir external, packaged;
    external.write("both.png", "external");
    packaged.write("both.png", "packaged");
    packaged.write("fonts/only-packaged.ttf", "font");

    files.setSearchPaths({"", external.path()});  // an empty entry (no external storage) is skipped
    files.setDefaultResourceRootPath(packaged.path());

    EXPECT_EQ(files.fullPathForFilename("both.png"), external.file("both.png"));
    EXPECT_EQ(files.getStringFromFile("both.png"), "external");
    EXPECT_EQ(files.fullPathForFilename("fonts/only-packaged.ttf"), packaged.file("fonts/only-packaged.ttf"));

    // The name was already found under external, so the new answer also shows that adding a path
    // drops the remembered one.
    files.addSearchPath(packaged.path(), /*front=*/true);
    EXPECT_EQ(files.getStringFromFile("both.png"), "packaged");
}

TEST_F(FileUtilsTest, AbsolutePathsAreTakenAsTheyAreAndDirectoriesNeverMatch) {
    ScratchDir first, second;
    std::string absolute = first.write("a.plist", "x");
    std::filesystem::create_directories(first.file("pic.png"));  // a directory named like a file
    second.write("pic.png", "real");
    files.setSearchPaths({first.path(), second.path()});

    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
    // An absolute name is not looked up along the search paths: if the file is missing, the answer
    // is empty.
    EXPECT_EQ(files.fullPathForFilename(second.file("gone.png")), "");
    EXPECT_EQ(files.fullPathForFilename("pic.png"), second.file("pic.png"));
}

TEST_F(FileUtilsTest, ARelativeSearchPathGivesAnAbsoluteNameThatReadsBack) {
    ScratchDir dir;
    dir.write("pic.png", "picture");
    const std::filesystem::path previous = std::filesystem::current_path();
    // Moves to the parent of the scratch directory, so that the directory's bare name works as a
    // relative search path.
    std::filesystem::current_path(std::filesystem::path(dir.path()).parent_path());
    files.setSearchPaths({std::filesystem::path(dir.path()).filename().string()});

    const std::string found = files.fullPathForFilename("pic.png");
    EXPECT_EQ(found, dir.file("pic.png"));
    // What the caches do with the name: read it again.
    EXPECT_EQ(files.getStringFromFile(found), "picture");
    // The working directory belongs to the whole process, and the writable path test reads it too.
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    std::filesystem::current_path(previous);
}

TEST_F(FileUtilsTest, AMissIsNotRememberedAndLogsNothing) {
    ScratchDir dir;
    files.setSearchPaths({dir.path()});
    restest::LogCapture logs;

    // Three kinds of lookup miss before the file exists; had one of them stored the miss, the
    // checks after the write would fail.
    EXPECT_EQ(files.fullPathForFilename("later.png"), "");
    EXPECT_FALSE(files.isFileExist("later.png"));
    EXPECT_TRUE(files.getDataFromFile("later.png").empty());
    EXPECT_TRUE(logs.lines.empty());

    dir.write("later.png", "arrived");
    EXPECT_TRUE(files.isFileExist("later.png"));
    EXPECT_EQ(files.getStringFromFile("later.png"), "arrived");
}

TEST_F(FileUtilsTest, AFoundNameIsRememberedUntilTheSearchChanges) {
    ScratchDir first, second;
    second.write("clip.mp4", "second");
    files.setSearchPaths({first.path(), second.path()});
    // This lookup is what makes the name remembered, so it must come before the copy in first is
    // written.
    EXPECT_EQ(files.fullPathForFilename("clip.mp4"), second.file("clip.mp4"));

    // A copy that appears earlier on the path is not looked for again...
    first.write("clip.mp4", "first");
    EXPECT_EQ(files.fullPathForFilename("clip.mp4"), second.file("clip.mp4"));
    // ...until the search paths change.
    files.setSearchPaths({first.path(), second.path()});
    // The list is the same as before; setting it again is enough to drop the remembered name.
    EXPECT_EQ(files.fullPathForFilename("clip.mp4"), first.file("clip.mp4"));
    files.forgetFoundPath("clip.mp4");
    EXPECT_EQ(files.getStringFromFile("clip.mp4"), "first");
}

TEST_F(FileUtilsTest, ARememberedFileThatWentAwayIsSearchedForAgain) {
    ScratchDir first, second;
    first.write("rec.3gp", "new");
    second.write("rec.3gp", "packaged");
    files.setSearchPaths({first.path(), second.path()});
    // Remembers the copy in first, which is then removed to force a new search.
    EXPECT_EQ(files.getStringFromFile("rec.3gp"), "new");

    std::filesystem::remove(first.file("rec.3gp"));
    EXPECT_EQ(files.getStringFromFile("rec.3gp"), "packaged");
    EXPECT_EQ(files.fullPathForFilename("rec.3gp"), second.file("rec.3gp"));

    std::filesystem::remove(second.file("rec.3gp"));
    EXPECT_FALSE(files.isFileExist("rec.3gp"));
    EXPECT_TRUE(files.getDataFromFile("rec.3gp").empty());
}

// A pipe of a resource's name would block its reader for ever.
TEST_F(FileUtilsTest, OnlyRegularFilesAreFound) {
    ScratchDir first, second;
    // A fifo exists and can be opened by name, so a plain test for existence would accept it.
    ASSERT_EQ(::mkfifo(first.file("sound.wav").c_str(), 0600), 0);
    second.write("sound.wav", "real");
    files.setSearchPaths({first.path()});
    EXPECT_EQ(files.fullPathForFilename("sound.wav"), "");
    EXPECT_TRUE(files.getDataFromFile("sound.wav").empty());
    // With a second directory the fifo is passed over and the search goes on to the real file.
    files.setSearchPaths({first.path(), second.path()});
    EXPECT_EQ(files.getStringFromFile("sound.wav"), "real");
}

TEST_F(FileUtilsTest, ReadsBinaryDataWholeAndRefusesHugeFiles) {
    ScratchDir dir;
    // The length is given because the data holds zero bytes, and without it the string would end
    // before the first one.
    std::string binary("\x00\x01\xff\x00z", 5);
    std::string path = dir.write("blob.bin", binary);
    std::vector<std::uint8_t> data = files.getDataFromFile(path);
    EXPECT_EQ(std::string(data.begin(), data.end()), binary);

    // The file has to exist before resize_file can stretch it, hence the single byte.
    std::string huge = dir.file("huge.bin");
    { std::ofstream(huge, std::ios::binary).put('x'); }
    std::filesystem::resize_file(huge, FileUtils::MAX_FILE_SIZE + 1);  // sparse: no disk used
    restest::LogCapture logs;
    EXPECT_TRUE(files.getDataFromFile(huge).empty());
    // Unlike a plain miss, which stays silent, a refusal for size logs exactly one line, and it
    // names the file.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("huge.bin"), std::string::npos);
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlash) {
    files.setWritablePath("/tmp/episode-writable");
    EXPECT_EQ(files.getWritablePath(), "/tmp/episode-writable/");
    // An empty path falls back to the current directory, again with the slash added.
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), std::filesystem::current_path().string() + "/");
}

}  // namespace
