/*
 * Moves the app from splash clip to home screen, intro clip and the activities of an episode, and
 * back home. updateController runs on the frame timer, polls the player or activity on show and
 * calls setScreen when it has finished; menu, playhead, key and touch input enter by their own
 * handlers. setScreen turns the current activity into the previous one, which stays until
 * removePreviousScreen deletes it, at once or when the new lead-in shows its first frame.
 * m_bPreviousScreenPending marks that interval and blocks the playhead and back key in it. A
 * timeout ends clips that never show a frame, and the launch-time restore can bypass setScreen to
 * rebuild a stored activity.
 */
#include "controller/ActivityController.h"

#include "activity/AudioPlayer.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "app/Globals.h"
#include "app/StoredProgress.h"
#include "app/Utils.h"
#include "controller/EpisodeTable.h"
#include "controller/VidletFactory.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/sched/Scheduler.h"
#include "host/HostActivityBridge.h"
#include "host/HostEvents.h"
#include "host/HostHelperBridge.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"

#include <cstdio>
#include <utility>

namespace {

// Holds no reference of its own: getInstance gives the first reference to autorelease, and the
// destructor clears this pointer if it still names the controller being destroyed.
ActivityController* s_instance = nullptr;

// The maker sits in a function-local static, built on first use, so it can be set before any
// controller exists. An empty function makes init fall back to the default factory.
std::function<VidletFactory*()>& factoryMaker() {
    static std::function<VidletFactory*()> maker;
    return maker;
}

// Lives outside the controller, so it can be set before the first one is built and outlasts it.
// Callers test the single call-back for being empty before they call it.
ActivityController::Observer& observer() {
    static ActivityController::Observer value;
    return value;
}

engine::Vec2 middleOfVisibleSize() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return {visible.width * 0.5f, visible.height * 0.5f};
}

// Takes the pointer by reference and clears it before the teardown, so code reached from stop() or
// releaseVideo() finds null instead of a player half gone. Null returns at once, which makes a
// second call harmless. The last line gives up the reference that came with new.
void releasePlayer(VidletVideoPlayer*& player) {
    if (player == nullptr) {
        return;
    }
    VidletVideoPlayer* gone = player;
    player = nullptr;
    gone->setVisible(false);
    gone->stop();
    gone->releaseVideo();
    gone->release();
}

}  // namespace

// --- the singleton -------------------------------------------------------------

ActivityController* ActivityController::getInstance() {
    if (s_instance == nullptr) {
        auto* controller = new ActivityController();
        // Published before init runs, so a getInstance call made from within init gets this object
        // instead of starting a second one. If init fails the pointer is cleared again before the
        // release.
        s_instance = controller;
        if (!controller->init()) {
            engine::log("ActivityController::getInstance: init failed; there is no controller");
            s_instance = nullptr;
            controller->release();
            return nullptr;
        }
        // The creation reference goes to the autorelease pool, so a caller must add the controller
        // to a node or retain it to keep it beyond that.
        controller->autorelease();
    }
    return s_instance;
}

bool ActivityController::hasInstance() { return s_instance != nullptr; }

void ActivityController::destroyInstance() {
    ActivityController* controller = s_instance;
    if (controller == nullptr) {
        return;
    }
    // Cleared ahead of the detach, so hasInstance already answers false to code that runs while
    // the controller is being taken down.
    s_instance = nullptr;
    // Our own reference keeps it alive through the detach, so that the last
    // release (and the destructor) happens here unless someone else holds it.
    controller->retain();
    controller->removeFromParent();
    controller->release();
}

// Has to be called before the controller is built: init asks the maker once, and a later change
// does not touch a factory already in use.
void ActivityController::setFactoryMaker(std::function<VidletFactory*()> maker) {
    factoryMaker() = std::move(maker);
}

void ActivityController::setObserver(Observer value) { observer() = std::move(value); }

// Runs before init so that the search path is in place when the splash clip is loaded and
// API_LEVEL is known when the first screen is chosen.
ActivityController::ActivityController() {
    const std::string storage = getExternalStorageDirectoryJNI();
    if (storage.empty()) {
        engine::log(
            "ActivityController: the host names no external storage; only the packaged resources are "
            "searched");
        engine::FileUtils::getInstance()->setSearchPaths({});
    } else {
        engine::FileUtils::getInstance()->setSearchPaths({storage});
    }
    // A host that does not answer leaves 0 here, which is below S2_BUILD, so such a device takes
    // the patch picture path between activities.
    API_LEVEL = getAPI_LevelJni();
    // A new controller is a new process: the device class is decided again.
    S2_BUILD = DEFAULT_S2_BUILD;
}

