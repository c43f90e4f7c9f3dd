/*
 * Checks a key-value store by writing through one UserDefault and reading through a second one on
 * the same path, since a store loads its file once and then answers from memory. The fixture
 * diverts the engine's log into lines_, so a test can judge both the values and the number of log
 * lines a case caused; several tests clear lines_ after their preparation, so that only the step
 * under test counts. Damaged, oversized or blocked files are planted directly on disk, before a
 * store first reads them or at the name its next write needs. The shared instance and its
 * directory are static, so TearDown has to reset them between tests.
 */
#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/UserDefault.h"
#include "tests/engine/store/StoreTestDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::UserDefault;
using storetest::readFile;
using storetest::writeFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::SizeIs;

// gtest builds a new fixture for every test, so the directory and the captured lines start out
// empty each time.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // setLogSink returns the sink it replaces, which TearDown puts back. Each line is copied
        // into a string, as a string_view need not stay valid after the call.
        previousSink_ = engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        // Instance and directory would otherwise carry over into the next test: the one without a
        // storage directory relies on both being unset.
        UserDefault::destroyInstance();
        UserDefault::setStorageDirectory("");
        // The capturing sink refers to this fixture, so it must be out of use before the fixture
        // is destroyed.
        engine::setLogSink(std::move(previousSink_));
    }

    // Built from the store's own constant, so it equals the path the shared store forms when given
    // dir_.
    [[nodiscard]] std::string path() const { return dir_.file(UserDefault::kFileName); }

    storetest::TestDirectory dir_;
    // What was logged since SetUp or the last clear(), oldest first.
    std::vector<std::string> lines_;

private:
    engine::LogSink previousSink_;
};

// ---- values ----------------------------------------------------------------

