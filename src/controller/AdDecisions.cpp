/*
 * Keeps a requested and a shown flag for each ad, so that callers running on every frame reach the
 * host once per request or showing. The flag is set before its host call, and nothing shows unless
 * requestOnSplash ran first. The banner's shown flag can be cleared to let it show again, while
 * the pre-episode interstitial's is never reset.
 */
#include "controller/AdDecisions.h"

#include "engine/app/Director.h"
#include "host/HostActivityBridge.h"
#include "host/HostEvents.h"
#include "storefront/HomeScreen.h"

void AdDecisions::requestOnSplash() {
    if (!m_bBannerRequested) {
        m_bBannerRequested = true;
        loadBannerAd();
    }
    if (!m_bPreInterstitialRequested) {
        m_bPreInterstitialRequested = true;
        loadInterstitialAd(HostEvents::TRUE_TEXT);
    }
}

void AdDecisions::showOnHome(const HomeScreen* home, bool popupOpen) {
    if (m_bBannerRequested && !m_bBannerShown && !popupOpen && home != nullptr) {
        m_bBannerShown = true;
        const float width = engine::Director::getInstance()->getVisibleSize().width;
        // A visible width of 2048 gives 1024 / 2048 = 0.5; a width of zero takes 1 instead of
        // dividing by it.
        const float scale = width > 0.0f ? BANNER_SCALE_WIDTH / width : 1.0f;
        showBannerAdJni(home->getBannerWidth(), home->getBannerHeight(), scale);
    }
    if (m_bPreInterstitialRequested && !m_bPreInterstitialShown) {
        // An unloaded ad or an open pop-up only postpones this: the flag stays false and the next
        // call asks again.
        if (isPreInterstitialAdLoadedJni() && !popupOpen) {
            m_bPreInterstitialShown = true;
            showInterstitialAd(HostEvents::TRUE_TEXT);
        }
    }
}

void AdDecisions::onHomeArrival() { m_bBannerShown = false; }

void AdDecisions::hideBannerIfShown() {
    if (m_bBannerShown) {
        m_bBannerShown = false;
        hideBannerAdJni();
    }
}

void AdDecisions::hideBannerForPopup() {
    // Cleared so that showOnHome can bring the banner back once the pop-up has closed.
    m_bBannerShown = false;
    hideBannerAdJni();
}

void AdDecisions::showPostEpisode(bool popupOpen) {
    // The gate stays shut: nothing sets m_bPostInterstitialRequested or asks
    // the host to load that ad, so a child who finished the episode goes
    // straight back to the storefront.
    if (m_bPostInterstitialRequested && !m_bPostInterstitialShown && isPostInterstitialAdLoadedJni() &&
        !popupOpen) {
        m_bPostInterstitialShown = true;
        showInterstitialAd(HostEvents::FALSE_TEXT);
    }
}

AdDecisions::View AdDecisions::view() const {
    return {m_bBannerRequested,           m_bBannerShown,
            m_bPreInterstitialRequested,  m_bPreInterstitialShown,
            m_bPostInterstitialRequested, m_bPostInterstitialShown};
}
