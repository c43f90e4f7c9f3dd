/*
 * Runs a listening panel that slides in from above the window, pulses, slides out and reports its
 * progress as texts to one call-back. `runAnim` starts a run, and the end of the slide-in starts a
 * countdown. A countdown or the host's voice event then asks for the slide-out by setting
 * `m_bSlideOutPending`, which `update` acts on in a later frame. In voice mode a heard voice first
 * brings a short burst of fixed bar heights. The slides are actions on the panel, or on the widget
 * when the panel picture is missing.
 */
#include "voice/VoiceAnimation.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Sprite.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/res/TextureCache.h"
#include "host/HostBridge.h"
#include "host/HostEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Red marks a run in voice mode, green the other kind; `runAnim` swaps the texture of the one
// panel sprite.
constexpr const char* PANEL_RED = "listener_back_red.png";
constexpr const char* PANEL_GREEN = "listener_back_green.png";
constexpr std::array<const char*, 5> LEVEL_BAR_PICTURES = {"listener_level15.png", "listener_level24.png",
                                                           "listener_level.png", "listener_level24.png",
                                                           "listener_level15.png"};
// All five columns share one picture; their heights differ only by vertical scale.
constexpr const char* COLUMN_PICTURE = "listener_level15.png";
constexpr const char* INNER_SHADOW_PICTURE = "listener_innershadow.png";
constexpr const char* GLOW_PICTURE = "listener_glow.png";

// Bar k stands at bar x times its factor: the golden-ratio steps of the art.
constexpr std::array<float, 5> BAR_X_FACTORS = {1.0f, 1.309f, 1.618f, 1.927f, 2.236f};

// 20 points from the side and 10 from the top at the 852 x 479 design size.
constexpr float SIDE_MARGIN = 0.0234741784f;
// The margins are shares of the window, so they grow with it: on a window 958 points high this one
// is 20 points.
constexpr float TOP_MARGIN = 0.0208768267f;

constexpr float SLIDE_IN_SECONDS = 0.25f;
constexpr float SLIDE_OUT_SECONDS = 0.5f;
constexpr float DEFAULT_SECONDS = 4.0f;
constexpr float MIC_TICK_SECONDS = 1.0f;
constexpr float BURST_TICK_SECONDS = 0.1f;
// Whole numbers this small are exact in a float, so the count can be compared for equality; six
// ticks of 0.1 seconds take about 0.6 seconds.
constexpr float BURST_TICKS = 6.0f;
// The tick on which the burst shows the bars at full height.
constexpr float BURST_FULL_HEIGHT_TICK = 5.0f;
constexpr std::array<float, 5> BURST_SCALES = {0.8f, 1.8f, 2.4f, 1.8f, 0.8f};
constexpr int BURST_OPACITY = 100;

// How the crest of the pulse wanders between two troughs.
constexpr float PEAK_SHIFT = 0.2f;
constexpr float PEAK_CEILING = 1.8f;
constexpr float PEAK_FLOOR = 1.2f;

// The middle bar leads the pulse: its scale and opacity are read each frame, and the other columns
// are derived from it.
constexpr std::size_t CENTRE = 2;

engine::Sprite* loadSprite(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    if (sprite == nullptr) {
        engine::log("VoiceAnimation::init: '%s' not found; that part of the panel is not drawn", picture);
    }
    return sprite;
}

// The host hands the flag of a speech event over as text.
std::string eventText(const engine::EventCustom* event) {
    // A null event gives an empty text, so the log lines need no check of their own.
    return event != nullptr ? event->getUserDataText() : std::string();
}

// Re-seeding from the director's clock keeps headless runs on the virtual
// clock repeatable while a device run varies from second to second.
long currentSeconds() {
    // Whole seconds only: a clock at 12.2 and one at 12.9 both give 12, hence the same seed.
    return static_cast<long>(std::floor(engine::Director::getInstance()->getClock().now()));
}

}  // namespace

VoiceAnimation* VoiceAnimation::create() {
    // The constructor runs `init` itself, so the caller needs no separate call.
    auto* widget = new VoiceAnimation();
    widget->autorelease();
    return widget;
}