// Also runs after a failed init, so any member may still be null. Timers and listeners go first,
// because their call-backs use the members freed below; the activities go before the players, and
// the factory goes last.
ActivityController::~ActivityController() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
    unscheduleAllCallbacks();
    removeCustomListeners();
    m_restore.forgetAll();
    // If both pointers name the same activity it is left to the block for the current one, so it
    // is released once and not twice.
    if (m_ptrPreviousActivity != nullptr && m_ptrPreviousActivity != m_ptrCurrentActivity) {
        CActivity* previous = m_ptrPreviousActivity;
        m_ptrPreviousActivity = nullptr;
        deleteActivity(previous, m_nPreviousFlowNumber, m_nPreviousPlayheadNumber);
    }
    m_ptrPreviousActivity = nullptr;
    if (m_ptrCurrentActivity != nullptr) {
        CActivity* current = m_ptrCurrentActivity;
        m_ptrCurrentActivity = nullptr;
        deleteActivity(current, m_nCurrentFlowNumber, m_nCurrentPlayheadNumber);
    }
    releasePlayer(m_splashPlayer);
    releasePlayer(m_introPlayer);
    // Only the pointer is dropped here: the sprite is a child of this layer and goes with
    // removeAllChildrenWithCleanup on the next line.
    bgPatch = nullptr;
    removeAllChildrenWithCleanup(true);
    if (m_playHead != nullptr) {
        m_playHead->release();
        m_playHead = nullptr;
    }
    if (m_homeScreen != nullptr) {
        m_homeScreen->release();
        m_homeScreen = nullptr;
    }
    delete m_activityLoader;
    m_activityLoader = nullptr;
}

// A copy of the state at the moment of the call. The pointers in it are borrowed without a
// reference, so they may dangle after the next screen switch and should not be kept.
ActivityController::View ActivityController::view() const {
    View view;
    view.previousScreen = prevScreen;
    view.currentActivityId = m_currentActivityId;
    view.currentPlayheadNumber = m_nCurrentPlayheadNumber;
    view.previousActivity = m_ptrPreviousActivity;
    view.previousScreenPending = m_bPreviousScreenPending;
    view.splashPlayer = m_splashPlayer;
    view.introPlayer = m_introPlayer;
    view.homeScreen = m_homeScreen;
    view.factory = m_activityLoader;
    view.backgroundPatch = bgPatch;
    view.grownUpPopupShown = m_bGrownUpPopupShown;
    view.restore = m_restore.view();
    view.ads = m_ads.view();
    return view;
}

// --- set-up ----------------------------------------------------------------------

bool ActivityController::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The first pair of brackets fetches the stored function, which tests false when none was set;
    // the second pair calls it. A maker that returns null makes init fail just as a missing
    // default factory does.
    m_activityLoader = factoryMaker() ? factoryMaker()() : VidletFactory::getVidletFactory(VIDLET_QMTZ);
    if (m_activityLoader == nullptr) {
        engine::log("ActivityController::init: no activity factory for the episode; the app cannot run");
        return false;
    }
    // A new process has the window's focus until the host says otherwise.
    AudioPlayer::setWindowFocused(true);
    // Built even if the clip does not start in init: createSplashScreen reuses it later, and the
    // restore releases it when a stored screen is shown instead.
    m_splashPlayer = new VidletVideoPlayer(Utils::DESIGN_WIDTH);
    setKeypadEnabled(true);
    schedule(engine::schedule_selector(&ActivityController::updateController), 0.0f, REPEAT_FOREVER, 0.0f);

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    touches->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onTouchMoved(touch, event);
    };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    const auto listen = [this](const char* name) {
        auto* listener = engine::EventListenerCustom::create(
            name, [this](engine::EventCustom* event) { onCustomEvent(event); });
        // Our own reference: the listeners go at the destructor, whatever the
        // dispatcher did with its own.
        listener->retain();
        getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        return listener;
    };
    m_playHeadListener = listen(HostEvents::PLAY_HEAD);
    m_exitGameListener = listen(HostEvents::EXIT_GAME);

    m_playHead = PlayHead::getInstance();
    if (m_playHead != nullptr) {
        addChild(m_playHead, Z_PLAYHEAD);
        m_playHead->setVisible(false);
    } else {
        engine::log("ActivityController::init: no playhead; episodes run without one");
    }
    m_homeScreen = HomeScreen::getInstance();
    if (m_homeScreen != nullptr) {
        addChild(m_homeScreen, Z_HOME_SCREEN);
        m_homeScreen->setVisible(false);
    } else {
        engine::log("ActivityController::init: no home screen; the storefront stays empty");
    }
    Utils::setScaleFactor();

    m_notificationBarListener = listen(HostEvents::NOTIFICATION_BAR);
    m_resetStateListener = listen(HostEvents::RESET_ACTIVITY_STATE);

    // Up to level 22 the splash clip starts here. From 23 on resumeAfterCriticalPermissionChanges
    // picks the first screen, by the opposite test, so only one of the two does it; both tests
    // must change together.
    if (getAPI_LevelJni() <= RESTORE_API_LEVEL) {
        startSplashScreen();
    }
    // Moves the patch limit for this device class: at API level 18 a Kindle counted as old has 18
    // < 20 and gets the patch, while another device has 18 >= 16 and keeps the old activity until
    // the new clip shows. It may follow the splash start, since the limit matters only once
    // activities run.
    if (isOldKindleJni()) {
        S2_BUILD = OLD_KINDLE_S2_BUILD;
    }
    return true;
}

