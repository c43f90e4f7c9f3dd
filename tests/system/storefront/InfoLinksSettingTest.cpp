// The info screen's page addresses as settings of the build: the check that
// configuring runs on them, through the script the build includes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the build's address check as a separate cmake process for each row of a table and compares
// acceptance with what the row expects. A row gives two addresses and the release flag; exit
// status zero means accepted, and anything else means refused.
struct Case {
    const char* name;
    const char* terms;
    const char* privacy;
    bool release;
    bool accepted;
};

// The exit status of the check run on its own, as `cmake -P` runs it.
int check(const Case& c) {
    const std::string script = std::string(EPISODE_SOURCE_DIR) + "/src/storefront/InfoLinks.cmake";
    // The single quotes keep the shell from acting on spaces, double quotes, & or # in an address,
    // so no row may contain a single quote. The -D settings stand before -P, as cmake requires for
    // a script to see them.
    const std::string command = std::string("cmake '-DEPISODE_TERMS_OF_USE_URL=") + c.terms +
                                "' '-DEPISODE_PRIVACY_POLICY_URL=" + c.privacy +
                                "' -DEPISODE_RELEASE=" + (c.release ? "ON" : "OFF") + " -P '" + script +
                                "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A child that exits with 1 yields 1; one ended by a signal yields -1, which also counts as
    // refused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InfoLinksSettingTest, ConfiguringTakesHttpsAddressesWithAHostAndAReleaseRefusesPlaceholders) {
    const char* terms = "https://tolvary.invalid/terms-of-use";
    const char* privacy = "https://tolvary.invalid/privacy-policy";
    // The malformed addresses are tried with release off, so the ban on reserved names cannot be
    // what refuses them.
    const Case cases[] = {
        {"the placeholders, not a release", terms, privacy, false, true},
        {"the placeholders in a release", terms, privacy, true, false},
        {"one placeholder in a release", "https://www.tolvary.com/terms", privacy, true, false},
        {"real pages in a release", "https://www.tolvary.com/terms",
         "https://www.tolvary.com/privacy?l=en#top", true, true},
        {"another reserved name in a release", "https://www.tolvary.com/terms", "https://shop.example.com/p",
         true, false},
        {"plain http", "http://www.tolvary.com/terms", privacy, false, false},
        {"no host", "https://", privacy, false, false},
        {"no host before the path", terms, "https:///privacy", false, false},
        {"a space in the host", "https://tolvary .com/terms", privacy, false, false},
        {"a quote in the path", terms, "https://www.tolvary.com/\"privacy", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(c) == 0, c.accepted) << c.name;
    }
}

}  // namespace
