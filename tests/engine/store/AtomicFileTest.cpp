/*
 * Checks that a write through AtomicFile either replaces the whole target or leaves it as it was.
 * The tests use temporaryPathFor to learn which path the write goes through, then put obstacles
 * there or at the target: an old file, a fifo, a link, a directory. Afterwards they look at the
 * target, the error text and whether the temporary is gone.
 */
#include "engine/store/AtomicFile.h"
#include "tests/engine/store/StoreTestDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

using engine::AtomicFile;
using storetest::readFile;
using storetest::TestDirectory;
using storetest::writeFile;
using ::testing::HasSubstr;

TEST(AtomicFileTest, ReplacesTheWholeFileOverALeftoverTemporaryAndLeavesNoneBehind) {
    TestDirectory dir;
    const std::string target = dir.file("data.xml");
    const std::string temporary = AtomicFile::temporaryPathFor(target);
    // Much longer than the new content, so writing over it in place would leave a visible tail.
    writeFile(target, std::string(1000, 'o'));
    writeFile(temporary, "torn half of an earlier write, much longer than the next one");

    std::string error;
    ASSERT_TRUE(AtomicFile::write(target, "new", error)) << error;
    EXPECT_EQ(readFile(target), "new");
    EXPECT_FALSE(std::filesystem::exists(temporary));

    // Empty content is a valid write and empties the target; it is not taken for an error.
    ASSERT_TRUE(AtomicFile::write(target, "", error)) << error;
    EXPECT_EQ(readFile(target), "");
}

// Whatever a dead write or a stranger left at the temporary path, the next
// write neither waits on it nor writes through it.
TEST(AtomicFileTest, ALeftoverFifoOrLinkAtTheTemporaryPathIsReplacedNotUsed) {
    TestDirectory dir;
    const std::string target = dir.file("data.xml");
    const std::string temporary = AtomicFile::temporaryPathFor(target);
    const std::string elsewhere = dir.file("elsewhere");
    writeFile(elsewhere, "not ours");

    // Opening a fifo to write normally waits for a reader, and there is none here, so a write that
    // used it would hang the test.
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0644), 0);
    std::string error;
    ASSERT_TRUE(AtomicFile::write(target, "after a fifo", error)) << error;
    EXPECT_EQ(readFile(target), "after a fifo");

    std::filesystem::create_symlink(elsewhere, temporary);
    ASSERT_TRUE(AtomicFile::write(target, "after a link", error)) << error;
    EXPECT_EQ(readFile(target), "after a link");
    // Had the link been followed, the new content would have landed in this file.
    EXPECT_EQ(readFile(elsewhere), "not ours");
    // Looks at the link itself. A plain exists follows links and would report a dangling one as
    // absent.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
}

TEST(AtomicFileTest, AFailedWriteLeavesTheTargetAsItWasAndSaysWhy) {
    TestDirectory dir;
    const std::string target = dir.file("data.xml");

    struct Case {
        const char* name;
        std::string target;
        // Sets up the obstacle just before the write, given both paths of the case.
        void (*prepare)(const std::string& target, const std::string& temporary);
        const char* inError;
    };
    const Case cases[] = {
        {"directory missing", dir.file("absent/data.xml"), [](const std::string&, const std::string&) {},
         "cannot create"},
        {"temporary path taken by a directory", target,
         [](const std::string& t, const std::string& tmp) {
             // Gives the target content to lose, which the last check of the test reads again.
             writeFile(t, "old");
             std::filesystem::create_directory(tmp);
         },
         "cannot create"},
        {"target is a non-empty directory", dir.file("folder"),
         [](const std::string& t, const std::string&) { std::filesystem::create_directories(t + "/inside"); },
         "cannot rename"},
    };
    // The first two cases fail before a temporary can be written. The third gets as far as the
    // rename, which cannot put a file over a directory, so it is the one that tests the cleaning
    // up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caseTemporary = AtomicFile::temporaryPathFor(c.target);
        c.prepare(c.target, caseTemporary);
        // True only for the second case: the first has no target and the third has a directory
        // there.
        const bool targetWasFile = std::filesystem::is_regular_file(c.target);
        const std::string before = targetWasFile ? readFile(c.target) : std::string();

        std::string error;
        EXPECT_FALSE(AtomicFile::write(c.target, "new content", error));
        EXPECT_THAT(error, HasSubstr(c.inError));
        if (targetWasFile) {
            EXPECT_EQ(readFile(c.target), before);
        }
        // A temporary this write created is cleaned up; one in the way is not touched.
        if (!std::filesystem::is_directory(caseTemporary)) {
            // Passes over the second case, where the directory that prepare made is still in the
            // way.
            EXPECT_FALSE(std::filesystem::exists(caseTemporary));
        }
    }
    EXPECT_EQ(readFile(target), "old");
}

}  // namespace
