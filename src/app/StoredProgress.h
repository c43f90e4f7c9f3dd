#pragma once
// The three stored-progress keys in the user-defaults store: which activity
// ran, which screen showed and where the playhead marker stood when the app
// went to the background. -1 means nothing is stored.

#include <string>

class StoredProgress {
public:
    static constexpr int NOTHING_STORED = -1;
    static constexpr int KEY_NUMBER = 2;
    static constexpr const char* ACTIVITY_FORMAT = "currentActivity_%d";
    static constexpr const char* SCREEN_FORMAT = "currentScreen_%d";
    static constexpr const char* PLAYHEAD_FORMAT = "playHeadPos_%d";

    // "currentActivity_2", "currentScreen_2", "playHeadPos_2".
    [[nodiscard]] static std::string activityKey();
    [[nodiscard]] static std::string screenKey();
    [[nodiscard]] static std::string playHeadKey();

    // -1 for a key that was never written.
    [[nodiscard]] static int readActivity();
    [[nodiscard]] static int readScreen();
    [[nodiscard]] static int readPlayHead();

    static void save(int activity, int screen, int playHeadIndex);
    // currentActivity_2 and currentScreen_2 to -1; playHeadPos_2 kept.
    static void resetActivityAndScreen();
    // All three to -1.
    static void resetAll();

    StoredProgress() = delete;
};