// Fixed-priority listeners are not tied to the life of a node and their lambdas capture this, so
// they have to be taken off by hand before the controller goes. A pointer is still null if init
// failed before making that listener.
void ActivityController::removeCustomListeners() {
    for (engine::EventListenerCustom** listener :
         {&m_playHeadListener, &m_exitGameListener, &m_notificationBarListener, &m_resetStateListener}) {
        if (*listener != nullptr) {
            getEventDispatcher()->removeEventListener(*listener);
            (*listener)->release();
            *listener = nullptr;
        }
    }
}

// --- screens ---------------------------------------------------------------------

void ActivityController::setScreenValue(SCREEN_IDS screen) {
    // Compared before mScreen is overwritten, so the observer hears of real changes only, and
    // hears of them once the new value is in place.
    const bool changed = screen != mScreen;
    mScreen = screen;
    if (changed && observer().onScreen) {
        observer().onScreen(static_cast<int>(screen));
    }
}

// `number` is a thumbnail number if byPlayhead is set, else a flow number; EpisodeTable supplies
// the other one, and a number it does not know is recorded as 0. The current pointer is
// overwritten without a release, so the old activity must have been moved to the previous slot or
// deleted first. With no activity from the factory, the pointer is null and both numbers are 0.
CActivity* ActivityController::createActivity(int number, bool byPlayhead) {
    CActivity* activity = byPlayhead ? m_activityLoader->getActivityFromPlayHead(number)
                                     : m_activityLoader->getActivity(number);
    m_ptrCurrentActivity = activity;
    if (activity == nullptr) {
        m_nCurrentFlowNumber = 0;
        m_nCurrentPlayheadNumber = 0;
        return nullptr;
    }
    if (byPlayhead) {
        const EpisodeStep* step = EpisodeTable::stepForPlayhead(number);
        m_nCurrentPlayheadNumber = step != nullptr ? number : 0;
        m_nCurrentFlowNumber = step != nullptr ? step->flow : 0;
    } else {
        m_nCurrentFlowNumber = EpisodeTable::stepForFlow(number) != nullptr ? number : 0;
        m_nCurrentPlayheadNumber = EpisodeTable::playheadNumberForFlow(number);
    }
    addChild(activity, Z_ACTIVITY);
    if (observer().onActivityCreated) {
        observer().onActivityCreated(*activity, m_nCurrentFlowNumber, m_nCurrentPlayheadNumber);
    }
    return activity;
}

// The restore and the observer are told while the object is still whole; the final release gives
// up the controller's own reference, apart from the one held by the parent node. The numbers are
// passed in because the current fields may already describe a newer activity. Callers clear their
// own pointer first.
void ActivityController::deleteActivity(CActivity* activity, int flow, int playhead) {
    if (activity == nullptr) {
        return;
    }
    m_restore.onActivityDeleted(activity);
    if (observer().onActivityDeleted) {
        observer().onActivityDeleted(*activity, flow, playhead);
    }
    activity->setVisible(false);
    activity->removeFromParentAndCleanup(true);
    activity->removeAllChildrenWithCleanup(true);
    activity->release();
}

