/*
 * Runs a bar of activity thumbnails that slides over the window's top edge, with a marker at the
 * current thumbnail. Init builds the bar, its list and its arrows, then connects the list's
 * callbacks and a repeating timer. The slides share m_displayMode, which reads moving until the
 * callback at a slide's end stores the mode reached; a slide asked for meanwhile is dropped.
 * Touches and list selections start slides or scroll the list, and many of them send an action
 * number. That number goes to the installed sink or, without one, to a controller that already
 * exists.
 */
#include "playhead/PlayHead.h"

#include "activity/AudioPlayer.h"
#include "controller/ActivityController.h"
#include "engine/action/CallFunc.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LinearLayoutParameter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

using engine::ImageView;
using engine::LinearLayoutParameter;
using engine::Margin;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Written only by getInstance and the destructor; an object made by create is not stored here.
PlayHead* s_instance = nullptr;

// A function-local static is built on first use, so a sink can be set while other files' static
// objects are still being constructed.
std::function<void(int)>& actionSink() {
    static std::function<void(int)> sink;
    return sink;
}

// The place in this array is the index used by the list, the marker and the action sent for a
// selection, so reordering it changes all three. Fewer names than THUMBNAIL_COUNT would still
// compile and leave null entries at the end.
constexpr std::array<const char*, PlayHead::THUMBNAIL_COUNT> THUMBNAIL_FILES = {
    "Torvo_QMTZ_PlayheadThumbnail1.png",  "Torvo_QMTZ_PlayheadThumbnail2.png",
    "Torvo_QMTZ_PlayheadThumbnail3.png",  "Torvo_QMTZ_PlayheadThumbnail4.png",
    "Torvo_QMTZ_PlayheadThumbnail5.png",  "Torvo_QMTZ_PlayheadThumbnail6.png",
    "Torvo_QMTZ_PlayheadThumbnail7.png",  "Torvo_QMTZ_PlayheadThumbnail8.png",
    "Torvo_QMTZ_PlayheadThumbnail9.png",  "Torvo_QMTZ_PlayheadThumbnail10.png",
    "Torvo_QMTZ_PlayheadThumbnail11.png", "Torvo_QMTZ_PlayheadThumbnail12.png",
    "Torvo_QMTZ_PlayheadThumbnail13.png", "Torvo_QMTZ_PlayheadThumbnail14.png",
    "Torvo_QMTZ_PlayheadThumbnail15.png", "Torvo_QMTZ_PlayheadThumbnail16.png",
    "Torvo_QMTZ_PlayheadThumbnail17.png", "Torvo_QMTZ_PlayheadThumbnail18.png",
    "Torvo_QMTZ_PlayheadThumbnail19.png", "Torvo_QMTZ_PlayheadThumbnail20.png",
    "Torvo_QMTZ_PlayheadThumbnail21.png", "Torvo_QMTZ_PlayheadThumbnail22.png",
    "Torvo_QMTZ_PlayheadThumbnail23.png", "Torvo_QMTZ_PlayheadThumbnail24.png",
    "Torvo_QMTZ_PlayheadThumbnail25.png", "Torvo_QMTZ_PlayheadThumbnail26.png",
    "Torvo_QMTZ_PlayheadThumbnail27.png",
};

// The bar's pictures are drawn for a screen this many pixels wide.
constexpr float LAYOUT_WIDTH = 1024.0f;
// Without its picture the bar is an empty sprite of the window's width and
// this share of its height, so that the thumbnails and arrows still have a
// place and the bar still slides.
constexpr float MISSING_BAR_HEIGHT_RATIO = 0.3f;

