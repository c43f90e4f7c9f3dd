#pragma once
// When the controller asks the host for ads and when it shows them: the
// banner and the pre-episode interstitial are requested once per process on
// the first splash frame; the banner shows on each arrival on the home screen
// while no pop-up is open and goes on the intro screen and under the pop-up;
// the pre-episode interstitial shows once, on the home screen, as soon as the
// host has it loaded. The post-episode interstitial has a gate that nothing
// opens. The host calls that fail do nothing; the flags are set all the same,
// so no request is repeated.

class HomeScreen;

class AdDecisions {
public:
    // showBannerAdJni's scale is this over the visible width.
    static constexpr float BANNER_SCALE_WIDTH = 1024.0f;

    // What was asked and shown so far, for tests.
    struct View {
        bool bannerRequested = false;
        bool bannerShown = false;
        bool preInterstitialRequested = false;
        bool preInterstitialShown = false;
        bool postInterstitialRequested = false;
        bool postInterstitialShown = false;
    };

    // A splash frame: the banner and the pre-episode interstitial, once.
    void requestOnSplash();
    // A home frame: the banner sized by `home` (none without it) and the
    // pre-episode interstitial once loaded; neither over the open pop-up.
    void showOnHome(const HomeScreen* home, bool popupOpen);
    // Arrival on the home screen: its first frame shows the banner again.
    void onHomeArrival();
    // The intro screen, and a return to it: the banner goes if it shows.
    void hideBannerIfShown();
    // The grown-up pop-up opens over the banner.
    void hideBannerForPopup();
    // The last activity ended, before the storefront comes back.
    void showPostEpisode(bool popupOpen);

    [[nodiscard]] View view() const;

private:
    bool m_bBannerRequested = false;
    bool m_bBannerShown = false;
    bool m_bPreInterstitialRequested = false;
    bool m_bPreInterstitialShown = false;
    // Never set: the post-episode interstitial is not shown (the gate stays shut).
    bool m_bPostInterstitialRequested = false;
    bool m_bPostInterstitialShown = false;
};
