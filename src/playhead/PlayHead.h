#pragma once
// The scrubber bar that hangs from the top edge while an episode runs: a row
// of 27 thumbnails in a horizontal list, the red marker beside the current
// one, two scroll arrows, the pull-down arrow (pause, whole bar), the push-up
// arrow (resume, bar tucked away) and a home area.
//
// The bar never acts on an activity itself: every choice becomes an action
// (`PLAYHEAD_ACTION`) handed to the controller's `doActionPlayHead`. It plays
// its own click sounds. Touches reach it only through the controller's
// routing, except the thumbnails, which the list view hears by itself.
//
// One instance for the process: `getInstance()` creates it, the controller
// holds it as a child and releases it when it is destroyed.

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Layer.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"

#include <functional>

namespace engine {
class Event;
class ImageView;
class Sprite;
class Touch;
}  // namespace engine

class PlayHead : public engine::Layer {
public:
    // What the bar asks of the controller: 0-26 is a thumbnail index (jump to
    // playhead activity index + 1).
    enum PLAYHEAD_ACTION {
        PLAYHEAD_FIRST_THUMBNAIL = 0,
        PLAYHEAD_LAST_THUMBNAIL = 26,
        PLAYHEAD_RESUME = 31,
        PLAYHEAD_PAUSE = 32,
        PLAYHEAD_HIDDEN = 33,
        PLAYHEAD_HOME = 34,
    };

    // Where the bar stands (W x H the window, Bh the bar picture's height;
    // the bar hangs from its top-left corner).
    enum PlayHeadDisplayMode {
        // After construction, before the first slide: at the origin.
        PLAYHEAD_MODE_INITIAL = 0,
        // A slide is under way.
        PLAYHEAD_MODE_MOVING = 1,
        // The whole bar shows: top-left at (0, H).
        PLAYHEAD_MODE_FULL = 2,
        // Only the lowest 31 % shows, with the pull-down arrow: (0, H + 0.69 Bh).
        PLAYHEAD_MODE_COMPACT = 3,
        // Above the screen: (0, H + Bh).
        PLAYHEAD_MODE_HIDDEN = 4,
    };

    static constexpr int THUMBNAIL_COUNT = 27;
    static constexpr float SLIDE_SECONDS = 0.2f;
    static constexpr float HOME_TIMER_SECONDS = 1.0f;
    static constexpr float GLOW_FADE_SECONDS = 0.3f;
    static constexpr float GLOW_SECONDS = 3.0f;
    static constexpr float ARROW_SCROLL_SECONDS = 0.5f;
    // The up and down arrows answer this far (bar space) outside their pictures.
    static constexpr float ARROW_TOUCH_SLACK = 25.0f;

    static constexpr const char* BAR_FILE = "Int00_playhead_ipad.png";
    static constexpr const char* RIGHT_ARROW_FILE = "Int00_right_arrow_ipad.png";
    static constexpr const char* LEFT_ARROW_FILE = "Int00_left_arrow_ipad.png";
    static constexpr const char* DOWN_ARROW_FILE = "Int00_arrow_down_ipad.png";
    static constexpr const char* UP_ARROW_FILE = "Int00_arrow_up_ipad.png";
    static constexpr const char* UP_GLOW_FILE = "Int00_up_glow_ipad.png";
    static constexpr const char* MARKER_FILE = "Int00_redbar_ipad.png";
    static constexpr const char* CLICK_SOUND = "CLICK.wav";
    static constexpr const char* UP_SOUND = "Playhead_up.wav";
    static constexpr const char* DOWN_SOUND = "Playhead_down.wav";

    // Creates the bar on first use (construction, then `init(PLAYHEAD_MODE_INITIAL)`).
    // The caller that keeps it (the controller) owns the creation reference and
    // releases it. A missing picture still gives a bar, so callers need not
    // check.
    [[nodiscard]] static PlayHead* getInstance();
    // A bar that is not the singleton, autoreleased; null when `init` fails.
    [[nodiscard]] static PlayHead* create(PlayHeadDisplayMode mode);
    // True while the singleton exists, without creating it.
    [[nodiscard]] static bool hasInstance();
    // Detaches the singleton from its parent and drops the creation
    // reference, for owners that did not release it themselves (tests).
    static void destroyInstance();

    // Where actions go. Empty (the default): to the controller, when one
    // exists. Tests of the bar alone install a sink to see the actions
    // without a controller; pass an empty function to restore.
    static void setActionSink(std::function<void(int)> sink);

    // "Thumbnail" file of list index i (0-26): "Torvo_QMTZ_PlayheadThumbnail<i+1>.png".
    [[nodiscard]] static const char* thumbnailFile(int index);