// `id` is a SCREEN_IDS value if isActivity is false, a thumbnail number if loadDirect is set as
// well, and otherwise a flow number. For a lead-in on a device without the patch, the old activity
// stays in place when this returns.
void ActivityController::setScreen(int id, bool isActivity, bool loadDirect) {
    // Two switches before the new lead-in shows frames: the older activity
    // must go now, or nothing would ever remove it.
    if (m_bPreviousScreenPending) {
        removePreviousScreen();
    }
    prevScreen = mScreen;
    setScreenValue(isActivity ? SCREEN_ACTIVITY : static_cast<SCREEN_IDS>(id));

    // The numbers travel with the pointer, so that the deletion later reports the old step and not
    // the new one. The current slot is then empty, and stays so for screens that are no activity.
    m_ptrPreviousActivity = m_ptrCurrentActivity;
    m_nPreviousFlowNumber = m_nCurrentFlowNumber;
    m_nPreviousPlayheadNumber = m_nCurrentPlayheadNumber;
    m_ptrCurrentActivity = nullptr;
    m_nCurrentFlowNumber = 0;
    m_nCurrentPlayheadNumber = 0;
    m_bPreviousScreenPending = true;
    // A running watch belongs to the clip being left; without this its timeout could strike the
    // next clip early. The cases below start a new watch where they start a clip.
    stopWatchingClipStart();

    enableOrientationJNI(true);
    m_restore.onScreenSwitch();

    switch (mScreen) {
        case SCREEN_HOME:
            m_ads.onHomeArrival();
            if (m_playHead != nullptr) {
                m_playHead->HiddenMode();
            }
            break;
        case SCREEN_INTRO_VIDEO:
            if (m_introPlayer == nullptr) {
                m_introPlayer = new VidletVideoPlayer(Utils::DESIGN_WIDTH);
                m_introPlayer->loadVideo(INTRO_CLIP);
            }
            m_introPlayer->setVisible(true);
            // A reused player may still stand at VIDEO_COMPLETED, which updateIntroScreen reads as
            // the end of the intro, so the state is put back before the clip is played.
            m_introPlayer->setPlayerState(VIDEO_NOT_STARTED);
            m_introPlayer->setVideoRect(static_cast<int>(Utils::DESIGN_WIDTH));
            m_introPlayer->play(INTRO_CLIP);
            watchClipStart();
            break;
        case SCREEN_ACTIVITY:
            m_restore.onNewLeadIn();
            if (loadDirect) {
                if (API_LEVEL < S2_BUILD) {
                    removeBackgroundPatch();
                }
                // A thumbnail jump has no lead-in to wait for, so the old activity goes before the
                // new one is created and the playhead takes touches again at once.
                removePreviousScreen();
                if (CActivity* activity = createActivity(id, true)) {
                    activity->loadActivityDirect();
                    watchClipStart();
                }
            } else {
                if (API_LEVEL < S2_BUILD) {
                    // Below S2_BUILD the old activity is not kept under the new lead-in: a still
                    // picture takes its place, and updateActivityScreen removes that picture at
                    // the first frame. A patch left from an earlier switch goes first, since
                    // bgPatch can hold one only.
                    removeBackgroundPatch();
                    char patchFile[64];
                    // updateIntroScreen and updateActivityScreen store the incoming flow number
                    // before they call setScreen, so the name is built from that: with 3 the
                    // format receives 3 and 4.
                    std::snprintf(patchFile, sizeof patchFile, PATCH_FILE_FORMAT, m_currentActivityId,
                                  m_currentActivityId + 1);
                    bgPatch = engine::Sprite::create(patchFile);
                    if (bgPatch != nullptr) {
                        addChild(bgPatch, Z_ACTIVITY);
                        bgPatch->setPosition(middleOfVisibleSize());
                    } else {
                        engine::log(
                            "ActivityController::setScreen: '%s' not found; no patch between the activities",
                            patchFile);
                    }
                    removePreviousScreen();
                }
                if (CActivity* activity = createActivity(id, false)) {
                    activity->loadVideo(true);
                    watchClipStart();
                } else {
                    // No lead-in will ever show frames to hand over to: the
                    // old screen goes now, or it would stay for good.
                    removePreviousScreen();
                }
            }
            break;
        default:
            break;
    }
    // Frames go before textures because a cached sprite frame keeps its texture in use; in the
    // other order those textures would survive this pass.
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

void ActivityController::removePreviousScreen() {
    // The flag lets this be called from several places without harm: after the first call for a
    // switch, the others find nothing to do.
    if (!m_bPreviousScreenPending) {
        return;
    }
    // What has to go depends on the screen that was left: the intro leaves its player, an activity
    // leaves itself. After splash or home only the flag and numbers are cleared, as
    // updateHomeScreen frees the splash player.
    if (prevScreen == SCREEN_INTRO_VIDEO) {
        releaseIntroPlayer();
    } else if (prevScreen > SCREEN_UNUSED_5) {
        if (m_ptrPreviousActivity != nullptr) {
            CActivity* previous = m_ptrPreviousActivity;
            m_ptrPreviousActivity = nullptr;
            deleteActivity(previous, m_nPreviousFlowNumber, m_nPreviousPlayheadNumber);
            // The switch trimmed the texture cache while this activity still
            // held its pictures; what only the cache holds now goes with it.
            // Sprite frames are left to the next switch: the new activity may
            // not show all of its sheets' frames yet.
            engine::TextureCache::getInstance()->removeUnusedTextures();
        }
    }
    m_nPreviousFlowNumber = 0;
    m_nPreviousPlayheadNumber = 0;
    m_bPreviousScreenPending = false;
}

void ActivityController::createSplashScreen() {
    if (m_splashPlayer == nullptr) {
        m_splashPlayer = new VidletVideoPlayer(Utils::DESIGN_WIDTH);
    }
    m_splashPlayer->loadVideo(SPLASH_CLIP);
    m_splashPlayer->setVideoRect(static_cast<int>(Utils::DESIGN_WIDTH));
}

void ActivityController::startSplashScreen() {
    createSplashScreen();
    setScreen(SCREEN_SPLASH, false, false);
    m_splashPlayer->play(SPLASH_CLIP);
    // Started after setScreen, which cancels any watch and has no case of its own for the splash
    // screen.
    watchClipStart();
}

void ActivityController::releaseSplashPlayer() {
    // The restore may still refer to this player, so it has to drop the pointer before the player
    // is freed.
    m_restore.forgetPlayer(m_splashPlayer);
    releasePlayer(m_splashPlayer);
}

void ActivityController::releaseIntroPlayer() {
    m_restore.forgetPlayer(m_introPlayer);
    releasePlayer(m_introPlayer);
}

void ActivityController::removeBackgroundPatch() {
    if (bgPatch == nullptr) {
        return;
    }
    engine::Sprite* patch = bgPatch;
    bgPatch = nullptr;
    patch->setVisible(false);
    patch->removeFromParentAndCleanup(true);
}

// Leaves the intro or an activity for the storefront. The home screen is made visible first, so
// that something is on show when the old screen goes.
void ActivityController::returnHome() {
    if (m_homeScreen != nullptr) {
        m_homeScreen->setVisible(true);
    }
    setScreen(SCREEN_HOME, false, false);
    if (m_playHead != nullptr) {
        m_playHead->HiddenMode();
        m_playHead->setVisible(false);
    }
    // Home has no clip whose first frame could trigger the removal, so it is done here. Coming
    // from the intro, this is what frees the intro player.
    removePreviousScreen();
    if (m_homeScreen != nullptr) {
        m_homeScreen->resumeAllActions();
    }
    m_ptrCurrentActivity = nullptr;
}

// --- the frame -------------------------------------------------------------------

void ActivityController::updateController(float dt) {
    // The playhead and the restore run before mScreen is read, so if either changes the screen,
    // the new one is updated in this same frame.
    if (m_playHead != nullptr) {
        m_playHead->update();
    }
    m_restore.update();
    switch (mScreen) {
        case SCREEN_SPLASH:
            updateSplashScreen();
            break;
        case SCREEN_HOME:
            updateHomeScreen();
            break;
        case SCREEN_INTRO_VIDEO:
            updateIntroScreen();
            break;
        case SCREEN_ACTIVITY:
            updateActivityScreen(dt);
            break;
        default:
            break;
    }
}

void ActivityController::updateSplashScreen() {
    m_ads.requestOnSplash();
    // The position is a question to the host: asked only until the first frame.
    if (m_bWatchingClipStart && m_splashPlayer != nullptr &&
        m_splashPlayer->getPlayerState() == VIDEO_PLAYING && m_splashPlayer->getCurrentPositin() > 0) {
        stopWatchingClipStart();
    }
    // Reached by a clip that ran to its end and by one that clipStartTimeout gave up on, since
    // both end in the completed state.
    if (m_splashPlayer != nullptr && m_splashPlayer->getPlayerState() == VIDEO_COMPLETED) {
        if (m_homeScreen != nullptr) {
            m_homeScreen->resumeAllActions();
            m_homeScreen->setVisible(true);
        }
        // The pending flag stays up on the home screen after this. That is harmless: home touches
        // do not ask for it, and the next switch clears it with no activity to delete.
        setScreen(SCREEN_HOME, false, false);
    }
}

void ActivityController::updateHomeScreen() {
    m_ads.showOnHome(m_homeScreen, m_bGrownUpPopupShown);
    if (m_playHead != nullptr && m_playHead->isVisible()) {
        m_playHead->setVisible(false);
        m_playHead->HiddenMode();
    }
    // The switch from the splash leaves its player alive; the first home frame frees it, and the
    // pointer is null from then on.
    if (m_splashPlayer != nullptr) {
        releaseSplashPlayer();
    }
}

void ActivityController::updateIntroScreen() {
    m_ads.hideBannerIfShown();
    if (m_introPlayer == nullptr) {
        return;
    }
    // Two things depend on the position: ending the start watch and hiding the storefront behind
    // the clip. Once both are done the host is no longer asked, although the clip plays on.
    if (m_introPlayer->getPlayerState() == VIDEO_PLAYING &&
        (m_bWatchingClipStart || (m_homeScreen != nullptr && m_homeScreen->isVisible()))) {
        const int position = m_introPlayer->getCurrentPositin();
        if (position > 0) {
            stopWatchingClipStart();
        }
        if (position > INTRO_HIDE_HOME_POSITION && m_homeScreen != nullptr && m_homeScreen->isVisible()) {
            m_homeScreen->setVisible(false);
        }
    }
    if (m_introPlayer->getPlayerState() == VIDEO_COMPLETED) {
        // Set before the switch because setScreen builds the patch picture's name from it.
        m_currentActivityId = EpisodeTable::FIRST_FLOW;
        setScreen(EpisodeTable::FIRST_FLOW, true, false);
        if (m_playHead != nullptr) {
            m_playHead->setVisible(true);
            m_playHead->Reset();
        }
    }
}

void ActivityController::updateActivityScreen(float dt) {
    if (m_ptrCurrentActivity == nullptr) {
        return;
    }
    VidletVideoPlayer* player = m_ptrCurrentActivity->getVideoHandle();
    // Each position is a question to the host; ask only when it decides something.
    const auto showsFrames = [player] {
        return player != nullptr && player->getPlayerState() == VIDEO_PLAYING &&
               player->getCurrentPositin() > 0;
    };
    // Once the old screen is gone, the watch has ended and no patch is left, this is false and the
    // host is not asked for a position for the rest of the step.
    const bool framesDecide =
        m_bPreviousScreenPending || m_bWatchingClipStart || (API_LEVEL < S2_BUILD && bgPatch != nullptr);
    const bool frames = framesDecide && showsFrames();
    if (frames) {
        stopWatchingClipStart();
    }
    // With the patch in use, setScreen has already deleted the old activity and only the picture
    // remains for the next block. Otherwise the old activity was kept and goes now, when the new
    // clip covers it.
    if (m_bPreviousScreenPending && frames && API_LEVEL >= S2_BUILD) {
        removePreviousScreen();
    }
    if (API_LEVEL < S2_BUILD && bgPatch != nullptr && frames) {
        removeBackgroundPatch();
    }
    // While the restore holds this player the activity gets no time, so it can neither advance nor
    // finish and switch screens during a pause or resume.
    if (m_restore.holdsActivity(player)) {
        return;
    }
    // False means the step is still running; true means it is over and getNextActivity can be
    // asked where to go.
    if (!m_ptrCurrentActivity->updateActivity(dt)) {
        return;
    }
    // Read before setScreen, which on devices with the patch deletes this activity before it
    // returns.
    const int next = m_ptrCurrentActivity->getNextActivity();
    m_currentActivityId = next;
    if (next != EpisodeTable::END_OF_EPISODE) {
        setScreen(next, true, false);
        return;
    }
    m_ads.showPostEpisode(m_bGrownUpPopupShown);
    if (m_homeScreen != nullptr) {
        m_homeScreen->setVisible(true);
    }
    // The switch moves the finished activity to the previous slot, and the call after it deletes
    // it there; the order cannot be turned round.
    setScreen(SCREEN_HOME, false, false);
    removePreviousScreen();
    if (m_homeScreen != nullptr) {
        m_homeScreen->resumeAllActions();
    }
    if (m_playHead != nullptr) {
        m_playHead->setVisible(false);
    }
    m_ptrCurrentActivity = nullptr;
}

// --- commands --------------------------------------------------------------------

void ActivityController::doActionMainMenu(const std::string& action) {
    if (action == MENU_REMOVE_POPUP) {
        m_bGrownUpPopupShown = false;
    } else if (action == MENU_AUTHENTICATE) {
        // While this is set the ad code is told of the popup, and the back key closes the popup
        // instead of offering to leave the app.
        m_bGrownUpPopupShown = true;
        m_ads.hideBannerForPopup();
    } else if (action == MENU_START_ACTIVITY) {
        // The episode starts with the intro clip; updateIntroScreen goes on to the first step when
        // that has finished.
        setScreen(SCREEN_INTRO_VIDEO, false, false);
    } else {
        engine::log("ActivityController::doActionMainMenu: '%s' is no menu command; nothing happens",
                    action.c_str());
    }
}

void ActivityController::doActionPlayHead(int action) {
    // The intro player outlives the intro itself: where no patch is used it is freed at the first
    // lead-in's first frame. Playhead commands are ignored until then.
    if (m_introPlayer != nullptr) {
        return;
    }
    switch (action) {
        case PlayHead::PLAYHEAD_RESUME:
            m_restore.stopCueSound();
            if (m_ptrCurrentActivity != nullptr) {
                m_ptrCurrentActivity->resumeVideo();
            }
            return;
        case PlayHead::PLAYHEAD_PAUSE:
            m_restore.stopCueSound();
            if (m_ptrCurrentActivity != nullptr) {
                m_ptrCurrentActivity->pauseVideo();
            }
            return;
        case PlayHead::PLAYHEAD_HIDDEN:
            return;
        case PlayHead::PLAYHEAD_HOME:
            m_restore.stopCueSound();
            returnHome();
            AudioPlayer::playBackGroundMusic();
            return;
        default:
            break;
    }
    // Thumbnails share one int with the commands handled above, so what is left must lie within
    // the thumbnail range before it is used as a number.
    if (action < PlayHead::PLAYHEAD_FIRST_THUMBNAIL || action > PlayHead::PLAYHEAD_LAST_THUMBNAIL) {
        engine::log("ActivityController::doActionPlayHead: %d is neither a thumbnail nor a command; ignored",
                    action);
        return;
    }
    m_restore.stopCueSound();
    // Thumbnail actions count one lower than the numbers the factory uses, so action 4 asks for
    // thumbnail number 5. With loadDirect set no patch name is built, so m_currentActivityId may
    // follow the switch.
    setScreen(action + 1, true, true);
    m_currentActivityId = action + 1;
}

// --- input -----------------------------------------------------------------------

bool ActivityController::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Every path returns true, which claims the touch: the moved and ended calls follow only then,
    // even if nothing took the first one.
    if (mScreen == SCREEN_HOME) {
        if (!m_restore.isPaused() && m_homeScreen != nullptr) {
            m_homeScreen->onTouchBegan(touch, event);
        }
        return true;
    }
    if (m_ptrCurrentActivity != nullptr && m_restore.pauseCover() == nullptr) {
        m_ptrCurrentActivity->onTouchBegan(touch, event);
    }
    // Asked after the activity has had the touch, so a switch or pause cover that its handler
    // brought about already keeps the touch from the playhead.
    if (routesToPlayHead()) {
        m_playHead->onTouchBegan(touch, event);
    }
    return true;
}

