// The ad decisions on their own, on the simulated host: what the controller's
// screens make of them (banner per arrival home, the pop-up, the intro, the
// pre-episode interstitial once, the shut post-episode gate) is tested
// through the controller in ActivityControllerTest; here, the cases no screen
// reaches on a normal run.

#include "controller/AdDecisions.h"
#include "tests/system/controller/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controllertest::Scenario;

class AdDecisionsTest : public Scenario {
protected:
    // The controller's own ads are done by then; the cases count what their
    // own AdDecisions adds.
    void SetUp() override {
        Scenario::SetUp();
        reachHome();
        harness_->runFor(2.0);
    }
    [[nodiscard]] size_t since(const std::string& method, size_t before) const {
        return callCount(method) - before;
    }
};

TEST_F(AdDecisionsTest, NothingIsShownBeforeTheSplashAskedForItAndTheRequestsGoOnce) {
    AdDecisions ads;
    const size_t banners = callCount("showBannerAd");
    const size_t interstitials = callCount("showInterstitialAd");
    ads.showOnHome(controller()->view().homeScreen, false);
    EXPECT_EQ(since("showBannerAd", banners), 0u);
    EXPECT_EQ(since("showInterstitialAd", interstitials), 0u);

    const size_t bannerRequests = callCount("createBannerAd");
    const size_t interstitialRequests = callCount("createInterstitialAd");
    ads.requestOnSplash();
    ads.requestOnSplash();
    EXPECT_EQ(since("createBannerAd", bannerRequests), 1u);
    EXPECT_EQ(since("createInterstitialAd", interstitialRequests), 1u);
    EXPECT_TRUE(ads.view().bannerRequested);
    EXPECT_TRUE(ads.view().preInterstitialRequested);
}

TEST_F(AdDecisionsTest, WithoutAHomeScreenNoBannerShowsButTheLoadedInterstitialStillDoes) {
    AdDecisions ads;
    ads.requestOnSplash();
    // The controller's own interstitial was shown: this request loads anew.
    harness_->runFor(1.5);
    const size_t banners = callCount("showBannerAd");
    const size_t interstitials = callCount("showInterstitialAd");
    const size_t hides = callCount("hideBannerAd");
    ads.showOnHome(nullptr, false);
    ads.showOnHome(nullptr, false);
    EXPECT_EQ(since("showBannerAd", banners), 0u);
    EXPECT_EQ(since("showInterstitialAd", interstitials), 1u) << "the host has it loaded";
    EXPECT_FALSE(ads.view().bannerShown);
    EXPECT_TRUE(ads.view().preInterstitialShown);

    // A banner never shown is not hidden again; the pop-up hides it all the same.
    ads.hideBannerIfShown();
    EXPECT_EQ(since("hideBannerAd", hides), 0u);
    ads.hideBannerForPopup();
    EXPECT_EQ(since("hideBannerAd", hides), 1u);
}

}  // namespace
