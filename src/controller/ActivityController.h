#pragma once
// The one layer that runs the app after launch. It holds the home screen, the
// playhead and the current activity as children, decides which screen shows,
// creates each activity through the episode's factory and deletes the one
// before, moves the episode on from its per-frame update, asks the host for
// ads at fixed moments (AdDecisions), routes every touch and the back key,
// listens for the host's custom events, and hands the pause and restore across
// background periods to its ExternalEventRestore (the pause cover, the restore
// timers, whose call-backs stay members here, and the settle hold). A lead-in,
// the splash clip or the intro clip that shows no frame within
// CLIP_START_TIMEOUT is given up on, so a missing or damaged clip never leaves
// the child on a dead screen.
//
// Two numberings of activities meet here: flow numbers (the episode's order,
// what `getNextActivity` answers) and playhead numbers (the thumbnails).
// `m_currentActivityId` holds whichever the last switch used; the playhead
// number of the current step is kept beside it, because the store, the
// restore and the marker always need a playhead number.
//
// One instance for the process: `getInstance()` creates it autoreleased, and
// the scene that adds it holds it; the destructor forgets the singleton.

#include "controller/AdDecisions.h"
#include "controller/ExternalEventRestore.h"
#include "engine/core/Layer.h"

#include <functional>
#include <string>

class CActivity;
class HomeScreen;
class PlayHead;
class VidletFactory;
class VidletVideoPlayer;

namespace engine {
class EventCustom;
class EventListenerCustom;
class Sprite;
class Touch;
}  // namespace engine

// The screens; 0, 4 and 5 are never set and act as a screen with nothing to do.
enum SCREEN_IDS : int {
    SCREEN_NONE = 0,
    SCREEN_SPLASH = 1,
    SCREEN_HOME = 2,
    SCREEN_INTRO_VIDEO = 3,
    SCREEN_UNUSED_4 = 4,
    SCREEN_UNUSED_5 = 5,
    SCREEN_ACTIVITY = 6,
};

enum HeadPhoneEvent : int {
    HEADPHONE_PLUGGED = 0,
    HEADPHONE_UNPLUGGED = 1,
};

class ActivityController : public engine::Layer {
public:
    static constexpr const char* SPLASH_CLIP = "StorefrontIntro.mp4";
    static constexpr const char* INTRO_CLIP = "vidletIntro_Default.mp4";
    static constexpr const char* PAUSE_COVER_FILE = "background-vidlet-ipad.png";
    // Filled with the current activity number and the next one.
    static constexpr const char* PATCH_FILE_FORMAT = "Patch_between_%d_%d.png";
    static constexpr const char* CUE_SOUND = "KRV_Playhead_Cue.m4a";

    static constexpr int Z_ACTIVITY = 0;
    static constexpr int Z_HOME_SCREEN = 1;
    static constexpr int Z_PLAYHEAD = 100;
    static constexpr int Z_PAUSE_COVER = 2000;

    static constexpr float RESUME_DELAY = 3.0f;
    static constexpr float PLAYER_POLL_INTERVAL = 0.2f;
    static constexpr float PLAYER_WAIT_TIMEOUT = 10.0f;
    static constexpr float FAIL_SAFE_PAUSE_DELAY = 0.6f;
    // A lead-in, splash or intro clip that has shown no frame this long after
    // it was asked to start is given up on: the screen goes on as if it had
    // ended.
    static constexpr float CLIP_START_TIMEOUT = 5.0f;
    // The activity is held while its player plays or pauses for more frames
    // than this after a restore.
    static constexpr int SETTLE_FRAMES = 25;
    // The intro clip must show frames past this position (ms) before the home
    // screen hides under it.
    static constexpr int INTRO_HIDE_HOME_POSITION = 10;

    // Menu commands (doActionMainMenu).
    static constexpr const char* MENU_REMOVE_POPUP = "RemovePopupScreen";
    static constexpr const char* MENU_AUTHENTICATE = "AuthenticateScreen";
    static constexpr const char* MENU_START_ACTIVITY = "StartActivity";

    // Created on first use (construct, `init`); null when `init` fails.
    [[nodiscard]] static ActivityController* getInstance();
    // True while the singleton exists, without creating it.
    [[nodiscard]] static bool hasInstance();
    // Process death: detaches the singleton from its scene and drops it, with
    // the playhead and home screen it holds. Nothing when there is none.
    static void destroyInstance();

    // What `init` takes the factory from. Empty (the default): the episode's
    // own factory. Tests install a factory of small activities in place of
    // the episode's own; an empty function restores the default.
    static void setFactoryMaker(std::function<VidletFactory*()> maker);

    // Told of every change the trace records: the screen, and each activity
    // as it is created or deleted (with its flow and playhead numbers; 0 for
    // an unknown number). Static, so it outlives controllers across process
    // deaths; an empty function removes it.
    struct Observer {
        std::function<void(int screen)> onScreen;
        std::function<void(const CActivity& activity, int flow, int playhead)> onActivityCreated;
        std::function<void(const CActivity& activity, int flow, int playhead)> onActivityDeleted;
    };
    static void setObserver(Observer observer);

    bool init() override;

    // --- screens ----------------------------------------------------------
    // Switches to screen `id`, or with `isActivity` to activity `id`: a flow
    // number, or a playhead number with `loadDirect`.
    void setScreen(int id, bool isActivity, bool loadDirect);
    // Deletes what the last setScreen replaced, once.
    void removePreviousScreen();
    // Loads the splash clip into the splash player; does not play it.
    void createSplashScreen();
    void updateController(float dt);
    // The launch-time restore of the screen stored at the last background.
    void resumeAfterCriticalPermissionChanges();