// Layout inside the bar, as shares of its picture's width and height.
constexpr float LIST_X = 0.065f;
constexpr float LIST_RIGHT = 0.924f;
// Top insets are measured downward from the bar's top edge; as y grows upward, they are subtracted
// from the bar's height.
constexpr float LIST_TOP_INSET = 0.1153846f;
constexpr float LIST_HEIGHT = 0.597902f;
constexpr float LEFT_ARROW_X = 0.01171875f;
constexpr float RIGHT_ARROW_INSET = 0.05859375f;
constexpr float SCROLL_ARROW_TOP_INSET = 0.251748f;
constexpr float UP_DOWN_ARROW_X = 0.8916015625f;
constexpr float UP_DOWN_ARROW_TOP_INSET = 0.783216f;
constexpr float GLOW_X = 0.872f;
constexpr float GLOW_TOP_INSET = 0.72f;
// Compact mode keeps the lowest 31 % of the bar on screen.
constexpr float COMPACT_SHARE_ABOVE = 0.69f;
constexpr float HOME_SIDE = 0.3217f;
constexpr float HOME_X = 0.05f;
constexpr float HOME_TOP_INSET = 0.7f;
// Thumbnails: the second one keeps a little more room from the first, and
// all sit a little below the list's top edge.
constexpr float SECOND_THUMBNAIL_EXTRA_MARGIN = 0.06f;
constexpr float THUMBNAIL_TOP_MARGIN = 0.12f;
// The marker stands a little closer to the first thumbnail than to the
// others (width / 1.1 to its left instead of the full width).
constexpr float FIRST_MARKER_DIVISOR = 1.1f;
constexpr float RIGHT_ARROW_END_SLACK = 2.0f;
constexpr float LEFT_ARROW_END_SLACK = -0.1f;

const Vec2 TOP_LEFT{0.0f, 1.0f};

// A null result is allowed: isShown, setShown and the loop in init that adds the children all step
// over it.
Sprite* createChildSprite(const char* file, const Vec2& topLeft, bool visible) {
    Sprite* sprite = Sprite::create(file);
    if (sprite == nullptr) {
        engine::log("PlayHead::init: '%s' not found; that part of the bar is left out", file);
        return nullptr;
    }
    sprite->setAnchorPoint(TOP_LEFT);
    sprite->setPosition(topLeft);
    sprite->setVisible(visible);
    return sprite;
}

bool isShown(const Sprite* sprite) { return sprite != nullptr && sprite->isVisible(); }

void setShown(Sprite* sprite, bool shown) {
    if (sprite != nullptr) {
        sprite->setVisible(shown);
    }
}

// The origin moves back by `by` and each side gains twice that, so a 40 x 20 box grown by 10
// becomes 60 x 40 around the same centre.
Rect grown(const Rect& rect, float by) {
    return Rect(rect.origin.x - by, rect.origin.y - by, rect.size.width + 2.0f * by,
                rect.size.height + 2.0f * by);
}

}  // namespace

// --- the singleton -----------------------------------------------------------

PlayHead* PlayHead::getInstance() {
    if (s_instance == nullptr) {
        auto* playHead = new PlayHead();
        // Stored before init runs, so a getInstance call made during init finds this object and
        // does not build a second one. There is no autorelease as in create: the reference from
        // new is kept until destroyInstance.
        s_instance = playHead;
        if (!playHead->init(PLAYHEAD_MODE_INITIAL)) {
            s_instance = nullptr;
            playHead->release();
            return nullptr;
        }
    }
    return s_instance;
}

PlayHead* PlayHead::create(PlayHeadDisplayMode mode) {
    auto* playHead = new PlayHead();
    if (!playHead->init(mode)) {
        playHead->release();
        return nullptr;
    }
    playHead->autorelease();
    return playHead;
}

bool PlayHead::hasInstance() { return s_instance != nullptr; }

void PlayHead::destroyInstance() {
    PlayHead* playHead = s_instance;
    if (playHead == nullptr) {
        return;
    }
    // Keep it alive through the detach, so that the last release is ours.
    playHead->retain();
    playHead->removeFromParent();
    playHead->release();
    // The first release undoes the retain above, and this one gives up the reference kept since
    // getInstance. The destructor clears s_instance once no reference is left.
    playHead->release();
}

// An empty function takes the sink out again, and actions then go to the controller.
void PlayHead::setActionSink(std::function<void(int)> sink) { actionSink() = std::move(sink); }