void ActivityController::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (mScreen == SCREEN_HOME) {
        if (m_homeScreen != nullptr) {
            m_homeScreen->onTouchMoved(touch, event);
        }
        return;
    }
    if (m_ptrCurrentActivity != nullptr && m_restore.pauseCover() == nullptr) {
        m_ptrCurrentActivity->onTouchMoved(touch, event);
    }
    if (routesToPlayHead()) {
        m_playHead->onTouchMoved(touch, event);
    }
}

void ActivityController::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (mScreen == SCREEN_HOME) {
        if (m_homeScreen == nullptr) {
            return;
        }
        // A touch that ends while the app is paused does not reach the storefront's own handler;
        // only the play button is put back, so it does not stay pressed.
        if (!m_restore.isPaused()) {
            m_homeScreen->onTouchEnded(touch, event);
        } else {
            m_homeScreen->resetPlayButton();
        }
        return;
    }
    if (m_ptrCurrentActivity != nullptr && m_restore.pauseCover() == nullptr) {
        m_ptrCurrentActivity->onTouchEnded(touch, event);
    }
    if (routesToPlayHead()) {
        m_playHead->onTouchEnded(touch, event);
    }
}

// The playhead is dead on the home screen, while a switch waits for its first frame and under the
// pause cover. Touches, moves and releases share this test, so a gesture can be cut off midway
// when one of these begins.
bool ActivityController::routesToPlayHead() const {
    return m_playHead != nullptr && !m_bPreviousScreenPending && mScreen != SCREEN_HOME &&
           m_restore.pauseCover() == nullptr;
}