    // --- commands -------------------------------------------------------------
    void doActionMainMenu(const std::string& action);
    // A PlayHead::PLAYHEAD_ACTION.
    void doActionPlayHead(int action);

    // --- input ------------------------------------------------------------
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // --- background and foreground ------------------------------------------
    // false: the app goes to the background; true: it comes back (and the
    // launch-time restore of an activity).
    void doActionExtarnalEvent(bool foreground);
    void doActionHeadPhoneEvents(HeadPhoneEvent event);
    // The restore timers: scheduled on this node, handed to the restore.
    void externalEventOnResume(float dt);
    void checkForMediaPlayerState(float dt);
    void stopWaitingForMediaPlayerState(float dt);
    void failSafePause(float dt);
    // CLIP_START_TIMEOUT after a lead-in, the splash or the intro clip was
    // asked to start.
    void clipStartTimeout(float dt);

    // --- state, for the delegate, the playhead and the hosts ---------------------
    [[nodiscard]] SCREEN_IDS getScreen() const { return mScreen; }
    // The flow number of the current step; 0 when unknown.
    [[nodiscard]] int getCurrentFlowNumber() const { return m_nCurrentFlowNumber; }
    [[nodiscard]] CActivity* getCurrentActivity() const { return m_ptrCurrentActivity; }
    [[nodiscard]] PlayHead* getPlayHead() const { return m_playHead; }
    [[nodiscard]] bool isPaused() const { return m_restore.isPaused(); }

    // Everything else the controller holds, read at once, for tests.
    struct View {
        SCREEN_IDS previousScreen = SCREEN_NONE;
        // Whichever number the last switch used (flow or playhead).
        int currentActivityId = 0;
        // The thumbnail of the current step (its own, or the one of the split
        // step it belongs to); 0 when the step has none.
        int currentPlayheadNumber = 0;
        CActivity* previousActivity = nullptr;
        bool previousScreenPending = false;
        VidletVideoPlayer* splashPlayer = nullptr;
        VidletVideoPlayer* introPlayer = nullptr;
        HomeScreen* homeScreen = nullptr;
        VidletFactory* factory = nullptr;
        engine::Sprite* backgroundPatch = nullptr;
        bool grownUpPopupShown = false;
        ExternalEventRestore::View restore;
        AdDecisions::View ads;
    };
    [[nodiscard]] View view() const;

protected:
    ActivityController();
    ~ActivityController() override;

private:
    // Creates activity `number` (by flow, or by playhead with `byPlayhead`),
    // adds it as the current child and records both of its numbers; null when
    // the factory knows no such number.
    CActivity* createActivity(int number, bool byPlayhead);
    // Removes, releases and reports an activity that is no longer wanted; a
    // restore of it in progress ends with it.
    void deleteActivity(CActivity* activity, int flow, int playhead);
    void setScreenValue(SCREEN_IDS screen);
    void removeBackgroundPatch();
    void releaseSplashPlayer();
    void releaseIntroPlayer();
    // Watches the clip just asked to start until it shows a frame.
    void watchClipStart();
    void stopWatchingClipStart();
    // Back home from an activity or the intro: the home screen shown, the
    // playhead hidden, the last activity gone.
    void returnHome();
    // Loads, switches to and plays the splash clip.
    void startSplashScreen();
    void updateSplashScreen();
    void updateHomeScreen();
    void updateIntroScreen();
    void updateActivityScreen(float dt);
    [[nodiscard]] bool routesToPlayHead() const;
    void onCustomEvent(engine::EventCustom* event);
    void removeCustomListeners();

    bool m_bGrownUpPopupShown = false;
    VidletVideoPlayer* m_splashPlayer = nullptr;
    VidletVideoPlayer* m_introPlayer = nullptr;
    SCREEN_IDS mScreen = SCREEN_NONE;
    SCREEN_IDS prevScreen = SCREEN_NONE;
    HomeScreen* m_homeScreen = nullptr;
    PlayHead* m_playHead = nullptr;
    int m_currentActivityId = 0;
    CActivity* m_ptrCurrentActivity = nullptr;
    CActivity* m_ptrPreviousActivity = nullptr;
    VidletFactory* m_activityLoader = nullptr;
    engine::EventListenerCustom* m_playHeadListener = nullptr;
    engine::EventListenerCustom* m_exitGameListener = nullptr;
    engine::EventListenerCustom* m_notificationBarListener = nullptr;
    engine::EventListenerCustom* m_resetStateListener = nullptr;
    engine::Sprite* bgPatch = nullptr;
    bool m_bPreviousScreenPending = false;
    // clipStartTimeout is armed: the clip of the current screen has not yet
    // shown a frame.
    bool m_bWatchingClipStart = false;

    // The numbers of the current step and of the one waiting for removal.
    int m_nCurrentPlayheadNumber = 0;
    int m_nCurrentFlowNumber = 0;
    int m_nPreviousPlayheadNumber = 0;
    int m_nPreviousFlowNumber = 0;

    AdDecisions m_ads;
    // The pause and restore across background periods; it reaches back into
    // the screens, the activities and the playhead held here.
    ExternalEventRestore m_restore{*this};
    friend class ExternalEventRestore;
};