const char* PlayHead::thumbnailFile(int index) {
    if (index < 0 || index >= THUMBNAIL_COUNT) {
        return nullptr;
    }
    return THUMBNAIL_FILES[static_cast<std::size_t>(index)];
}

PlayHead::~PlayHead() {
    // An object from create can die while the singleton lives on, so only the singleton itself may
    // clear the pointer.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

// --- set-up ------------------------------------------------------------------

bool PlayHead::init(PlayHeadDisplayMode mode) {
    if (!Layer::init()) {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    const Size frame = director->getFrameSize();
    // The pictures are drawn for a 1024-wide screen; the controller sets the
    // app's own factor once the bar is built. (The director never holds a
    // window without an area.)
    director->setDesignResolutionSize(frame.width, frame.height, engine::ResolutionPolicy::NO_BORDER);
    // A frame 2048 wide gives a factor of 0.5, and one 512 wide gives 2.
    director->setContentScaleFactor(LAYOUT_WIDTH / frame.width);
    // Read after the resolution change and kept, as the slide targets are computed from this copy.
    m_winSize = director->getWinSize();
    // The layer took the window's size before the resolution changed.
    setContentSize(m_winSize);
    const float w = m_winSize.width;
    const float h = m_winSize.height;

    m_barSprite = Sprite::create(BAR_FILE);
    if (m_barSprite == nullptr) {
        engine::log("PlayHead::init: '%s' not found; the bar is laid out empty, %g x %g", BAR_FILE, w,
                    h * MISSING_BAR_HEIGHT_RATIO);
        m_barSprite = Sprite::create();
        m_barSprite->setContentSize(Size(w, h * MISSING_BAR_HEIGHT_RATIO));
    }
    m_barSprite->setAnchorPoint(TOP_LEFT);
    const Size bar = m_barSprite->getContentSize();
    const float bw = bar.width;
    const float bh = bar.height;
    // With the top left corner as anchor, y = h puts the whole bar just inside the window's top,
    // while h + bh puts its lower edge on the window's top and so the bar out of sight. Other
    // modes set no position here.
    if (mode == PLAYHEAD_MODE_FULL) {
        m_barSprite->setPosition(0.0f, h);
    } else if (mode == PLAYHEAD_MODE_COMPACT || mode == PLAYHEAD_MODE_HIDDEN) {
        m_barSprite->setPosition(0.0f, h + bh);
    }
    // Only the width is stretched to the window, and the guard avoids a division by zero. Children
    // are placed in the bar's own space, so the shares below are taken of bw and bh and not of the
    // window.
    if (bw > 0.0f) {
        m_barSprite->setScaleX(w / bw);
    }

    m_listView = engine::ListView::create();
    m_listView->setAnchorPoint(TOP_LEFT);
    m_listView->setDirection(engine::ScrollView::Direction::HORIZONTAL);
    m_listView->setPosition(LIST_X * bw, bh - LIST_TOP_INSET * bh);
    m_listView->setTouchEnabled(true);
    m_listView->setBounceEnabled(true);
    // The width is the distance between two edges: on a bar 1000 wide the list runs from 65 to 924
    // and is 859 wide.
    m_listView->setContentSize(Size(LIST_RIGHT * bw - LIST_X * bw, LIST_HEIGHT * bh));

    m_marker = ImageView::create(MARKER_FILE);
    // A missing picture shows here as a null renderer and not as a null widget, so the marker can
    // be used either way.
    if (m_marker->getVirtualRenderer() == nullptr) {
        engine::log("PlayHead::init: '%s' not found; the marker is empty", MARKER_FILE);
    }
    m_marker->setAnchorPoint(TOP_LEFT);
    const float halfMarker = markerWidth() / 2.0f;
    m_marker->setLayoutParameter(LinearLayoutParameter(Margin(halfMarker, 0.0f, 0.0f, 0.0f)));
    m_marker->setPositionY(m_listView->getPositionY());

    m_listView->setItemsMargin(halfMarker);
    m_listView->setGravity(engine::ListView::Gravity::CENTER_HORIZONTAL);
    const float topMargin = THUMBNAIL_TOP_MARGIN * m_listView->getContentSize().height;
    for (int i = 0; i < THUMBNAIL_COUNT; ++i) {
        ImageView* thumbnail = ImageView::create(thumbnailFile(i));
        float left = halfMarker;
        if (i == 1) {
            left += SECOND_THUMBNAIL_EXTRA_MARGIN * thumbnail->getContentSize().width;
        }
        thumbnail->setLayoutParameter(LinearLayoutParameter(Margin(left, topMargin, 0.0f, 0.0f)));
        thumbnail->setName("");
        thumbnail->setTouchEnabled(true);
        m_listView->pushBackCustomItem(thumbnail);
    }
    // Laid out at once because setCurrentActivity, at the end of init, reads the thumbnails'
    // positions.
    m_listView->doLayout();
    m_currentIndex = 0;

    // The starting visibility fits a list at its left end: there is nothing to scroll back to, so
    // only the right arrow shows. The down and up arrows share one spot, and the mode changes keep
    // at most one of them visible.
    m_leftArrow =
        createChildSprite(LEFT_ARROW_FILE, Vec2(LEFT_ARROW_X * bw, bh - SCROLL_ARROW_TOP_INSET * bh), false);
    m_rightArrow = createChildSprite(
        RIGHT_ARROW_FILE, Vec2(bw - RIGHT_ARROW_INSET * bw, bh - SCROLL_ARROW_TOP_INSET * bh), true);
    m_arrowDown = createChildSprite(DOWN_ARROW_FILE,
                                    Vec2(UP_DOWN_ARROW_X * bw, bh - UP_DOWN_ARROW_TOP_INSET * bh), false);
    m_arrowUp =
        createChildSprite(UP_ARROW_FILE, Vec2(UP_DOWN_ARROW_X * bw, bh - UP_DOWN_ARROW_TOP_INSET * bh), true);
    m_upGlow = createChildSprite(UP_GLOW_FILE, Vec2(GLOW_X * bw, bh - GLOW_TOP_INSET * bh), false);

    // Both callbacks hold a plain `this` without retaining it; the list hangs below this layer
    // through the bar.
    m_listView->addEventListener(
        [this](engine::Ref* sender, engine::ListView::EventType type) { selectedItemEvent(sender, type); });
    m_listView->addScrollEventListener([this](engine::Ref* sender, engine::ScrollView::EventType type) {
        selectedItemEventScrollView(sender, type);
    });

    // The bar was placed just above the window, so this slide brings its lower part into view.
    if (mode == PLAYHEAD_MODE_COMPACT) {
        CompactMode();
    }

    addChild(m_barSprite);
    m_barSprite->addChild(m_listView);
    // After the thumbnails, so that it is drawn over them and scrolls with them.
    m_listView->addChild(m_marker);
    for (Sprite* child : {m_leftArrow, m_rightArrow, m_arrowDown, m_arrowUp, m_upGlow}) {
        if (child != nullptr) {
            m_barSprite->addChild(child);
        }
    }

    // Needs the list laid out and the marker made, since it places the one by the other.
    setCurrentActivity(m_currentIndex);
    m_bGoHome = false;
    schedule(engine::schedule_selector(&PlayHead::updateTimer), HOME_TIMER_SECONDS);
    return true;
}

// --- slides ------------------------------------------------------------------

void PlayHead::Show() {
    // A request made during a slide is dropped and not queued; the slide under way decides the
    // mode.
    if (m_displayMode == PLAYHEAD_MODE_MOVING || m_displayMode == PLAYHEAD_MODE_FULL) {
        return;
    }
    // Set before slideBarTo, which calls the helper at once when there is no bar; set afterwards,
    // it would overwrite the final mode with moving.
    m_displayMode = PLAYHEAD_MODE_MOVING;
    hideGlow();
    setShown(m_arrowUp, true);
    setShown(m_arrowDown, false);
    slideBarTo(Vec2(0.0f, m_winSize.height), &PlayHead::playHeadSetFullModeHelper);
}

void PlayHead::CompactMode() {
    if (m_displayMode == PLAYHEAD_MODE_MOVING || m_displayMode == PLAYHEAD_MODE_COMPACT) {
        return;
    }
    m_displayMode = PLAYHEAD_MODE_MOVING;
    hideGlow();
    setShown(m_arrowUp, false);
    setShown(m_arrowDown, true);
    // In a window 768 high, a bar 200 high goes to y = 768 + 138 = 906. Its lower edge is then at
    // 706, which leaves 62 units in view.
    slideBarTo(Vec2(0.0f, m_winSize.height + COMPACT_SHARE_ABOVE * getBarSize().height),
               &PlayHead::playHeadSetCompactModeHelper);
}

void PlayHead::HiddenMode() {
    if (m_displayMode == PLAYHEAD_MODE_MOVING || m_displayMode == PLAYHEAD_MODE_HIDDEN) {
        return;
    }
    m_displayMode = PLAYHEAD_MODE_MOVING;
    hideGlow();
    setShown(m_arrowUp, false);
    setShown(m_arrowDown, false);
    // One full bar height above the window's top, so the lower edge just reaches that top and
    // nothing stays in view.
    slideBarTo(Vec2(0.0f, m_winSize.height + getBarSize().height), &PlayHead::playHeadSetHiddenModeHelper);
    // The controller hears of it as the slide starts, not when it ends.
    sendAction(PLAYHEAD_HIDDEN);
}

void PlayHead::ShowWtihUpArrowGlowing() {
    setCurrentActivity(m_currentIndex);
    if (m_barSprite != nullptr) {
        // A slide still under way would carry the bar off again and end in
        // another mode.
        m_barSprite->stopAllActions();
        m_barSprite->setPosition(0.0f, m_winSize.height);
    }
    // This has to come before upArrowGlow, which returns at once in any other mode. It also
    // replaces a moving mode, whose closing callback went away with the stopped slide.
    m_displayMode = PLAYHEAD_MODE_FULL;
    hideGlow();
    setShown(m_arrowUp, true);
    setShown(m_arrowDown, false);
    upArrowGlow();
}

void PlayHead::ActionPause() {
    setCurrentActivity(m_currentIndex);
    // Show may do nothing, when the bar is full or moving, yet the pause is sent all the same.
    Show();
    sendAction(PLAYHEAD_PAUSE);
}

void PlayHead::Reset() {
    // The marker returns to the first thumbnail even when CompactMode drops its request because a
    // slide is running.
    setCurrentActivity(0);
    CompactMode();
}

void PlayHead::playHeadSetFullModeHelper() { m_displayMode = PLAYHEAD_MODE_FULL; }

void PlayHead::playHeadSetCompactModeHelper() { m_displayMode = PLAYHEAD_MODE_COMPACT; }

void PlayHead::playHeadSetHiddenModeHelper() {
    m_displayMode = PLAYHEAD_MODE_HIDDEN;
    // This runs as the last step of the slide's own sequence, so stopping the bar's actions cuts
    // nothing off the move. The glow needs no stop here, as HiddenMode hid it before the slide.
    stopAllInternalAction();
}

void PlayHead::stopAllInternalAction() {
    if (m_barSprite == nullptr) {
        return;
    }
    m_barSprite->stopAllActions();
    if (m_arrowDown != nullptr) {
        m_arrowDown->stopAllActions();
    }
    if (m_arrowUp != nullptr) {
        m_arrowUp->stopAllActions();
    }
}

// The helper is tied to the move as the second step of one sequence, so the mode changes only
// after the bar has arrived. Stopping the bar's actions halfway drops the helper too; whoever does
// that must set m_displayMode, as ShowWtihUpArrowGlowing does.
void PlayHead::slideBarTo(const Vec2& target, void (PlayHead::*helper)()) {
    if (m_barSprite == nullptr) {
        (this->*helper)();
        return;
    }
    m_barSprite->runAction(engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(SLIDE_SECONDS, target),
        engine::CallFunc::create(this, engine::callfunc_selector(helper))));
}

// --- the glow ----------------------------------------------------------------

void PlayHead::upArrowGlow() {
    if (m_displayMode != PLAYHEAD_MODE_FULL || m_upGlow == nullptr) {
        return;
    }
    m_upGlow->setVisible(true);
    m_upGlow->stopAllActions();
    // One pulse takes twice GLOW_FADE_SECONDS, and the repetition has no end of its own;
    // arrowGlowHelper or hideGlow stops it.
    m_upGlow->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
        engine::FadeIn::create(GLOW_FADE_SECONDS), engine::FadeOut::create(GLOW_FADE_SECONDS))));
    // A fresh 3 s, even when an earlier glow's timer is still pending.
    unschedule(engine::schedule_selector(&PlayHead::arrowGlowHelper));
    schedule(engine::schedule_selector(&PlayHead::arrowGlowHelper), GLOW_SECONDS);
}

