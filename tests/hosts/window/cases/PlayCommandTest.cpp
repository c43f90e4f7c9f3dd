// `episode play` where it cannot open a window, and with wrong options: one
// line and a status a script can act on, never a crash.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs the command with its error stream into its output, in a clean
// environment except what `env` sets.
Outcome runEpisode(const std::string& env, const std::string& args) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " '" +
                                EPISODE_EXECUTABLE + "' play " + args + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        outcome.out.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(PlayCommandTest, WithoutADisplayItSaysSoInOneLineAndExits1) {
    const Outcome outcome = runEpisode("XDG_DATA_HOME=/nonexistent-never-made", "");
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    ASSERT_FALSE(outcome.out.empty());
    EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "more than one line:\n" << outcome.out;
    EXPECT_NE(outcome.out.find("display"), std::string::npos) << outcome.out;
}

TEST(PlayCommandTest, WrongOptionsAreNamedWithTheHelpAndExit2) {
    struct Case {
        const char* args;
        const char* named;
    };
    const Case cases[] = {
        {"--size 10x10", "--size"},
        {"--size 1280", "--size"},
        {"--size 9000x720", "--size"},
        {"--api zero", "--api"},
        {"--mic-file /no/such.wav", "--mic-file"},
        {"--loud", "--loud"},
        {"--assets", "--assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = runEpisode("", c.args);
        EXPECT_EQ(outcome.status, 2) << outcome.out;
        EXPECT_NE(outcome.out.find(c.named), std::string::npos) << outcome.out;
    }
    const Outcome help = runEpisode("", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: episode play"), std::string::npos) << help.out;
}

}  // namespace