void ActivityController::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* /*event*/) {
    // During a resume the key is dropped altogether, so it cannot tear down the activity that is
    // being brought back.
    if (keyCode != engine::EventKeyboard::KeyCode::KEY_BACK || m_restore.isResumeInProgress()) {
        return;
    }
    if (m_bGrownUpPopupShown) {
        m_bGrownUpPopupShown = false;
        if (m_homeScreen != nullptr) {
            m_homeScreen->removeGrownUpPopUp();
        }
    } else if (mScreen == SCREEN_SPLASH || mScreen == SCREEN_HOME) {
        showExitConformationJNI();
    } else if (!m_bPreviousScreenPending) {
        // Only once the previous screen is gone. The intro never clears the flag its own switch
        // raised, so the back key does nothing while it plays.
        returnHome();
    }
}

void ActivityController::onCustomEvent(engine::EventCustom* event) {
    const std::string& name = event->getEventName();
    const std::string* data = event->getUserData();
    // Only the exact false text counts as false. An event without data therefore means headphones
    // plugged in, or a window that has the focus.
    const bool isFalse = data != nullptr && *data == HostEvents::FALSE_TEXT;
    if (name == HostEvents::PLAY_HEAD) {
        doActionHeadPhoneEvents(isFalse ? HEADPHONE_UNPLUGGED : HEADPHONE_PLUGGED);
    } else if (name == HostEvents::EXIT_GAME) {
        engine::Director::getInstance()->end();
    } else if (name == HostEvents::NOTIFICATION_BAR) {
        AudioPlayer::setWindowFocused(!isFalse);
    } else if (name == HostEvents::RESET_ACTIVITY_STATE) {
        StoredProgress::resetActivityAndScreen();
    }
}