VoiceAnimation::VoiceAnimation() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    // Fixed priority: the widget hears the host while it waits off screen,
    // so the listeners are not bound to the node and go in the destructor.
    m_ptrBeginOfSpeechListener =
        engine::EventListenerCustom::create(HostEvents::BEGIN_OF_SPEECH, [](engine::EventCustom* event) {
            engine::log("VoiceAnimation::isBeginOfSpeech: %s", eventText(event).c_str());
        });
    m_ptrEndOfSpeechListener =
        engine::EventListenerCustom::create(HostEvents::END_OF_SPEECH, [](engine::EventCustom* event) {
            engine::log("VoiceAnimation::isEndOfSpeech: %s", eventText(event).c_str());
        });
    // Of the three listeners only this one changes the widget's state; the others log. It captures
    // `this`, so it must be removed before the widget is gone.
    m_ptrVoiceDetectedListener = engine::EventListenerCustom::create(
        HostEvents::VOICE_DETECTED, [this](engine::EventCustom*) { onVoiceDetected(); });
    for (engine::EventListenerCustom* listener :
         {m_ptrBeginOfSpeechListener, m_ptrEndOfSpeechListener, m_ptrVoiceDetectedListener}) {
        // Held here too, so the destructor never reaches a listener that the
        // dispatcher already dropped.
        listener->retain();
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
    init();
}

VoiceAnimation::~VoiceAnimation() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    for (engine::EventListenerCustom* listener :
         {m_ptrBeginOfSpeechListener, m_ptrEndOfSpeechListener, m_ptrVoiceDetectedListener}) {
        // Removal comes before the release, so the pointer handed to the dispatcher is still
        // valid.
        dispatcher->removeEventListener(listener);
        listener->release();
    }
}

bool VoiceAnimation::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    m_ptrListenerBack = loadSprite(PANEL_RED);
    // The other pictures are all children of the panel, so without it none of them is loaded and
    // their pointers stay null.
    if (m_ptrListenerBack != nullptr) {
        for (std::size_t k = 0; k < m_ptrLevelBars.size(); ++k) {
            m_ptrLevelBars[k] = loadSprite(LEVEL_BAR_PICTURES[k]);
            m_ptrColumns[k] = loadSprite(COLUMN_PICTURE);
        }
        m_ptrInnerShadow = loadSprite(INNER_SHADOW_PICTURE);
        m_ptrGlow = loadSprite(GLOW_PICTURE);
    } else {
        engine::log("VoiceAnimation::init: no panel; runs keep their timing and reports but show nothing");
    }
    m_bVoiceMode = false;
    setAnchorPoints();
    drawSprites();
    // From here `update` runs every frame; it does nothing while the panel is not in place and no
    // slide-out is pending.
    scheduleUpdate();
    return true;
}

void VoiceAnimation::registerCallBack(CallBack callBack) {
    if (m_fnCallBack) {
        engine::log(
            "VoiceAnimation::registerCallBack: a call-back is already registered; this one is ignored");
        return;
    }
    m_fnCallBack = std::move(callBack);
}

void VoiceAnimation::runAnim(bool voiceMode, bool rightSide) {
    runAnim(voiceMode, rightSide, DEFAULT_SECONDS);
}