void PlayHead::arrowGlowHelper(float /*dt*/) {
    // Only the pulsing ends here. The sprite stays visible at the opacity it had reached, until
    // hideGlow takes it away.
    if (m_upGlow != nullptr) {
        m_upGlow->stopAllActions();
    }
    // A scheduled method keeps being called, so it takes itself off the schedule to fire once per
    // glow.
    unschedule(engine::schedule_selector(&PlayHead::arrowGlowHelper));
}

// Each slide starts with this. The pending timer is dropped together with the picture, so it
// cannot fire after the glow it belonged to is gone.
void PlayHead::hideGlow() {
    unschedule(engine::schedule_selector(&PlayHead::arrowGlowHelper));
    if (m_upGlow != nullptr) {
        m_upGlow->setVisible(false);
        m_upGlow->stopAllActions();
    }
}

// --- the marker and the list -------------------------------------------------

void PlayHead::setCurrentActivity(int index) {
    // A negative index is ignored without a log line, while one past the end is logged.
    if (index < 0) {
        return;
    }
    if (index >= THUMBNAIL_COUNT) {
        engine::log(
            "PlayHead::setCurrentActivity: index %d names no thumbnail (0-%d); the marker stays on %d", index,
            THUMBNAIL_COUNT - 1, m_currentIndex);
        return;
    }
    m_currentIndex = index;
    engine::Widget* thumbnail = m_listView->getItem(index);
    if (thumbnail == nullptr) {
        return;
    }
    // Thumbnails are centred on their position.
    const float left = thumbnail->getPositionX() - thumbnail->getContentSize().width / 2.0f;
    const float width = markerWidth();
    if (index == 0) {
        // A marker 44 wide stands 44 / 1.1 = 40 units left of the thumbnail's left edge. The list
        // jumps to its very start, so the room before the first thumbnail is in view too.
        m_marker->setPositionX(left - width / FIRST_MARKER_DIVISOR);
        m_listView->jumpToLeft();
        return;
    }
    // A thumbnail 120 wide centred at x = 300 has its left edge at 240, and a marker 40 wide then
    // goes to x = 200. With content 4000 wide, the jump below is to 200 / 4000 * 100 = 5 percent.
    const float markerX = left - width;
    m_marker->setPositionX(markerX);
    const float innerWidth = m_listView->getInnerContainerSize().width;
    // Content without a width would make the percentage a division by zero.
    if (innerWidth > 0.0f) {
        m_listView->jumpToPercentHorizontal(markerX / innerWidth * 100.0f);
    } else {
        m_listView->jumpToLeft();
    }
}