// --- background and foreground -------------------------------------------------

// Every call-back of the restore's timers is a member here, scheduled on this
// node, so that their order against the other timers of the controller holds.

void ActivityController::doActionExtarnalEvent(bool foreground) { m_restore.onExternalEvent(foreground); }

void ActivityController::externalEventOnResume(float /*dt*/) { m_restore.externalEventOnResume(); }

void ActivityController::checkForMediaPlayerState(float /*dt*/) { m_restore.checkForMediaPlayerState(); }

void ActivityController::stopWaitingForMediaPlayerState(float /*dt*/) {
    m_restore.stopWaitingForMediaPlayerState();
}

void ActivityController::failSafePause(float /*dt*/) { m_restore.failSafePause(); }

// --- a clip that never starts -------------------------------------------------------

void ActivityController::watchClipStart() {
    // The flag does two jobs: it marks the timeout as running, and it lets the frame updates ask
    // the player for its position until the first frame shows.
    m_bWatchingClipStart = true;
    scheduleOnce(engine::schedule_selector(&ActivityController::clipStartTimeout), CLIP_START_TIMEOUT);
}

void ActivityController::stopWatchingClipStart() {
    // The flag is tested first because frame updates and screen switches call this whether or not
    // a watch is running.
    if (!m_bWatchingClipStart) {
        return;
    }
    m_bWatchingClipStart = false;
    unschedule(engine::schedule_selector(&ActivityController::clipStartTimeout));
}

