// Damaged stores and damaged asset packs: whatever lies at the store's path
// or in the pack, the app does not crash, says which file was wrong, and
// the episode goes on (or stops at its limit with the reason said), while
// `episode check-assets` lists exactly the files that were damaged.
// Store cases run the app in a child process of the test, so that a launch
// that blocks on the store fails the case instead of hanging the suite.

#include "app/StoredProgress.h"
#include "controller/ActivityController.h"
#include "engine/base/Log.h"
#include "engine/store/UserDefault.h"
#include "hosts/sim/RunHarness.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path workDirectory() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path dir = fs::path(E2E_WORK) / "damage" / name;
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

// --- the store ------------------------------------------------------------------

// Laid out as the store file reads, an entry a line.
// clang-format off
std::string storeText(int activity, int screen, int playHead) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<UserDefault>\n"
           "  <entry key=\"" + StoredProgress::activityKey() + "\" value=\"" + std::to_string(activity) + "\" />\n"
           "  <entry key=\"" + StoredProgress::screenKey() + "\" value=\"" + std::to_string(screen) + "\" />\n"
           "  <entry key=\"" + StoredProgress::playHeadKey() + "\" value=\"" + std::to_string(playHead) + "\" />\n"
           "</UserDefault>\n";
}
// clang-format on