TEST_F(UserDefaultTest, EveryTypeRoundTripsThroughTheFileWhileTheWriterIsStillAlive) {
    // The writer lives to the end of the test, so what the reader finds was put on disk by the
    // setters themselves, not by a destructor or a flush.
    UserDefault writer(path());
    writer.setIntegerForKey("intMin", std::numeric_limits<int>::min());
    writer.setIntegerForKey("intMax", std::numeric_limits<int>::max());
    writer.setIntegerForKey("minusOne", -1);
    writer.setBoolForKey("yes", true);
    writer.setBoolForKey("no", false);
    writer.setFloatForKey("tenth", 0.1f);
    // The smallest positive float, about 1.4e-45; text with a fixed number of decimals would turn
    // it into 0.
    writer.setFloatForKey("tinyFloat", std::numeric_limits<float>::denorm_min());
    // -0.0f == 0.0f holds, so only the sign bit checked below shows whether the minus survived.
    writer.setFloatForKey("minusZero", -0.0f);
    writer.setFloatForKey("nan", std::numeric_limits<float>::quiet_NaN());
    writer.setDoubleForKey("third", 1.0 / 3.0);
    writer.setDoubleForKey("hugeDouble", std::numeric_limits<double>::max());
    writer.setDoubleForKey("minusInfinity", -std::numeric_limits<double>::infinity());

    // A second store on the same file sees only what is on disk.
    UserDefault reader(path());
    // The default differs from each stored integer, so a lost value cannot pass for a stored one;
    // the bools get the opposite of what was stored for the same reason.
    EXPECT_EQ(reader.getIntegerForKey("intMin", 5), std::numeric_limits<int>::min());
    EXPECT_EQ(reader.getIntegerForKey("intMax", 5), std::numeric_limits<int>::max());
    EXPECT_EQ(reader.getIntegerForKey("minusOne", 5), -1);
    EXPECT_TRUE(reader.getBoolForKey("yes", false));
    EXPECT_FALSE(reader.getBoolForKey("no", true));
    EXPECT_EQ(reader.getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(reader.getFloatForKey("tinyFloat"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::signbit(reader.getFloatForKey("minusZero", 1.0f)));
    // NaN is unequal even to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(reader.getFloatForKey("nan")));
    EXPECT_EQ(reader.getDoubleForKey("third"), 1.0 / 3.0);
    EXPECT_EQ(reader.getDoubleForKey("hugeDouble"), std::numeric_limits<double>::max());
    EXPECT_EQ(reader.getDoubleForKey("minusInfinity"), -std::numeric_limits<double>::infinity());
    // The text form is the shortest exact one, which the trace relies on.
    EXPECT_EQ(reader.getStringForKey("tenth"), "0.1");
    EXPECT_EQ(reader.getStringForKey("yes"), "true");
    EXPECT_THAT(lines_, IsEmpty());
}

TEST_F(UserDefaultTest, HostileKeysAndTextRoundTripExactly) {
    // Each pair holds something an XML attribute can lose: markup characters, line breaks and tabs
    // that a parser normalizes to spaces, text of white space only or of nothing, control
    // characters such as \x01 that XML 1.0 forbids, and bytes that are not UTF-8.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<k>&\"'", "<>&\"' and </entry><entry key=\"x\" value=\"y\"/>"},
        {"line\nbreaks", "a\nb\r\nc\rd"},
        {"tab\tkey", "\t indented \t"},
        {" ", " "},
        {"whitespace only", "\n"},
        {"", "the empty key"},
        {"empty value", ""},
        {"1 starts with a digit", "]]> <!-- --> <![CDATA[x]]>"},
        {"ключ", "h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9F\x98\x80"},
        {"control", "\x01\x02\x1f\x7f"},
        {"not utf-8", "bad \xFF\xFE bytes"},
        {"long", std::string(100000, 'z')},
    };
    {
        UserDefault writer(path());
        for (const auto& [key, value] : cases) {
            writer.setStringForKey(key, value);
        }
    }
    UserDefault reader(path());
    for (const auto& [key, value] : cases) {
        // The default equals none of the values, so the stored empty value is told from a missing
        // key.
        EXPECT_EQ(reader.getStringForKey(key, "<absent>"), value) << "key '" << key << "'";
    }
    EXPECT_THAT(lines_, IsEmpty());
}

TEST_F(UserDefaultTest, ANulByteCutsTheTextWithALogLine) {
    UserDefault store(path());
    // The explicit length 5 keeps the NUL and the two bytes after it; from the bare literal the
    // string would already end at "ab" and the store would have nothing to cut.
    store.setStringForKey("k", std::string("ab\0cd", 5));
    EXPECT_THAT(lines_, ElementsAre(HasSubstr("NUL")));
    EXPECT_EQ(UserDefault(path()).getStringForKey("k"), "ab");
}

TEST_F(UserDefaultTest, MissingKeysAndAMissingFileGiveTheDefaultsSilentlyAndCreateNoFile) {
    UserDefault store(path());
    EXPECT_EQ(store.getIntegerForKey("currentScreen_2", -1), -1);
    // Without a default argument the fallback is 0 here and the empty string further down.
    EXPECT_EQ(store.getIntegerForKey("currentScreen_2"), 0);
    EXPECT_TRUE(store.getBoolForKey("b", true));
    EXPECT_EQ(store.getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_EQ(store.getDoubleForKey("d", -7.25), -7.25);
    EXPECT_EQ(store.getStringForKey("s", "fallback"), "fallback");
    EXPECT_EQ(store.getStringForKey("s"), "");
    EXPECT_THAT(lines_, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(UserDefaultTest, DeleteRemovesTheKeyFromTheFileAndLeavesTheOthers) {
    UserDefault store(path());
    store.setIntegerForKey("a", 1);
    store.setIntegerForKey("b", 2);
    store.deleteValueForKey("a");
    store.deleteValueForKey("never set");
    // This store answers from memory and the reader below from disk, so a delete that reached only
    // one of them fails one of the checks.
    EXPECT_EQ(store.getIntegerForKey("a", -1), -1);
    UserDefault reader(path());
    EXPECT_EQ(reader.getIntegerForKey("a", -1), -1);
    EXPECT_EQ(reader.getIntegerForKey("b", -1), 2);
}

TEST_F(UserDefaultTest, ValuesAreNumbersOnlyWhenTheWholeTextIsOne) {
    enum class Kind { Integer, Bool, Float, Double };
    struct Case {
        const char* stored;
        Kind kind;
    };
    // "12abc" and "2.5.1" begin with a number, which a parser that stops at the first bad
    // character would accept. 99999999999 is above the int maximum of 2147483647, and 1e999 and
    // 1e400 are above the double maximum of about 1.8e308. A bool must be spelled true or false in
    // lower case.
    const Case cases[] = {
        {"abc", Kind::Integer}, {"12abc", Kind::Integer}, {"", Kind::Integer},
        {"3.5", Kind::Integer}, {"0x10", Kind::Integer},  {"99999999999", Kind::Integer},
        {"yes", Kind::Bool},    {"1", Kind::Bool},        {"TRUE", Kind::Bool},
        {"1,5", Kind::Float},   {"1e999", Kind::Float},   {"fast", Kind::Float},
        {"--1", Kind::Double},  {"1e400", Kind::Double},  {"2.5.1", Kind::Double},
    };
    UserDefault store(path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.setStringForKey("progress", c.stored);
        // Drops anything the set may have logged, so the count at the end of the round covers the
        // getter alone.
        lines_.clear();
        switch (c.kind) {
            case Kind::Integer:
                // The defaults here and below are not 0 or false, so a failed parse that left a
                // zeroed variable would show.
                EXPECT_EQ(store.getIntegerForKey("progress", -1), -1);
                break;
            case Kind::Bool:
                EXPECT_TRUE(store.getBoolForKey("progress", true));
                break;
            case Kind::Float:
                EXPECT_EQ(store.getFloatForKey("progress", 4.5f), 4.5f);
                break;
            case Kind::Double:
                EXPECT_EQ(store.getDoubleForKey("progress", 4.5), 4.5);
                break;
        }
        // ElementsAre with one matcher also demands that there is exactly one line.
        EXPECT_THAT(lines_, ElementsAre(HasSubstr("'progress'")));
    }

    // Surrounding white space and a plus sign are still numbers.
    store.setStringForKey("padded", " 42\n");
    store.setStringForKey("plus", "+7");
    store.setStringForKey("flag", " false ");
    lines_.clear();
    EXPECT_EQ(store.getIntegerForKey("padded", -1), 42);
    // Stored as text and read as a double: the getter decides how the text is taken, not the
    // setter that wrote it.
    EXPECT_EQ(store.getDoubleForKey("plus", -1), 7.0);
    EXPECT_FALSE(store.getBoolForKey("flag", true));
    EXPECT_THAT(lines_, IsEmpty());
}

// ---- the shared store ------------------------------------------------------

TEST_F(UserDefaultTest, TheSharedStoreKeepsItsValuesAcrossAProcessDeathAndFollowsTheDirectory) {
    UserDefault::setStorageDirectory(dir_.path());
    // If the shared store pointed elsewhere, the writes below would land outside the test's
    // directory, so the test must stop here.
    ASSERT_EQ(UserDefault::getInstance()->getFilePath(), path());
    UserDefault::getInstance()->setIntegerForKey("currentActivity_2", 7);
    // Stands in for the death of the process: the next getInstance() builds a new store, which can
    // have the 7 only from the file.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("currentActivity_2", -1), 7);

    const std::string other = dir_.file("other");
    // A store does not create its directory, so this one must exist before the set below can reach
    // the disk.
    std::filesystem::create_directory(other);
    // The trailing slash checks that directory and name are joined by one slash, not two.
    UserDefault::setStorageDirectory(other + "/");
    EXPECT_EQ(UserDefault::getInstance()->getFilePath(), other + "/" + UserDefault::kFileName);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("currentActivity_2", -1), -1);
    UserDefault::getInstance()->setIntegerForKey("currentActivity_2", 3);

    UserDefault::setStorageDirectory(dir_.path());
    // 7 and not 3: the first file is read again, and the 3 went only to the other one.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("currentActivity_2", -1), 7);
    EXPECT_THAT(lines_, IsEmpty());
}

TEST_F(UserDefaultTest, WithoutAStorageDirectoryTheSharedStoreSaysItUsesTheCurrentOne) {
    // Only the path is asked for and nothing is set, so the test gives the store no value to write
    // into the current directory.
    EXPECT_EQ(UserDefault::getInstance()->getFilePath(), UserDefault::kFileName);
    EXPECT_THAT(lines_, ElementsAre(HasSubstr("no storage directory")));
}

// ---- writing -----------------------------------------------------------------

TEST_F(UserDefaultTest, TheObserverHearsEverySetAsTextOnceItIsOnDisk) {
    UserDefault store(path());
    std::vector<std::pair<std::string, std::string>> heard;
    // The observer opens its own store on the path while the set is still running, so finding the
    // value there proves that the disk write comes before the call.
    store.setWriteObserver([&](const std::string& key, const std::string& value) {
        heard.emplace_back(key, value);
        EXPECT_EQ(UserDefault(path()).getStringForKey(key, "<not on disk>"), value);
    });
    store.setIntegerForKey("playHeadPos_2", 6);
    store.setBoolForKey("b", true);
    store.setFloatForKey("f", 0.5f);
    store.setDoubleForKey("d", -2.25);
    store.setStringForKey("s", "a<b");
    // The same value again is still reported, which gives the sixth pair; the delete after it is
    // not.
    store.setIntegerForKey("playHeadPos_2", 6);
    store.deleteValueForKey("s");
    EXPECT_THAT(heard, ElementsAre(Pair("playHeadPos_2", "6"), Pair("b", "true"), Pair("f", "0.5"),
                                   Pair("d", "-2.25"), Pair("s", "a<b"), Pair("playHeadPos_2", "6")));
}

TEST_F(UserDefaultTest, ALeftoverTemporaryFromAnInterruptedWriteIsNeverReadAndIsReplaced) {
    // This store is gone at the end of the statement, so the 2 lives on only in the file.
    UserDefault(path()).setIntegerForKey("currentScreen_2", 2);
    const std::string before = readFile(path());
    // The next write uses this same name, so the leftover lies directly in its way.
    const std::string temporary = engine::AtomicFile::temporaryPathFor(path());
    // A write that died half-way through its temporary file.
    writeFile(temporary, before.substr(0, before.size() / 2) + "6");

    UserDefault store(path());
    EXPECT_EQ(store.getIntegerForKey("currentScreen_2", -1), 2);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_THAT(lines_, IsEmpty());

    store.setIntegerForKey("currentScreen_2", 6);
    // The half-written file was overwritten and then renamed into place, so nothing remains under
    // the temporary name.
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(UserDefault(path()).getIntegerForKey("currentScreen_2", -1), 6);
}

TEST_F(UserDefaultTest, AFailingWriteKeepsTheOldFileAndTheNewValuesAndLogsOnceUntilItWorksAgain) {
    UserDefault store(path());
    store.setIntegerForKey("a", 1);
    const std::string before = readFile(path());
    const std::string temporary = engine::AtomicFile::temporaryPathFor(path());
    // A directory of that name cannot be opened for writing even by root, whom file permissions
    // would not stop.
    std::filesystem::create_directory(temporary);

    store.setIntegerForKey("a", 2);
    store.setIntegerForKey("b", 3);
    // The two sets and this flush all fail, yet only one line is expected below.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(store.getIntegerForKey("a"), 2);
    EXPECT_THAT(lines_, ElementsAre(HasSubstr(path())));

    std::filesystem::remove(temporary);
    // A set writes the whole store, so a = 2 and b = 3 from the failed writes reach the disk along
    // with c.
    store.setIntegerForKey("c", 4);
    UserDefault reader(path());
    EXPECT_EQ(reader.getIntegerForKey("a"), 2);
    EXPECT_EQ(reader.getIntegerForKey("b"), 3);
    EXPECT_EQ(reader.getIntegerForKey("c"), 4);

    // A directory that does not exist fails the same way, and the next failure logs again.
    lines_.clear();
    UserDefault nowhere(dir_.file("absent/UserDefault.xml"));
    nowhere.setIntegerForKey("a", 1);
    EXPECT_EQ(nowhere.getIntegerForKey("a"), 1);
    EXPECT_THAT(lines_, ElementsAre(HasSubstr("absent")));
}

TEST_F(UserDefaultTest, AStoreTooLargeToBeReadBackIsNotWritten) {
    UserDefault store(path());
    store.setIntegerForKey("keep", 1);
    const std::string before = readFile(path());
    // The value alone is as long as the limit, so the markup around it takes the file over.
    store.setStringForKey("big", std::string(UserDefault::kMaxFileBytes, 'x'));
    EXPECT_THAT(lines_, ElementsAre(HasSubstr("above the limit")));
    EXPECT_EQ(readFile(path()), before);

    // Without the big value the store fits again, and the next set shows that writing resumes.
    store.deleteValueForKey("big");
    store.setIntegerForKey("keep", 2);
    EXPECT_EQ(UserDefault(path()).getIntegerForKey("keep"), 2);
}

// ---- reading -----------------------------------------------------------------

TEST_F(UserDefaultTest, TheFileIsReadOncePerStore) {
    UserDefault(path()).setIntegerForKey("a", 1);
    UserDefault store(path());
    EXPECT_EQ(store.getIntegerForKey("a"), 1);
    // Planted behind the open store, which goes on answering 1 from memory while a new store reads
    // the 2.
    writeFile(path(), "<UserDefault><entry key=\"a\" value=\"2\"/></UserDefault>");
    EXPECT_EQ(store.getIntegerForKey("a"), 1);
    EXPECT_EQ(UserDefault(path()).getIntegerForKey("a"), 2);
}

TEST_F(UserDefaultTest, ADamagedFileReadsAsEmptyWithOneLogLineAndIsReplacedByTheNextWrite) {
    std::string valid;
    {
        UserDefault writer(path());
        writer.setIntegerForKey("currentActivity_2", 7);
        writer.setIntegerForKey("currentScreen_2", 6);
        valid = readFile(path());
    }
    // Well-formed and with the right root, so only its size can be the reason to refuse it.
    std::string huge = "<UserDefault>" + std::string(UserDefault::kMaxFileBytes, ' ') + "</UserDefault>";
    // The explicit length of 24 keeps the embedded NUL bytes, at the first of which the string
    // would otherwise end.
    std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x03\x54\xff\xfe\x00<", 24);

    struct Case {
        const char* name;
        std::string content;
        const char* inLog;
    };
    // Taking 20 bytes off the end removes more than the 14 characters of the closing root tag. The
    // cut in a tag stops three letters into the word value.
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"truncated", valid.substr(0, valid.size() - 20), "not well-formed"},
        {"cut in a tag", valid.substr(0, valid.find("value=") + 3), "not well-formed"},
        {"binary garbage", binary, "not well-formed"},
        {"utf-16 text", std::string("\xff\xfe<\0U\0>\0", 8), "not well-formed"},
        {"huge", huge, "above the limit"},
        {"wrong root", "<?xml version=\"1.0\"?><plist><dict/></plist>", "root <plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(), c.content);
        lines_.clear();
        UserDefault store(path());
        EXPECT_EQ(store.getIntegerForKey("currentActivity_2", -1), -1);
        EXPECT_EQ(store.getIntegerForKey("currentScreen_2", -1), -1);
        // Two getters but one line, as the file is loaded once. ASSERT, because lines_[0] must
        // exist below.
        ASSERT_THAT(lines_, SizeIs(1));
        EXPECT_THAT(lines_[0], HasSubstr(path()));
        EXPECT_THAT(lines_[0], HasSubstr(c.inLog));

        // The write starts from an empty store, so the other key stays absent: nothing of the
        // damaged file is carried over.
        store.setIntegerForKey("currentScreen_2", 2);
        UserDefault reader(path());
        EXPECT_EQ(reader.getIntegerForKey("currentScreen_2", -1), 2);
        EXPECT_EQ(reader.getIntegerForKey("currentActivity_2", -1), -1);
        EXPECT_THAT(lines_, SizeIs(1));
    }
}

// A FIFO at the store's path once blocked the launch for ever in the open:
// every path that is not a regular file must read as no store at once.
TEST_F(UserDefaultTest, APathThatIsNotARegularFileReadsAsNoStoreWithoutWaiting) {
    // Should the open block again, the process ends here instead of hanging the run.
    ::alarm(60);
    // plant puts the object at the path it is given; replacedByAWrite is also the result expected
    // from flush().
    struct Case {
        const char* name;
        void (*plant)(const std::string& path);
        const char* inLog;
        bool replacedByAWrite;
    };
    // The loop is a link to itself, so following it fails and its type stays unknown, which has a
    // message of its own.
    const Case cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file",
         true},
        {"link to a fifo",
         [](const std::string& p) {
             // Opening the link would wait on the FIFO behind it just as opening the FIFO itself
             // would.
             ASSERT_EQ(::mkfifo((p + ".fifo").c_str(), 0644), 0);
             std::filesystem::create_symlink(p + ".fifo", p);
         },
         "not a regular file", true},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); },
         "not a regular file", false},
        {"symbolic-link loop", [](const std::string& p) { std::filesystem::create_symlink(p, p); },
         "cannot be examined", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's dir_ with a directory per case, because mkfifo and create_symlink
        // fail on a name that is already taken.
        storetest::TestDirectory dir;
        const std::string file = dir.file(UserDefault::kFileName);
        c.plant(file);
        lines_.clear();
        UserDefault store(file);
        EXPECT_EQ(store.getIntegerForKey("currentScreen_2", -1), -1);
        ASSERT_THAT(lines_, SizeIs(1));
        EXPECT_THAT(lines_[0], HasSubstr(file));
        EXPECT_THAT(lines_[0], HasSubstr(c.inLog));

        // The write goes through a fresh temporary file and a rename, which
        // replaces a FIFO or a link but cannot replace a directory.
        EXPECT_EQ(store.flush(), c.replacedByAWrite);
        if (c.replacedByAWrite) {
            store.setIntegerForKey("currentScreen_2", 2);
            // symlink_status looks at the name itself, so a link left in place would fail here
            // even if it led to a regular file.
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
            EXPECT_EQ(UserDefault(file).getIntegerForKey("currentScreen_2", -1), 2);
        }
    }
    ::alarm(0);
}

TEST_F(UserDefaultTest, MalformedEntriesAreSkippedWithOneLogLineAndTheRestIsRead) {
    // Three elements are unusable: an entry without a key, one with its value as text instead of
    // an attribute, and one with another tag name. The loose text is no element and is not
    // counted.
    writeFile(path(),
              "<UserDefault>"
              "<entry key=\"good\" value=\"1\"/>"
              "<entry value=\"no key\"/>"
              "<entry key=\"no value\">4</entry>"
              "<other key=\"c\" value=\"3\"/>"
              "text between"
              "<entry key=\"alsoGood\" value=\"x\"/>"
              "</UserDefault>");
    UserDefault store(path());
    EXPECT_EQ(store.getIntegerForKey("good"), 1);
    // This entry stands after all the bad ones, so reading must not stop at the first of them.
    EXPECT_EQ(store.getStringForKey("alsoGood"), "x");
    EXPECT_EQ(store.getStringForKey("no value", "<absent>"), "<absent>");
    EXPECT_EQ(store.getStringForKey("c", "<absent>"), "<absent>");
    EXPECT_THAT(lines_, ElementsAre(HasSubstr("3 element(s)")));
}

}  // namespace
