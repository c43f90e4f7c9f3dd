// The coin activities hold no episode facts of their own: the episode's
// factory makes each from its row, which the activity keeps (its clip, start
// time, successor and marker are read from it), by its flow step and by its
// thumbnail alike.

#include "controller/VidletFactory.h"
#include "tests/system/activities/coin/CoinTestSupport.h"

#include <memory>

namespace cointest {
namespace {

class CoinLayoutTest : public CoinScenario {};

TEST_F(CoinLayoutTest, TheEpisodesFactoryMakesEachFromItsRow) {
    launchHome();
    const std::unique_ptr<VidletFactory> factory(VidletFactory::getVidletFactory(VIDLET_QMTZ));
    ASSERT_NE(factory, nullptr);
    for (const Member& m : members()) {
        SCOPED_TRACE(m.className);
        const EpisodeStep* step = EpisodeTable::stepForFlow(m.flow);
        ASSERT_NE(step, nullptr);
        EXPECT_STREQ(step->className, m.className);
        EXPECT_EQ(EpisodeTable::playheadNumberForFlow(m.flow), m.thumbnail);
        for (CActivity* activity :
             {factory->getActivity(m.flow), factory->getActivityFromPlayHead(m.thumbnail)}) {
            ASSERT_NE(activity, nullptr);
            EXPECT_NE(dynamic_cast<CoinGameActivity*>(activity), nullptr);
            EXPECT_STREQ(activity->getClassName(), m.className);
            EXPECT_EQ(activity->getEpisodeStep(), step) << "the table's own row, not a copy";
            activity->release();
        }
    }
}

}  // namespace
}  // namespace cointest