    // Builds the bar; `mode` 2, 3 or 4 places it (3 then slides to compact).
    bool init(PlayHeadDisplayMode mode);
    bool init() override { return init(PLAYHEAD_MODE_INITIAL); }

    // --- slides (0.2 s; nothing in the moving mode or the target mode) -----
    void Show();
    void CompactMode();
    // Also tells the controller (PLAYHEAD_HIDDEN) as the slide starts.
    void HiddenMode();
    // Full mode at once, no slide, with the push-up arrow glowing.
    void ShowWtihUpArrowGlowing();
    // Marks the current thumbnail, slides to full and asks for a pause.
    void ActionPause();
    // Marker on the first thumbnail, compact mode.
    void Reset();

    // Marker beside thumbnail `index` and the list scrolled to it. A negative
    // index changes nothing; one above 26 names no thumbnail, changes nothing
    // and is logged (a restore can hand over up to 32).
    void setCurrentActivity(int index);

    // Per frame, from the controller: shows or hides the scroll arrows from
    // where the list stands.
    void update();
    // The scheduler's per-frame entry; the bar schedules no update itself.
    void update(float dt) override;

    // --- touches (routed by the controller) ---------------------------------
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- listeners of the list ----------------------------------------------
    void selectedItemEvent(engine::Ref* sender, engine::ListView::EventType type);
    void selectedItemEventScrollView(engine::Ref* sender, engine::ScrollView::EventType type);

    // --- timers and end-of-slide call-backs ---------------------------------
    // Every 1 s: goes home when the home area was tapped since the last tick.
    void updateTimer(float dt);
    void upArrowGlow();
    void arrowGlowHelper(float dt);
    void playHeadSetFullModeHelper();
    void playHeadSetCompactModeHelper();
    void playHeadSetHiddenModeHelper();
    void stopAllInternalAction();

    // --- state, for the controller and tests --------------------------------
    [[nodiscard]] PlayHeadDisplayMode getDisplayMode() const { return m_displayMode; }
    [[nodiscard]] int getCurrentIndex() const { return m_currentIndex; }
    [[nodiscard]] bool isGoHomePending() const { return m_bGoHome; }
    [[nodiscard]] const engine::Size& getWinSize() const { return m_winSize; }
    // The bar picture's size (Bw x Bh), in its own unscaled coordinates.
    [[nodiscard]] engine::Size getBarSize() const;
    // The home area in window coordinates; it follows the bar.
    [[nodiscard]] engine::Rect getHomeArea() const;
    // The children; any may be null when its picture is missing (the list and
    // marker never are).
    [[nodiscard]] engine::ListView* getListView() const { return m_listView; }
    [[nodiscard]] engine::Sprite* getBarSprite() const { return m_barSprite; }
    [[nodiscard]] engine::Sprite* getRightArrow() const { return m_rightArrow; }
    [[nodiscard]] engine::Sprite* getLeftArrow() const { return m_leftArrow; }
    [[nodiscard]] engine::Sprite* getDownArrow() const { return m_arrowDown; }
    [[nodiscard]] engine::Sprite* getUpArrow() const { return m_arrowUp; }
    [[nodiscard]] engine::Sprite* getUpGlow() const { return m_upGlow; }
    [[nodiscard]] engine::ImageView* getMarker() const { return m_marker; }

protected:
    PlayHead() = default;
    ~PlayHead() override;

private:
    void sendAction(int action) const;
    // Starts a 0.2-s slide of the bar to its top-left at `target`, ending in
    // `helper`.
    void slideBarTo(const engine::Vec2& target, void (PlayHead::*helper)());
    void hideGlow();
    void updateScrollArrows();
    void scrollListTo(float destinationX);
    [[nodiscard]] float innerX() const;
    [[nodiscard]] float markerWidth() const;

    engine::ListView* m_listView = nullptr;
    engine::Sprite* m_barSprite = nullptr;
    engine::Sprite* m_rightArrow = nullptr;
    engine::Sprite* m_leftArrow = nullptr;
    engine::Sprite* m_arrowDown = nullptr;
    engine::Sprite* m_arrowUp = nullptr;
    engine::Sprite* m_upGlow = nullptr;
    engine::ImageView* m_marker = nullptr;
    int m_currentIndex = 0;
    engine::Size m_winSize;
    bool m_bGoHome = false;

public:
    // Read by the controller (headset unplugged while compact).
    PlayHeadDisplayMode m_displayMode = PLAYHEAD_MODE_INITIAL;
};