void PlayHead::update() { updateScrollArrows(); }

void PlayHead::update(float /*dt*/) { update(); }

void PlayHead::updateScrollArrows() {
    // The inner position is 0 at the left end and falls as the list scrolls on. With a list 800
    // wide and content 3000 wide the right end is at -2200: the right arrow goes once x is below
    // -2198, and the left one shows once x is below -0.1. The slack lets the right arrow go
    // slightly before the exact end.
    const float x = innerX();
    const float listWidth = m_listView->getContentSize().width;
    const float innerWidth = m_listView->getInnerContainerSize().width;
    setShown(m_rightArrow, !(x < listWidth - innerWidth + RIGHT_ARROW_END_SLACK));
    setShown(m_leftArrow, x < LEFT_ARROW_END_SLACK);
}

void PlayHead::selectedItemEventScrollView(engine::Ref* /*sender*/, engine::ScrollView::EventType type) {
    switch (type) {
        // The two end events set both arrows outright, without reading the position; only the
        // scrolling event computes them.
        case engine::ScrollView::EventType::SCROLL_TO_LEFT:
            setShown(m_leftArrow, false);
            setShown(m_rightArrow, true);
            break;
        case engine::ScrollView::EventType::SCROLL_TO_RIGHT:
            setShown(m_rightArrow, false);
            setShown(m_leftArrow, true);
            break;
        case engine::ScrollView::EventType::SCROLLING:
            updateScrollArrows();
            break;
        default:
            break;
    }
}

