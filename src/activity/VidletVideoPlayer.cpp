#include "activity/VidletVideoPlayer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "host/HostHelperBridge.h"

#include <cmath>

namespace {

// The position value a seek leaves behind: the target rounded to whole
// seconds. Guards the cast against targets no clip has.
int roundedSeconds(float seconds) {
    // Written as a negated test so that NaN, which fails every ordered comparison, gives 0 as
    // well.
    if (!(seconds >= 0.0f)) {
        return 0;
    }
    // 2.0e9 lies below int's usual maximum of 2147483647 and a float holds it exactly, so what
    // reaches the cast fits.
    if (seconds >= 2.0e9f) {
        return 2000000000;
    }
    // Adding a half before the cast cuts the fraction rounds to the nearest second: 12.4 gives 12
    // and 12.5 gives 13.
    return static_cast<int>(seconds + 0.5f);
}

}  // namespace

VidletVideoPlayer::VidletVideoPlayer(float width) {
    Node::init();
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    m_visibleRect = engine::Rect(origin.x, origin.y, visible.width, visible.height);
    // The visible area need not begin at (0, 0), so its origin is added. An area of 800 by 480 at
    // (0, 40) has its middle at (400, 280).
    const engine::Vec2 middle(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);

    engine::VideoPlayer::setScreenSize(width);

    m_pVideoWidget = engine::VideoPlayer::create();
    m_pVideoWidget->setPosition(middle);
    m_pVideoWidget->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_pVideoWidget->setContentSize(visible);
    m_pVideoWidget->setVideoRect(width);
    m_pVideoWidget->setFullScreenEnabled(true, width);
    addChild(m_pVideoWidget);
    // The lambda holds a bare `this`, which keeps nothing alive. Both releaseVideo and the
    // destructor therefore replace it with an empty listener.
    m_pVideoWidget->addEventListener(
        [this](engine::VideoPlayer* sender, engine::VideoPlayer::EventType event) {
            videoEventCallback(sender, event);
        });
}

VidletVideoPlayer::~VidletVideoPlayer() {
    // The child list drops the widget; a widget that someone else still holds
    // must not call back into a wrapper that is gone.
    if (m_pVideoWidget != nullptr) {
        m_pVideoWidget->addEventListener({});
    }
}

void VidletVideoPlayer::setVisible(bool visible) {
    if (m_pVideoWidget != nullptr) {
        m_pVideoWidget->setVisible(visible);
    }
}

void VidletVideoPlayer::pause() {
    if (m_pVideoWidget != nullptr) {
        m_pVideoWidget->pauseVideo();
    }
}

void VidletVideoPlayer::resume() {
    if (m_pVideoWidget != nullptr) {
        m_pVideoWidget->resumeVideo();
    }
}

void VidletVideoPlayer::loadVideo(const std::string& fileName) {
    if (m_pVideoWidget == nullptr) {
        engine::log("VidletVideoPlayer::loadVideo: '%s' not loaded, the video was released",
                    fileName.c_str());
        return;
    }
    m_nUnplayedEndMs = 0;
    m_pVideoWidget->setFileName(getExternalStorageDirectoryJNI() + "/" + fileName);
    m_pVideoWidget->setCurrentPositionToValue(0);
    // The host settles its position bookkeeping on the first query.
    (void)m_pVideoWidget->getCurrentPosition();
}

void VidletVideoPlayer::play(const std::string& /*fileName*/) {
    m_nUnplayedEndMs = 0;
    if (m_pVideoWidget != nullptr) {
        m_pVideoWidget->play();
    }
}

void VidletVideoPlayer::stop() {
    if (m_pVideoWidget != nullptr) {
        m_pVideoWidget->stop();
    }
}

void VidletVideoPlayer::seekTo(float seconds) {
    if (m_pVideoWidget == nullptr) {
        return;
    }
    m_bSeekCompleted = false;
    m_nUnplayedEndMs = 0;
    m_pVideoWidget->seekTo(seconds);
    m_pVideoWidget->setCurrentPositionToValue(roundedSeconds(seconds));
    (void)m_pVideoWidget->getCurrentPosition();
}

int VidletVideoPlayer::getCurrentPositin() const {
    if (m_nUnplayedEndMs > 0) {
        return m_nUnplayedEndMs;
    }
    return m_pVideoWidget != nullptr ? m_pVideoWidget->getCurrentPosition() : 0;
}

void VidletVideoPlayer::finishUnplayed(int endMs) {
    // The host has nothing to say about a clip it never showed (a missing
    // widget even answers -1), so the wrapper holds the end itself.
    m_nUnplayedEndMs = endMs > 0 ? endMs : 1;
    m_playerState = VIDEO_COMPLETED;
}

void VidletVideoPlayer::setCurrentPositionToValue(int value) {
    m_nUnplayedEndMs = 0;
    if (m_pVideoWidget != nullptr) {
        m_pVideoWidget->setCurrentPositionToValue(value);
    }
}

void VidletVideoPlayer::setVideoRect(int width) {
    if (m_pVideoWidget != nullptr) {
        m_pVideoWidget->setVideoRect(static_cast<float>(width));
    }
}

void VidletVideoPlayer::releaseVideo() {
    if (m_pVideoWidget == nullptr) {
        return;
    }
    engine::VideoPlayer* widget = m_pVideoWidget;
    // The field is cleared first, so that calls made during the removal already find no widget.
    // The listener goes before the child does, which keeps events raised by the removal out of the
    // state. The local pointer must not be used after removeChild, which drops the child list's
    // reference.
    m_pVideoWidget = nullptr;
    widget->addEventListener({});
    removeChild(widget, true);
}

void VidletVideoPlayer::videoEventCallback(engine::VideoPlayer* /*sender*/,
                                           engine::VideoPlayer::EventType event) {
    const int value = static_cast<int>(event);
    if (value >= VIDEO_PLAYING && value <= VIDEO_HOST_EVENT_6) {
        // The host speaks for the clip again.
        m_nUnplayedEndMs = 0;
    }
    switch (value) {
        case VIDEO_PLAYING:
            // The host left full screen earlier: take it back at the wider width.
            if (m_pVideoWidget != nullptr && !m_pVideoWidget->isFullScreenEnabled()) {
                m_pVideoWidget->setFullScreenEnabled(true, FULL_SCREEN_RETURN_WIDTH);
            }
            m_playerState = VIDEO_PLAYING;
            break;
        case VIDEO_PAUSED:
        case VIDEO_STOPPED:
        case VIDEO_COMPLETED:
        case VIDEO_HOST_EVENT_5:
        case VIDEO_HOST_EVENT_6:
            m_playerState = static_cast<VideoEventType>(value);
            break;
        case VIDEO_SEEK_COMPLETED:
            m_bSeekCompleted = true;
            // A seek that completes during play leaves the clip playing.
            if (m_playerState != VIDEO_PLAYING) {
                m_playerState = VIDEO_SEEK_COMPLETED;
            }
            break;
        default:
            break;
    }
}