void VoiceAnimation::runAnim(bool voiceMode, bool rightSide, float seconds) {
    // Only stored here: the countdown starts in `setSlideInCompleted`, so the slide-in time is not
    // taken from these seconds.
    m_fSeconds = seconds;
    // Each run hears the child afresh: a detection of an earlier turn must
    // not answer for a silent one.
    m_bVoiceHeard = false;
    const char* picture = voiceMode ? PANEL_RED : PANEL_GREEN;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(picture);
    if (m_ptrListenerBack != nullptr && texture != nullptr) {
        m_ptrListenerBack->setTexture(texture);
    } else if (texture == nullptr) {
        engine::log("VoiceAnimation::runAnim: '%s' not found; the panel keeps its picture", picture);
    }
    m_bVoiceMode = voiceMode;
    // Holds the pulse still during the slide-in and lets `setSlideInCompleted` start the countdown
    // for this run.
    m_bSlidIn = false;
    if (m_ptrListenerBack != nullptr) {
        m_ptrListenerBack->setVisible(true);
    }

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float w = m_ptrListenerBack != nullptr ? m_ptrListenerBack->getContentSize().width : 0.0f;
    // This is the panel's left edge. On a window 852 wide, a panel 100 wide stands at 852 - 100 -
    // 20 = 732 on the right, or at 20 on the left.
    m_fPanelX = rightSide ? win.width - w - SIDE_MARGIN * win.width : SIDE_MARGIN * win.width;
    if (m_ptrListenerBack != nullptr) {
        m_ptrListenerBack->setPosition(m_fPanelX, panelTopY());
    }
    // The move comes first, so the call runs once the panel has arrived. On a window 479 high its
    // top edge stops at 479 - 10 = 469.
    runPanelSequence(
        panelMove(SLIDE_IN_SECONDS, win.height - TOP_MARGIN * win.height),
        engine::CallFunc::create(this, engine::callfunc_selector(&VoiceAnimation::setSlideInCompleted)));
}

void VoiceAnimation::onVoiceDetected() {
    // Only the first detection of a run counts; a repeat would ask for another burst and
    // slide-out.
    if (m_bVoiceHeard) {
        return;
    }
    m_bVoiceHeard = true;
    removeSpeakers(true);
}

void VoiceAnimation::stopAllInternalActions() {
    m_bVoiceMode = false;
    m_bVoiceHeard = false;
    m_bSlideOutPending = false;
    engine::Node* moving =
        m_ptrListenerBack != nullptr ? static_cast<engine::Node*>(m_ptrListenerBack) : this;
    // Drops an unfinished slide together with the call queued in its sequence, which would
    // otherwise report for a stopped run.
    moving->stopAllActions();
    if (m_ptrListenerBack != nullptr) {
        m_ptrListenerBack->unscheduleAllCallbacks();
    }
    // The countdowns run on the widget: left alive, they would end or answer
    // for the next run (or, without a microphone, report a stopped one as
    // heard, which may resume a clip its owner keeps paused).
    unschedule(engine::schedule_selector(&VoiceAnimation::updateSpeakerVisibilityTimer));
    unschedule(engine::schedule_selector(&VoiceAnimation::updateMicTimer));
    unschedule(engine::schedule_selector(&VoiceAnimation::updateSpeakerTimer));
    // A burst cut short leaves the count part-way, and the next burst would then end early.
    m_fBurstCountdown = BURST_TICKS;
    stopListening();
    // Comes last because it reports `HIDDEN`: the call-back may start a new run, and resetting
    // state after that would damage it.
    removeSpeakers(false);
}

void VoiceAnimation::removeSpeakers(bool slideOut) {
    // With true this only leaves a request for `update`, and nothing is reported yet. With false
    // the panel vanishes at once, without a slide.
    if (slideOut) {
        m_bSlideOutPending = true;
        // Stops the pulse, which would otherwise overwrite the burst's bar heights in the next
        // frame.
        m_bSlidIn = false;
        return;
    }
    if (m_ptrListenerBack != nullptr) {
        m_ptrListenerBack->setVisible(false);
    }
    report(HIDDEN);
}

void VoiceAnimation::update(float dt) { updateForPassive(dt); }

// --- runs ---------------------------------------------------------------------

void VoiceAnimation::setSlideInCompleted() {
    if (!m_bSlidIn) {
        if (!m_bVoiceMode) {
            // Both countdowns last `m_fSeconds`. `startTimer` fires once and asks for the
            // slide-out; `startMicTimer`, for voice mode without a microphone, counts seconds and
            // then reports a voice as heard.
            startTimer();
        } else if (isMicPresentJni()) {
            getVoiceDetectedJni("false");
            startTimer();
        } else {
            startMicTimer();
        }
    }
    // Set before the report: a call-back that starts another run clears this flag, and setting it
    // afterwards would undo that.
    m_bSlidIn = true;
    report(SLIDE_IN_DONE);
}