void PlayHead::selectedItemEvent(engine::Ref* /*sender*/, engine::ListView::EventType type) {
    // Acting on the end of a selection alone gives one click, one slide and one action for each
    // selected thumbnail.
    if (type != engine::ListView::EventType::ON_SELECTED_ITEM_END) {
        return;
    }
    // Selections that arrive in any other mode, such as during a slide, are dropped before the
    // sound and the marker change.
    if (m_displayMode != PLAYHEAD_MODE_FULL && m_displayMode != PLAYHEAD_MODE_COMPACT &&
        m_displayMode != PLAYHEAD_MODE_HIDDEN) {
        return;
    }
    const int selected = m_listView->getCurSelectedIndex();
    if (selected < 0 || selected >= THUMBNAIL_COUNT) {
        engine::log("PlayHead::selectedItemEvent: selected index %d names no thumbnail; ignored", selected);
        return;
    }
    AudioPlayer::playSound(CLICK_SOUND, false);
    m_currentIndex = selected;
    setCurrentActivity(m_currentIndex);
    CompactMode();
    // The index itself is the action number, so codes such as PLAYHEAD_PAUSE must stay outside 0
    // to THUMBNAIL_COUNT - 1. It is sent even when the bar was compact already and CompactMode did
    // nothing.
    sendAction(m_currentIndex);
}