struct StoreCase {
    std::string name;
    // Puts the damage at `store` (the store's path in `data`).
    std::function<void(const fs::path& data, const fs::path& store)> damage;
    // The launch must log a line naming the store file.
    bool namesTheFile = false;
    // The stored progress is out of range: the launch must name `oddValue`
    // and fall back, unless it could restore the activity.
    bool oddProgress = false;
    int oddValue = 0;
    // The path holds a regular file or nothing: the next write must leave
    // a store that reads back.
    bool rewritable = false;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

// What the child process found; the exit status carries it.
enum StoreVerdict : int {
    STORE_OK = 0,
    STORE_NOT_LAUNCHED = 10,
    STORE_STUCK = 11,
    STORE_FILE_NOT_NAMED = 12,
    STORE_VALUE_NOT_NAMED = 13,
    STORE_NOT_REWRITTEN = 14,
};

// Runs in the child: launch on the damaged store, reach the home screen or
// a restored activity, go to the background (which writes the progress).
StoreVerdict playOnStore(const StoreCase& c, const fs::path& root) {
    std::vector<std::string> lines;
    engine::setLogSink([&](std::string_view line) {
        lines.emplace_back(line);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    SimSettings settings;
    settings.assetPackDirectory = E2E_PACK;
    settings.storageDirectory = (root / "storage").string();
    settings.dataDirectory = (root / "data").string();
    RunHarness harness(settings);
    if (!harness.launchEpisode() || !ActivityController::hasInstance()) {
        return STORE_NOT_LAUNCHED;
    }
    ActivityController* controller = ActivityController::getInstance();
    const bool settled = harness.runUntil(
        [&] {
            return controller->getScreen() == SCREEN_HOME || (controller->getScreen() == SCREEN_ACTIVITY &&
                                                              controller->getCurrentActivity() != nullptr);
        },
        60.0);
    if (!settled) {
        std::fprintf(stderr, "the launch settled on no screen: screen %d\n", controller->getScreen());
        return STORE_STUCK;
    }
    if (c.namesTheFile && !logged(engine::UserDefault::kFileName)) {
        return STORE_FILE_NOT_NAMED;
    }
    if (c.oddProgress && controller->getScreen() == SCREEN_HOME &&
        !logged(" " + std::to_string(c.oddValue))) {
        return STORE_VALUE_NOT_NAMED;
    }
    harness.background();
    harness.runFor(1.0);
    if (c.rewritable) {
        engine::UserDefault reread((root / "data" / engine::UserDefault::kFileName).string());
        if (reread.getIntegerForKey(StoredProgress::screenKey(), -99) == -99) {
            return STORE_NOT_REWRITTEN;
        }
    }
    return STORE_OK;
}

std::string describe(int status) {
    switch (status) {
        case STORE_NOT_LAUNCHED:
            return "the app did not launch";
        case STORE_STUCK:
            return "the launch reached neither the home screen nor an activity in 60 s";
        case STORE_FILE_NOT_NAMED:
            return "no log line names the store file";
        case STORE_VALUE_NOT_NAMED:
            return "the launch fell back to the home screen without naming the value";
        case STORE_NOT_REWRITTEN:
            return "going to the background left no readable store";
        default:
            return "exit status " + std::to_string(status) + " (a sanitizer report, see the output)";
    }
}

class StoreDamageTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreDamageTest, TheLaunchGoesOnAndNamesTheFault) {
    const StoreCase& c = GetParam();
    const fs::path root = workDirectory();
    fs::create_directories(root / "data");
    fs::create_directories(root / "storage");
    c.damage(root / "data", root / "data" / engine::UserDefault::kFileName);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A launch that blocks on the store would hang the suite: the alarm
        // ends the child, and the case fails with the signal.
        ::alarm(30);
        ::_exit(playOnStore(c, root));
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    fs::permissions(root / "data", fs::perms::owner_all, fs::perm_options::add);
    ASSERT_FALSE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGALRM)
        << c.name << ": the launch blocked on the store for 30 s";
    ASSERT_TRUE(WIFEXITED(raw)) << c.name << ": the app died of signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), STORE_OK) << c.name << ": " << describe(WEXITSTATUS(raw));
}

std::vector<StoreCase> storeCases() {
    std::vector<StoreCase> cases = {
        {"deleted", [](const fs::path&, const fs::path&) {}, false, false, 0, true},
        {"truncated",
         [](const fs::path&, const fs::path& store) {
             const std::string text = storeText(3, SCREEN_ACTIVITY, 3);
             writeFile(store, text.substr(0, text.size() / 2));
         },
         true, false, 0, true},
        {"garbage",
         [](const fs::path&, const fs::path& store) {
             std::mt19937 random(15);
             std::string bytes(3000, '\0');
             for (char& b : bytes) {
                 b = static_cast<char>(random());
             }
             writeFile(store, bytes);
         },
         true, false, 0, true},
        {"directory",
         [](const fs::path&, const fs::path& store) { fs::create_directories(store / "inside"); }, true},
        {"fifo", [](const fs::path&, const fs::path& store) { ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); },
         true},
        {"symlink_loop",
         [](const fs::path& data, const fs::path& store) {
             fs::create_symlink(store, data / "loop.xml");
             fs::create_symlink(data / "loop.xml", store);
         },
         true},
        {"ten_megabytes",
         [](const fs::path&, const fs::path& store) {
             std::string text = storeText(3, SCREEN_HOME, 3);
             text += "<!--" + std::string(10 * 1024 * 1024, ' ') + "-->\n";
             writeFile(store, text);
         },
         true, false, 0, true},
        // Root writes through any mode, so as root this only shows that a
        // read-only store is read; otherwise the failing write is named too.
        {"read_only",
         [](const fs::path& data, const fs::path& store) {
             writeFile(store, storeText(3, SCREEN_HOME, 3));
             fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
         },
         ::geteuid() != 0},
    };
    for (int activity : {-2, 0, 28, 34, 9999}) {
        const std::string name = activity < 0 ? "activity_minus" + std::to_string(-activity)
                                              : "activity_" + std::to_string(activity);
        cases.push_back({name,
                         [activity](const fs::path&, const fs::path& store) {
                             writeFile(store, storeText(activity, SCREEN_ACTIVITY, activity));
                         },
                         false, true, activity, true});
    }
    for (int screen : {3, 4, 5, 42}) {
        cases.push_back(
            {"screen_" + std::to_string(screen),
             [screen](const fs::path&, const fs::path& store) { writeFile(store, storeText(3, screen, 3)); },
             false, true, screen, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Store, StoreDamageTest, ::testing::ValuesIn(storeCases()),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

// --- the asset pack -----------------------------------------------------------

struct CommandRun {
    int status = -1;
    bool signalled = false;
    std::string out;
    std::string err;
};

CommandRun runEpisode(const std::string& arguments, const fs::path& work) {
    const fs::path out = work / "stdout.txt";
    const fs::path err = work / "stderr.txt";
    const std::string command = std::string("'") + EPISODE_BINARY + "' " + arguments + " >'" + out.string() +
                                "' 2>'" + err.string() + "' </dev/null";
    const int raw = std::system(command.c_str());
    CommandRun run;
    run.signalled = !WIFEXITED(raw);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

bool sanitizerSpoke(const std::string& text) {
    return text.find("AddressSanitizer") != std::string::npos ||
           text.find("LeakSanitizer") != std::string::npos ||
           text.find("runtime error:") != std::string::npos;
}

// `check-assets` output: the file names of one section ("missing" or
// "damaged"), whatever group lists them.
std::set<std::string> listed(const std::string& out, const std::string& section) {
    std::set<std::string> names;
    std::istringstream lines(out);
    std::string current;
    const std::regex header(R"(^.*: \d+ (missing|damaged)$)");
    const std::regex entry(R"(^  (\S+) +(.+?)(  \(.*\))?$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, header)) {
            current = match[1];
        } else if (current == section && std::regex_match(line, match, entry) && match[1] != "frame") {
            names.insert(match[2]);
        }
    }
    return names;
}

// Every file of the pack but the generator's stamp, sorted.
std::vector<std::string> packFiles(const fs::path& pack) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(pack)) {
        const std::string name = fs::relative(entry.path(), pack).string();
        if (entry.is_regular_file() && name.front() != '.') {
            files.push_back(name);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

fs::path copyPack(const fs::path& work) {
    const fs::path copy = work / "pack";
    fs::copy(E2E_PACK, copy, fs::copy_options::recursive);
    return copy;
}

// The run: the splash clip, the home screen and the first step's lead-in,
// on the damaged pack.
CommandRun playDemo(const fs::path& pack, const fs::path& work) {
    return runEpisode(
        "demo --assets '" + pack.string() + "' --out '" + (work / "demo").string() + "' --limit 90", work);
}

void expectCleanEnd(const CommandRun& run) {
    EXPECT_FALSE(run.signalled) << run.err;
    EXPECT_FALSE(sanitizerSpoke(run.err)) << run.err;
    EXPECT_TRUE(run.status == 0 || run.status == 1) << "exit status " << run.status << "\n"
                                                    << run.out << run.err;
    EXPECT_NE(run.out.find("steps played"), std::string::npos) << run.out << run.err;
}

class AssetDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(E2E_PACK).empty() || !fs::exists(fs::path(E2E_PACK) / "StorefrontIntro.mp4")) {
            GTEST_SKIP() << "needs the generated pack";
        }
        work_ = workDirectory();
    }
    // The outputs stay for a look; the pack copy is the bulk.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_ / "pack", ec);
    }
    fs::path work_;
};

class DeletedAssetsTest : public AssetDamageTest, public ::testing::WithParamInterface<unsigned> {};

// A tenth of the files gone: the checker lists exactly those as missing,
// and every file the run misses is one of them.
TEST_P(DeletedAssetsTest, CheckerListsExactlyTheDeletedFiles) {
    const fs::path pack = copyPack(work_);
    std::vector<std::string> files = packFiles(pack);
    std::mt19937 random(GetParam());
    std::shuffle(files.begin(), files.end(), random);
    files.resize(files.size() / 10);
    const std::set<std::string> deleted(files.begin(), files.end());
    for (const std::string& file : deleted) {
        fs::remove(pack / file);
    }

    const CommandRun check = runEpisode("check-assets '" + pack.string() + "'", work_);
    EXPECT_EQ(check.status, 1) << check.out << check.err;
    EXPECT_EQ(listed(check.out, "missing"), deleted) << check.out;
    EXPECT_EQ(listed(check.out, "damaged"), std::set<std::string>{}) << check.out;

    const CommandRun run = playDemo(pack, work_);
    expectCleanEnd(run);
    const std::string trace = readFile(work_ / "demo" / "demo-trace.jsonl");
    const std::regex missingFile(R"re("kind":"missing","file":"([^"]*)")re");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), missingFile);
         it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(deleted.contains((*it)[1])) << (*it)[1] << " reported missing but was not deleted";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DeletedAssetsTest, ::testing::Values(1u, 2u, 3u));

// --- damaged contents ---------------------------------------------------------------

enum class Damage { Truncated, Zeroed, Random, EnormousSize };

struct DamageCase {
    std::string name;
    Damage damage;
    // The run reads the damaged bytes of the files the home screen and the
    // first step load, and must name each of them.
    bool runNamesTheFiles;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

std::uint32_t crc32(const std::string& bytes, std::size_t begin, std::size_t end) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = begin; i < end; ++i) {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void putBig32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    }
}

void putLittle32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// Rewrites `bytes` with the damage; false when the file has no declared
// size to enlarge (property lists).
bool damage(std::string& bytes, Damage kind, unsigned seed) {
    constexpr std::uint32_t HUGE_SIZE = 0xFFFFFFF0u;
    switch (kind) {
        case Damage::Truncated:
            bytes.resize(bytes.size() / 2);
            return true;
        case Damage::Zeroed:
            std::fill(bytes.begin(), bytes.end(), '\0');
            return true;
        case Damage::Random: {
            std::mt19937 random(seed);
            for (char& b : bytes) {
                b = static_cast<char>(random());
            }
            return true;
        }
        case Damage::EnormousSize:
            if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0 && bytes.size() > 33) {
                putBig32(bytes, 16, 0x7FFF0000u);  // IHDR width and height, with a valid CRC
                putBig32(bytes, 20, 0x7FFF0000u);
                putBig32(bytes, 29, crc32(bytes, 12, 29));
                return true;
            }
            if (bytes.rfind("RIFF", 0) == 0) {
                putLittle32(bytes, 4, HUGE_SIZE);
                if (const std::size_t data = bytes.find("data"); data != std::string::npos) {
                    putLittle32(bytes, data + 4, HUGE_SIZE);
                }
                return true;
            }
            if (bytes.rfind("CCZ!", 0) == 0) {
                putBig32(bytes, 12, HUGE_SIZE);  // the inflated length
                return true;
            }
            if (bytes.size() > 8 && bytes.compare(4, 4, "ftyp") == 0) {
                const std::size_t moov = bytes.find("moov");
                if (moov != std::string::npos && moov >= 4) {
                    putBig32(bytes, moov - 4, HUGE_SIZE);
                    return true;
                }
            }
            return false;
    }
    return false;
}

// Files the launch, the home screen and the first step load, of every kind
// the checker reads; the splash clip is left whole so the run gets there.
const std::vector<std::string>& damagedFiles() {
    static const std::vector<std::string> files = {
        "storefront_background_ipad.png",
        "Int00_playhead_ipad.png",
        "int01_background_1x.png",
        "QMTZ_LeadIn01_lowres.mp4",
        "KRV_intro_music.m4a",
        "01 - ocean loop.wav",
        "int09_lipSync.plist",
        "act18Oct3.pvr.ccz",
        "particles.plist",
        "fonts/Tolvary Junior Bold V2.ttf",
    };
    return files;
}

// What the run must name when it reads the damaged bytes.
const std::vector<std::string>& filesTheRunReads() {
    static const std::vector<std::string> files = {"storefront_background_ipad.png",
                                                   "Int00_playhead_ipad.png", "int01_background_1x.png",
                                                   "QMTZ_LeadIn01_lowres.mp4"};
    return files;
}

class DamagedAssetsTest : public AssetDamageTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedAssetsTest, CheckerListsExactlyTheDamagedFilesAndTheRunGoesOn) {
    const DamageCase& c = GetParam();
    const fs::path pack = copyPack(work_);
    std::set<std::string> damaged;
    unsigned seed = 1;
    for (const std::string& file : damagedFiles()) {
        std::string bytes = readFile(pack / file);
        ASSERT_FALSE(bytes.empty()) << file << " is not in the pack";
        if (damage(bytes, c.damage, seed++)) {
            writeFile(pack / file, bytes);
            damaged.insert(file);
        }
    }

