// The person's data folder: where it is found, that it is made, and what
// starting afresh removes.

#include "hosts/desktop/window/DataFolder.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before the variable is changed, because the pointer
    // from getenv may no longer be good after setenv. A null value means the variable is to be
    // unset, which is not the same as set to an empty string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, so it is unset again rather
        // than left as an empty string.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the tests pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolderTest, XdgDataHomeWhenAbsoluteElseTheHomesLocalShareAndMadeOnFirstUse) {
    testsupport::TempDirectory temp;
    const fs::path root = temp.path();
    const std::string xdg = (root / "xdg").string();
    const std::string home = (root / "home").string();
    struct Case {
        const char* xdgValue;
        fs::path expected;
    };
    // An absolute path is taken as it is; unset, empty and relative values must all fall back to
    // the folder under HOME.
    const Case cases[] = {
        {xdg.c_str(), fs::path(xdg) / "episode"},
        {nullptr, fs::path(home) / ".local" / "share" / "episode"},
        {"", fs::path(home) / ".local" / "share" / "episode"},
        {"relative/data", fs::path(home) / ".local" / "share" / "episode"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgValue == nullptr ? "(unset)" : c.xdgValue);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
        std::string error;
        EXPECT_EQ(DataFolder::locate(error), c.expected.string()) << error;
        // The test never makes the xdg or home folder itself, so locate has to create the missing
        // parents too.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // These two lie over homeEnv and are destroyed before it, so HOME goes back step by step to
    // its first value.
    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    std::string error;
    EXPECT_EQ(DataFolder::locate(error), "");
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}

TEST(DataFolderTest, StartingAfreshRemovesTheStoreTheRecordingAndAnythingElseButNotTheFolder) {
    testsupport::TempDirectory temp;
    const fs::path folder = fs::path(temp.path()) / "episode";
    // The sub folder must exist before the loop below, as an ofstream does not create directories.
    fs::create_directories(folder / "sub");
    for (const char* name : {"UserDefault.xml", "recordedAudio.3gp", "sub/x"}) {
        std::ofstream(folder / name) << "data";
    }
    std::string error;
    ASSERT_TRUE(DataFolder::empty(folder.string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    // A folder that is not there is an error, and the message has to name its path.
    EXPECT_FALSE(DataFolder::empty((folder / "missing").string(), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