void PlayHead::scrollListTo(float destinationX) {
    m_listView->startAutoScrollToDestination(Vec2(destinationX, m_listView->getPositionY()),
                                             ARROW_SCROLL_SECONDS, true);
}

float PlayHead::innerX() const { return m_listView->getInnerContainerPosition().x; }

float PlayHead::markerWidth() const { return m_marker != nullptr ? m_marker->getContentSize().width : 0.0f; }

// --- touches -----------------------------------------------------------------

bool PlayHead::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || m_barSprite == nullptr) {
        return true;
    }
    // The arrows are children of the bar, so they are tested in the bar's own space; the home area
    // further down uses the touch's location instead. The first hit wins, and every path answers
    // true, a touch that hits nothing included.
    const Vec2 p = m_barSprite->convertTouchToNodeSpace(touch);
    const float listWidth = m_listView->getContentSize().width;

    if (isShown(m_leftArrow) && m_leftArrow->getBoundingBox().containsPoint(p)) {
        AudioPlayer::playSound(CLICK_SOUND, false);
        // Scrolls back by one list width plus a marker width and stops at 0, the left end. With a
        // list 800 wide and a marker 40 wide, -2000 goes to -1160, while -500 would give 340 and
        // so goes to 0.
        const float d = innerX() + listWidth + markerWidth();
        scrollListTo(d < 0.0f ? d : 0.0f);
        return true;
    }
    if (isShown(m_rightArrow) && m_rightArrow->getBoundingBox().containsPoint(p)) {
        AudioPlayer::playSound(CLICK_SOUND, false);
        const float innerWidth = m_listView->getInnerContainerSize().width;
        // The same step forward, held at the right end: with content 3000 wide, 0 goes to -840,
        // and -1680 would give -2520 but stops at -2200.
        scrollListTo(std::max(listWidth - innerWidth, innerX() - listWidth - markerWidth()));
        return true;
    }
    if (m_displayMode == PLAYHEAD_MODE_FULL && isShown(m_arrowUp) &&
        grown(m_arrowUp->getBoundingBox(), ARROW_TOUCH_SLACK).containsPoint(p)) {
        AudioPlayer::playSound(UP_SOUND, false);
        // CompactMode switches the mode to moving at once, so another touch on the arrow during
        // the slide fails the mode test and sends no second resume.
        CompactMode();
        sendAction(PLAYHEAD_RESUME);
        return true;
    }
    if (m_displayMode == PLAYHEAD_MODE_COMPACT && isShown(m_arrowDown) &&
        grown(m_arrowDown->getBoundingBox(), ARROW_TOUCH_SLACK).containsPoint(p)) {
        AudioPlayer::playSound(DOWN_SOUND, false);
        // Puts the marker and the list back at the current activity before the bar opens, in case
        // the list was scrolled away.
        setCurrentActivity(m_currentIndex);
        Show();
        sendAction(PLAYHEAD_PAUSE);
        return true;
    }
    if ((m_displayMode == PLAYHEAD_MODE_FULL || m_displayMode == PLAYHEAD_MODE_COMPACT) &&
        getHomeArea().containsPoint(touch->getLocation())) {
        AudioPlayer::playSound(CLICK_SOUND, false);
        // The touch is only noted here; updateTimer hides the bar and sends the action on its next
        // tick. Several taps before that tick therefore give one home action.
        m_bGoHome = true;
    }
    return true;
}