    const CommandRun check = runEpisode("check-assets '" + pack.string() + "'", work_);
    EXPECT_FALSE(sanitizerSpoke(check.err)) << check.err;
    EXPECT_EQ(check.status, 1) << check.out << check.err;
    EXPECT_EQ(listed(check.out, "damaged"), damaged) << check.out;
    EXPECT_EQ(listed(check.out, "missing"), std::set<std::string>{}) << check.out;

    const CommandRun run = playDemo(pack, work_);
    expectCleanEnd(run);
    if (c.runNamesTheFiles) {
        const std::string log = readFile(work_ / "demo" / "demo.log") + run.out + run.err;
        for (const std::string& file : filesTheRunReads()) {
            EXPECT_NE(log.find(file), std::string::npos) << "the run did not name " << file << "\n" << log;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedAssetsTest,
                         ::testing::Values(DamageCase{"truncated", Damage::Truncated, false},
                                           DamageCase{"zeroed", Damage::Zeroed, true},
                                           DamageCase{"random", Damage::Random, true},
                                           DamageCase{"enormous_sizes", Damage::EnormousSize, true}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A splash clip that cannot be read stops the launch where it is: the run
// names the clip and ends at its limit instead of hanging or crashing.
TEST_F(AssetDamageTest, UnreadableSplashClipIsNamedAndTheRunEndsAtItsLimit) {
    const fs::path pack = copyPack(work_);
    writeFile(pack / ActivityController::SPLASH_CLIP, std::string(4096, '\0'));

    const CommandRun check = runEpisode("check-assets '" + pack.string() + "'", work_);
    EXPECT_EQ(listed(check.out, "damaged"), std::set<std::string>{ActivityController::SPLASH_CLIP})
        << check.out;

    const CommandRun run = playDemo(pack, work_);
    expectCleanEnd(run);
    const std::string log = readFile(work_ / "demo" / "demo.log");
    EXPECT_NE(log.find(ActivityController::SPLASH_CLIP), std::string::npos) << log;
}

}  // namespace