void VoiceAnimation::setSlideOutCompleted() {
    // After a burst this runs as the slide-out begins; otherwise it runs once the panel is gone.
    // Outside voice mode there is no answer to report.
    m_bSlidIn = false;
    if (m_bVoiceMode) {
        report(m_bVoiceHeard ? VOICE_DETECTED : VOICE_NOT_DETECTED);
    }
}

void VoiceAnimation::startTimer() {
    // A single delay, so fractions of a second work here, unlike in the tick count of
    // `startMicTimer`.
    scheduleOnce(engine::schedule_selector(&VoiceAnimation::updateSpeakerVisibilityTimer), m_fSeconds);
}

void VoiceAnimation::startMicTimer() {
    m_fMicCountdown = m_fSeconds;
    // The count ends only at exactly zero: 4 goes 3, 2, 1, 0, while 2.5 goes 1.5, 0.5, -0.5 and
    // passes it.
    if (m_fSeconds != std::floor(m_fSeconds) || m_fSeconds <= 0.0f) {
        engine::log(
            "VoiceAnimation::startMicTimer: %g seconds is not a whole positive number; the countdown "
            "never ends, so no report comes (give whole seconds)",
            static_cast<double>(m_fSeconds));
    }
    schedule(engine::schedule_selector(&VoiceAnimation::updateMicTimer), MIC_TICK_SECONDS);
}

void VoiceAnimation::updateSpeakerVisibilityTimer(float) {
    // `m_bVoiceHeard` is left as it is, because `setSlideOutCompleted` picks its report from it.
    stopListening();
    removeSpeakers(true);
    unschedule(engine::schedule_selector(&VoiceAnimation::updateSpeakerVisibilityTimer));
}

void VoiceAnimation::updateMicTimer(float) {
    m_fMicCountdown -= 1.0f;
    if (m_fMicCountdown != 0.0f) {
        return;
    }
    unschedule(engine::schedule_selector(&VoiceAnimation::updateMicTimer));
    // Without a microphone the child always counts as heard.
    if (m_fnCallBack) {
        removeSpeakers(true);
        report(VOICE_DETECTED);
    }
}

void VoiceAnimation::updateSpeakerTimer(float) {
    // The first tick takes the count from 6 to 5 and sets the burst heights; they stay until the
    // sixth reaches 0 and starts the slide-out.
    m_fBurstCountdown -= 1.0f;
    if (m_fBurstCountdown == BURST_FULL_HEIGHT_TICK) {
        setHeightOfListnerBars();
    }
    if (m_fBurstCountdown != 0.0f) {
        return;
    }
    // The report goes out as the panel starts to leave, not when it is gone.
    runPanelSequence(
        engine::CallFunc::create(this, engine::callfunc_selector(&VoiceAnimation::setSlideOutCompleted)),
        panelMove(SLIDE_OUT_SECONDS, panelTopY()));
    m_fBurstCountdown = BURST_TICKS;
    // Must be cleared with the timer: while it is set, `updateForPassive` schedules this tick
    // again in the next frame.
    m_bSlideOutPending = false;
    unschedule(engine::schedule_selector(&VoiceAnimation::updateSpeakerTimer));
}

// --- the frame ------------------------------------------------------------------