void PlayHead::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void PlayHead::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch != nullptr) {
        engine::log("PlayHead::onTouchEnded: at (%g, %g)", touch->getLocation().x, touch->getLocation().y);
    }
}

// --- the home area and its timer ---------------------------------------------

Size PlayHead::getBarSize() const { return m_barSprite != nullptr ? m_barSprite->getContentSize() : Size(); }

// A square that moves with the bar, its side taken from the bar's height. For a bar 1000 x 200 at
// y = 768 the side is 64.34, the left edge 50 and the lower edge 768 - 140 - 64.34 = 563.66. With
// the bar compact at y = 906 it spans 701.66 to 766, still inside a window 768 high.
Rect PlayHead::getHomeArea() const {
    const Size bar = getBarSize();
    const float side = HOME_SIDE * bar.height;
    const float barY = m_barSprite != nullptr ? m_barSprite->getPositionY() : 0.0f;
    return Rect(HOME_X * bar.width, barY - HOME_TOP_INSET * bar.height - side, side, side);
}

void PlayHead::updateTimer(float /*dt*/) {
    if (!m_bGoHome) {
        return;
    }
    // Cleared before the calls below, so one noted tap is handled on one tick only.
    m_bGoHome = false;
    // HiddenMode sends PLAYHEAD_HIDDEN itself, so the receiver normally gets that first and
    // PLAYHEAD_HOME second. If a slide is running or the bar is hidden already, only PLAYHEAD_HOME
    // is sent.
    HiddenMode();
    sendAction(PLAYHEAD_HOME);
}

void PlayHead::sendAction(int action) const {
    // An installed sink takes the action alone; the controller is then not asked at all.
    if (const auto& sink = actionSink()) {
        sink(action);
        return;
    }
    // Only a controller that already exists: asking for one here would build
    // a whole controller from inside a bar that nobody runs.
    ActivityController* controller =
        ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    if (controller == nullptr) {
        engine::log("PlayHead::sendAction: there is no controller; action %d goes nowhere", action);
        return;
    }
    controller->doActionPlayHead(action);
}