void ActivityController::clipStartTimeout(float /*dt*/) {
    // Ends the watch before anything else. Each branch then looks at its player once more, since a
    // frame may have appeared after the last update; in that case the clip is left to play.
    stopWatchingClipStart();
    if (mScreen == SCREEN_SPLASH) {
        if (m_splashPlayer == nullptr ||
            (m_splashPlayer->getPlayerState() == VIDEO_PLAYING && m_splashPlayer->getCurrentPositin() > 0)) {
            return;
        }
        engine::log(
            "ActivityController::clipStartTimeout: the splash clip '%s' showed no frame in %g s; the home "
            "screen follows",
            SPLASH_CLIP, static_cast<double>(CLIP_START_TIMEOUT));
        // The splash screen's own way on from a finished clip takes it home.
        m_splashPlayer->finishUnplayed(1);
        return;
    }
    if (mScreen == SCREEN_INTRO_VIDEO) {
        if (m_introPlayer == nullptr ||
            (m_introPlayer->getPlayerState() == VIDEO_PLAYING && m_introPlayer->getCurrentPositin() > 0)) {
            return;
        }
        engine::log(
            "ActivityController::clipStartTimeout: the intro clip '%s' showed no frame in %g s; the first "
            "step begins",
            INTRO_CLIP, static_cast<double>(CLIP_START_TIMEOUT));
        // The storefront hides once the intro shows frames; these never come.
        if (m_homeScreen != nullptr) {
            m_homeScreen->setVisible(false);
        }
        m_introPlayer->finishUnplayed(1);
        return;
    }
    if (mScreen != SCREEN_ACTIVITY || m_ptrCurrentActivity == nullptr) {
        return;
    }
    VidletVideoPlayer* player = m_ptrCurrentActivity->getVideoHandle();
    if (player != nullptr && player->getPlayerState() == VIDEO_PLAYING && player->getCurrentPositin() > 0) {
        return;
    }
    engine::log(
        "ActivityController::clipStartTimeout: the lead-in '%s' of %s showed no frame in %g s; it counts "
        "as played to its end",
        m_ptrCurrentActivity->getVideoFileName().c_str(), m_ptrCurrentActivity->getClassName(),
        static_cast<double>(CLIP_START_TIMEOUT));
    // What the first frame would have done: the old step goes, and with it
    // the wait that keeps the back key and the playhead dead.
    removePreviousScreen();
    // At most one of these two calls has work on a given device: the old activity where it was
    // kept, the patch where it was used. The other returns at once.
    removeBackgroundPatch();
    if (player != nullptr) {
        // Every lead-in runs past its step's start time: the furthest point
        // known of a clip whose length the host never told.
        const float startMs = m_ptrCurrentActivity->getStartTime() * 1000.0f;
        // A start time of 12.5 s is passed on as 12500. Anything under 1 ms, a NaN or a value of
        // 2.0e9 and more becomes 1; the upper bound keeps the cast within the range of int.
        player->finishUnplayed(startMs >= 1.0f && startMs < 2.0e9f ? static_cast<int>(startMs) : 1);
    }
}

void ActivityController::doActionHeadPhoneEvents(HeadPhoneEvent event) {
    // Plugging in needs no action; only a pulled headset is passed to the restore.
    if (event == HEADPHONE_UNPLUGGED) {
        m_restore.headsetPulled();
    }
}

// --- the launch-time restore -------------------------------------------------------

void ActivityController::resumeAfterCriticalPermissionChanges() {
    if (getAPI_LevelJni() <= RESTORE_API_LEVEL) {
        return;
    }
    const int activity = StoredProgress::readActivity();
    int screen = StoredProgress::readScreen();
    // The two keys are of use only together, so if either holds -1 the launch is treated as a
    // fresh one.
    if (activity == StoredProgress::NOTHING_STORED || screen == StoredProgress::NOTHING_STORED) {
        screen = SCREEN_SPLASH;
    }
    // Decide what can be shown before the splash player goes, so that a
    // screen that cannot be restored falls back to the splash clip.
    CActivity* restored = nullptr;
    if (screen == SCREEN_ACTIVITY) {
        // The stored value is a thumbnail number, hence true. Calling createActivity directly
        // leaves the pending flag down, as there is no earlier screen to remove.
        restored = createActivity(activity, true);
        if (restored == nullptr) {
            engine::log(
                "ActivityController::resumeAfterCriticalPermissionChanges: no activity for thumbnail %d; "
                "the splash clip starts instead",
                activity);
            screen = SCREEN_SPLASH;
        }
    } else if (screen != SCREEN_HOME && screen != SCREEN_SPLASH) {
        engine::log(
            "ActivityController::resumeAfterCriticalPermissionChanges: screen %d cannot be restored; "
            "the splash clip starts instead",
            screen);
        screen = SCREEN_SPLASH;
    }
    if (screen != SCREEN_SPLASH) {
        releaseSplashPlayer();
    }
    if (screen == SCREEN_HOME) {
        if (m_homeScreen != nullptr) {
            m_homeScreen->setVisible(true);
        }
        setScreen(SCREEN_HOME, false, false);
        if (m_homeScreen != nullptr) {
            m_homeScreen->resumeAllActions();
        }
    } else if (screen == SCREEN_ACTIVITY) {
        m_currentActivityId = activity;
        // Not null here: a failed creation has already changed screen to SCREEN_SPLASH. Unlike the
        // lead-in in setScreen, this load passes false.
        restored->loadVideo(false);
        if (m_playHead != nullptr) {
            m_playHead->setVisible(true);
            m_playHead->setCurrentActivity(StoredProgress::readPlayHead());
        }
        // The cover goes up before the screen value changes, so touches do not reach the restored
        // activity or the playhead. The foreground event then brings the activity back by the same
        // route as a return from the background.
        m_restore.addPauseCover();
        setScreenValue(SCREEN_ACTIVITY);
        doActionExtarnalEvent(true);
    } else {
        startSplashScreen();
    }
    // The stored step is used once: unless progress is saved again, the next launch reads -1 and
    // starts with the splash clip. The playhead position was read above and keeps its stored
    // value.
    StoredProgress::resetActivityAndScreen();
}