void VoiceAnimation::updateForPassive(float) {
    if (m_bSlidIn) {
        // The pulse counts frames: each frame moves it one step.
        const float scale = m_ptrColumns[CENTRE] != nullptr ? m_ptrColumns[CENTRE]->getScaleY() : 0.0f;
        const int opacity =
            m_ptrLevelBars[CENTRE] != nullptr ? m_ptrLevelBars[CENTRE]->getOpacity() : m_nMinOpacity;
        float nextScale = 0.0f;
        int opacityValue = 0;
        if (m_bGrowing) {
            nextScale = scale + m_fScaleStep;
            const int nextOpacity = opacity + m_nOpacityStep;
            if (nextScale >= m_fPeakScale) {
                // The step that reaches the crest is still shown, even a little above it: 1.15
                // plus 0.1 against a crest of 1.2 gives 1.25. Only the direction changes.
                m_bGrowing = false;
                if (m_bPeakRising) {
                    m_fPeakScale += PEAK_SHIFT;
                    if (m_fPeakScale > PEAK_CEILING) {
                        m_bPeakRising = false;
                    }
                } else {
                    m_fPeakScale -= PEAK_SHIFT;
                    if (m_fPeakScale < PEAK_FLOOR) {
                        m_bPeakRising = true;
                    }
                }
            }
            // Opacity has its own step and is held at its limit, so it may stand still while the
            // columns keep growing.
            opacityValue = std::min(nextOpacity, m_nMaxOpacity);
        } else {
            nextScale = scale - m_fScaleStep;
            const int nextOpacity = opacity - m_nOpacityStep;
            if (nextScale <= m_fMinScale) {
                m_bGrowing = true;
                // Both draws follow a re-seed with the same second, so within
                // one second the step and the next peak come from one number.
                engine::Random& random = engine::Random::shared();
                random.seed(currentSeconds());
                const long r = random.nextLong();
                // An even draw gives a step of 0.1 per frame and an opacity step of 10; an odd
                // positive draw gives 0.2 and 20.
                m_fScaleStep = 0.1f * static_cast<float>(r % 2) + 0.1f;
                m_nOpacityStep = static_cast<int>(m_fScaleStep * 100.0f);
                random.seed(currentSeconds());
                const long peakDraw = random.nextLong();
                // A draw of 13 leaves 5, so the crest is 1.7; draws that are not negative span 1.2
                // to 1.9.
                m_fPeakScale = 0.1f * static_cast<float>(peakDraw % 8) + 1.2f;
            }
            opacityValue = std::max(nextOpacity, m_nMinOpacity);
        }
        // Heights fall off evenly from the middle: a scale of 1.2 with an offset of 0.1 would give
        // 1.0, 1.1, 1.2, 1.1, 1.0.
        setColumnScales({nextScale - 2.0f * m_fColumnOffset, nextScale - m_fColumnOffset, nextScale,
                         nextScale - m_fColumnOffset, nextScale - 2.0f * m_fColumnOffset});
        setBarOpacity(opacityValue);
    }

    // Kept outside the pulse block, because `removeSpeakers` clears `m_bSlidIn` as it sets this
    // flag.
    if (m_bSlideOutPending) {
        if (m_bVoiceMode && m_bVoiceHeard) {
            // Asked again every frame until the burst ends; that only renews
            // the interval.
            schedule(engine::schedule_selector(&VoiceAnimation::updateSpeakerTimer), BURST_TICK_SECONDS);
        } else {
            runPanelSequence(panelMove(SLIDE_OUT_SECONDS, panelTopY()),
                             engine::CallFunc::create(
                                 this, engine::callfunc_selector(&VoiceAnimation::setSlideOutCompleted)));
            // Cleared at once, so that only one sequence is started; the burst branch keeps the
            // flag until its last tick.
            m_bSlideOutPending = false;
        }
    }
}

void VoiceAnimation::setHeightOfListnerBars() {
    setColumnScales(BURST_SCALES);
    setBarOpacity(BURST_OPACITY);
}

// --- layout ---------------------------------------------------------------------

void VoiceAnimation::setAnchorPoints() {
    setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    if (m_ptrListenerBack != nullptr) {
        m_ptrListenerBack->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    }
    for (std::size_t k = 0; k < m_ptrLevelBars.size(); ++k) {
        for (engine::Sprite* sprite : {m_ptrLevelBars[k], m_ptrColumns[k]}) {
            if (sprite != nullptr) {
                // Anchored at the foot, so that scaling makes a column grow upward and not in both
                // directions from its middle.
                sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            }
        }
    }
    for (engine::Sprite* sprite : {m_ptrInnerShadow, m_ptrGlow}) {
        if (sprite != nullptr) {
            sprite->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        }
    }
}

