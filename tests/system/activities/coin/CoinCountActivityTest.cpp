// The counting game's voices and notes, by count index and game size, on a
// game built by hand inside the running app.

#include "tests/system/activities/coin/CoinTestSupport.h"

namespace cointest {
namespace {

// Drives a bare CoinCountActivity by direct calls instead of taps, so its sounds and numbers can
// be checked without playing a round. SetUp launches the app first; each test then asks makeGame
// for a game of a given size, calls its methods, and reads the result from the app's sound trace
// or from the game's own nodes. The fixture holds one game at a time in game_ and releases it
// itself.
class CoinCountActivityTest : public CoinScenario {
protected:
    void SetUp() override {
        CoinScenario::SetUp();
        launchHome();
    }
    void TearDown() override {
        // The game was made inside the running app, so it is released before the base class tears
        // that app down.
        if (game_ != nullptr) {
            game_->release();
        }
        CoinScenario::TearDown();
    }
    // A game of `count` coins in a row, never added to the scene.
    CoinCountActivity* makeGame(int count) {
        // Tests call this in a loop, so the previous game is released here; a pointer from an
        // earlier call must not be used afterwards.
        if (game_ != nullptr) {
            game_->release();
        }
        game_ = new CoinCountActivity();
        game_->setCoinBackgroundInfo(CoinCountingStep::BACKGROUND, engine::Size(852.0f, 479.0f));
        std::vector<engine::Vec2> places;
        std::vector<std::string> rows;
        for (int i = 0; i < count; ++i) {
            // Twelve coins still fit the 852-point background: the last lies at 60 + 70 * 11 =
            // 830.
            places.emplace_back(60.0f + 70.0f * static_cast<float>(i), 200.0f);
            rows.emplace_back("Bottom");
        }
        game_->setCoinSprite(places, places, count, rows);
        return game_;
    }
    // What a call played, in order.
    template <class Call>
    std::vector<std::string> played(Call call) {
        // This index counts trace records of every kind, so the loop below must start from it in
        // the same unfiltered list and pick out the plays afterwards.
        const std::size_t before = sounds().size();
        call();
        std::vector<std::string> files;
        const std::vector<Heard> all = sounds();
        for (std::size_t i = before; i < all.size(); ++i) {
            if (all[i].op == "play") {
                files.push_back(all[i].file);
            }
        }
        return files;
    }

    CoinCountActivity* game_ = nullptr;
};

TEST_F(CoinCountActivityTest, EachCountSaysItsNumberThenPlaysItsNote) {
    struct Row {
        int countIndex;
        int coins;
        std::vector<std::string> sounds;
    };
    const std::string guitar = "KRV-BXLW-18-OLD 14 - guitar ";
    // The note does not simply follow the index: index 2 goes back to note 0. The game size
    // matters too: index 9 plays note 8 in a game of 10, but a different recording of the number
    // and note 6 in a game of 12. Indexes 12 and -1 must stay silent.
    const std::vector<Row> rows = {
        {0, 8, {"KRV-BXLW-18-Count-1.m4a", guitar + "0.wav"}},
        {1, 8, {"KRV-BXLW-18-Count-2.m4a", guitar + "1.wav"}},
        {2, 8, {"KRV-BXLW-18-Count-3.m4a", guitar + "0.wav"}},
        {3, 8, {"KRV-BXLW-18-Count-4.m4a", guitar + "2.wav"}},
        {4, 8, {"KRV-BXLW-18-Count-5.m4a", guitar + "3.wav"}},
        {5, 8, {"KRV-BXLW-18-Count-6.m4a", guitar + "4.wav"}},
        {6, 8, {"KRV-BXLW-18-Count-7.m4a", guitar + "5.wav"}},
        {7, 8, {"KRV-BXLW-18-Count-8.m4a", guitar + "6.wav"}},
        {8, 12, {"KRV-BXLW-18-Count-9.m4a", guitar + "5.wav"}},
        {9, 10, {"KRV-BXLW-18-Count-10.m4a", guitar + "8.wav"}},
        {9, 12, {"KRV-BXLW-35-Count-10.m4a", guitar + "6.wav"}},
        {10, 12, {"KRV-BXLW-35-Count-11.m4a", guitar + "7.wav"}},
        {11, 12, {"KRV-BXLW-35-Count-12.m4a", guitar + "8.wav"}},
        {12, 12, {}},
        {-1, 8, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("count index " + std::to_string(row.countIndex) + " of " + std::to_string(row.coins));
        CoinCountActivity* game = makeGame(row.coins);
        EXPECT_EQ(played([&] { game->playAudio(row.countIndex); }), row.sounds);
    }
}

TEST_F(CoinCountActivityTest, OnlyACountOfTenEndsWithTheLongClosingLine) {
    for (const int coins : {8, 10}) {
        SCOPED_TRACE(std::to_string(coins) + " coins");
        CoinCountActivity* game = makeGame(coins);
        EXPECT_EQ(played([&] { game->playCompletionAudio(0.0f); }),
                  std::vector<std::string>{coins == 10 ? CoinCountActivity::END_SOUND_TEN
                                                       : CoinCountActivity::END_SOUND});
    }
}

TEST_F(CoinCountActivityTest, NumbersBeyondEightShowNothingAndAResetRemovesThemAll) {
    CoinCountActivity* game = makeGame(10);
    for (int k = 0; k < 10; ++k) {
        game->LoadCCZ(k, k);
    }
    int shown = 0;
    for (int slot = 0; slot < CoinCountActivity::NUMBER_SLOTS; ++slot) {
        shown += game->getNumberAnimation(slot) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(shown, 8);
    // The child count also catches a number that was added to the container but is not held in any
    // slot.
    EXPECT_EQ(game->getCoinSpritesContainer()->getChildrenCount(), 1u + 8u) << "the batch node and 8 numbers";
    game->resetCoins();
    EXPECT_EQ(game->getCoinSpritesContainer()->getChildrenCount(), 1u);
    EXPECT_EQ(game->getNumberAnimation(0), nullptr);
}

}  // namespace
}  // namespace cointest