void VoiceAnimation::drawSprites() {
    if (m_ptrListenerBack == nullptr) {
        return;
    }
    addChild(m_ptrListenerBack);
    m_ptrListenerBack->setPosition(m_fPanelX, panelTopY());

    const engine::Size& size = m_ptrListenerBack->getContentSize();
    // Shares of the panel size keep the bars on the art. On a panel of 200 by 100, x is 59.5 and y
    // is 32, and the middle bar stands at 59.5 x 1.618, about 96.3.
    m_fBarX = 0.2975f * size.width;
    m_fBarY = size.height - 0.68f * size.height;
    for (std::size_t k = 0; k < m_ptrLevelBars.size(); ++k) {
        for (engine::Sprite* sprite : {m_ptrLevelBars[k], m_ptrColumns[k]}) {
            if (sprite != nullptr) {
                m_ptrListenerBack->addChild(sprite);
                sprite->setPosition(m_fBarX * BAR_X_FACTORS[k], m_fBarY);
            }
        }
    }
    // The columns start flat, and the pulse reads this zero back as its starting scale.
    setColumnScales({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    setBarOpacity(m_nMinOpacity);

    for (engine::Sprite* sprite : {m_ptrInnerShadow, m_ptrGlow}) {
        if (sprite != nullptr) {
            m_ptrListenerBack->addChild(sprite);
            sprite->setPosition(0.2864f * size.width, size.height - 0.3164f * size.height);
        }
    }
}

// --- helpers --------------------------------------------------------------------

void VoiceAnimation::runPanelSequence(engine::FiniteTimeAction* first, engine::FiniteTimeAction* second) {
    // The widget carries the actions when there is no panel, so delays and calls still happen.
    // `stopAllInternalActions` picks its target by the same rule; the two must stay in step.
    engine::Node* target =
        m_ptrListenerBack != nullptr ? static_cast<engine::Node*>(m_ptrListenerBack) : this;
    target->runAction(engine::Sequence::create({first, second}));
}

engine::FiniteTimeAction* VoiceAnimation::panelMove(float duration, float y) {
    if (m_ptrListenerBack == nullptr) {
        // A delay of the same length replaces the move, so the step after it comes at the same
        // moment as with a panel.
        return engine::DelayTime::create(duration);
    }
    return engine::MoveTo::create(duration, engine::Vec2(m_fPanelX, y));
}

float VoiceAnimation::panelTopY() const {
    // The anchor is the top edge, so one panel height above the window hides it fully: a panel 120
    // high over a window of 479 gets y = 599 and spans 479 to 599.
    const float h = m_ptrListenerBack != nullptr ? m_ptrListenerBack->getContentSize().height : 0.0f;
    return engine::Director::getInstance()->getWinSize().height + h;
}

void VoiceAnimation::setColumnScales(const std::array<float, 5>& scales) {
    // Heights belong to the columns and opacity to the level bars; neither helper touches the
    // other group.
    for (std::size_t k = 0; k < m_ptrColumns.size(); ++k) {
        if (m_ptrColumns[k] != nullptr) {
            m_ptrColumns[k]->setScaleY(scales[k]);
        }
    }
}

void VoiceAnimation::setBarOpacity(int opacity) {
    // Kept to the low 8 bits, as an opacity byte takes it.
    const auto value = static_cast<std::uint8_t>(static_cast<unsigned int>(opacity) & 0xFFu);
    // A value above 255 wraps instead of stopping there: 260 becomes 4, almost invisible. The
    // pulse's opacity limits must therefore stay within 0 to 255.
    for (engine::Sprite* bar : m_ptrLevelBars) {
        if (bar != nullptr) {
            bar->setOpacity(value);
        }
    }
}

void VoiceAnimation::report(const char* text) {
    // Callers make the report their last step, since the owner may start, stop or remove the
    // widget from inside it.
    if (!m_fnCallBack) {
        return;
    }
    // The owner may remove this widget from inside its call-back: the widget,
    // and the call-back that runs, then live on until the frame ends.
    retain();
    autorelease();
    m_fnCallBack(text);
}
