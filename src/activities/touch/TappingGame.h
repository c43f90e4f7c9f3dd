#pragma once
// What the two octopus tapping games share: Wenna with her three animations,
// the octopus's frame windows in which a tap catches, the sounds, and the
// steps both games take the same way (the octopus's wave, the reaction to a
// tap, the reminder, the sounds of a start, putting the game away). The games
// differ in their lead-in, their sheets, their timing and in when they let a
// tap, a step or a reminder through; each keeps its own state and its own
// checks, and hands its fields and call-backs to these steps.

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

#include <array>

class CCZAnimation;
namespace engine {
class Node;
class Sprite;
}  // namespace engine

struct TappingGame {
    // Wenna's animations, by number.
    enum WennaAnimation : int {
        WENNA_IDLE = 0,
        WENNA_JUMP = 1,
        WENNA_CATCH = 2,
    };

    // First window start, first window end, second window start, second
    // window end: inclusive frame numbers of the octopus.
    using CatchWindows = std::array<int, 4>;

    static constexpr const char* WENNA_IDLE_SHEET = "int18_Wenna_idle_Animation.plist";
    static constexpr const char* WENNA_JUMP_SHEET = "int18_WennaAnimation.plist";
    static constexpr const char* WENNA_CATCH_SHEET = "int18_wennaCatchingGrimble.plist";
    static constexpr int WENNA_IDLE_FRAMES = 14;
    static constexpr int WENNA_JUMP_FRAMES = 23;
    static constexpr int WENNA_CATCH_FRAMES = 14;
    static constexpr float WENNA_FRAME_SECONDS = 0.05f;
    static constexpr float WENNA_X = 426.0f;
    static constexpr float WENNA_Y = 239.5f;

    static constexpr const char* OCTOPUS_PREFIX = "int18_Octopus_";
    static constexpr int OCTOPUS_FRAMES = 96;
    static constexpr float OCTOPUS_FRAME_SECONDS = 0.04f;
    // The stepping chain's wait between two frames: one loop takes about 4 s.
    static constexpr float OCTOPUS_STEP_SECONDS = 0.0416f;

    static constexpr const char* MUSIC_LOOP = "18 - music loop.wav";
    static constexpr const char* VOICE_LINE = "KRV_CHNL_181.wav";
    static constexpr const char* REMINDER = "KRV_CHNL_182.wav";
    static constexpr const char* CATCH_SOUND = "18 - tap.wav";
    static constexpr const char* JUMP_SOUND_FORMAT = "18 - wenna jump %d.wav";
    static constexpr int JUMP_SOUNDS = 2;

    static constexpr float TICK_SECONDS = 1.0f;
    // Reminder ticks: the reminder sounds on the 16th and the 35th tick.
    static constexpr int FIRST_REMINDER_TICK = 15;
    static constexpr int LAST_REMINDER_TICK = 34;
    // A return from the background waits this long before the game moves.
    static constexpr float RESTART_DELAY = 1.0f;

    // What a game hangs on when the common background picture is missing: an
    // empty sprite in the middle of the screen, a child of `activity`.
    [[nodiscard]] static engine::Sprite* createHolder(engine::Node* activity);
    // Wenna on `parent`, hidden, with her idle, jump and catch animations.
    [[nodiscard]] static CCZAnimation* createWenna(engine::Node* parent, float scaleFactor);
    // The octopus on `parent` from its own `sheet` (the frames of the other
    // sheets must be in the cache already), hidden, at the design point
    // (x, y); the games number its first frame differently.
    [[nodiscard]] static CCZAnimation* createOctopus(engine::Node* parent, const char* sheet, float x,
                                                     float y, float scaleFactor, int firstFrame);
    // Both ends of both windows catch.
    [[nodiscard]] static bool isCatchFrame(const CatchWindows& windows, int frame);
    // One of the two jump sounds, at random.
    [[nodiscard]] static std::array<char, 32> jumpSound();
    // One step of the octopus's wave: the next frame, or the first after the
    // last; then `next` on `target` after the short wait.
    static void stepOctopus(CCZAnimation* octopus, engine::Ref* target, engine::SEL_CallFunc next);
    // Wenna's answer to a tap that the game let through: on a catch frame she
    // catches to the catch sound and `onCatch` follows, otherwise she jumps
    // to a jump sound and `onMiss` follows. The sound replaces the one in
    // `voiceSoundId`, which keeps the new one.
    static void reactToTap(CCZAnimation* wenna, const CCZAnimation* octopus, const CatchWindows& windows,
                           int& voiceSoundId, engine::Ref* target, engine::SEL_CallFunc onCatch,
                           engine::SEL_CallFunc onMiss);
    // One tick of the reminder timer: the reminder on its two ticks (its id
    // kept in `reminderSoundId`), then the tick counted. True after the last
    // reminder: the timer has nothing left to do.
    [[nodiscard]] static bool tickReminder(int& reminderTicks, int& reminderSoundId);
    // The music loop and the opening line of a game that starts or restarts;
    // the line's id.
    [[nodiscard]] static int playOpeningSounds();
    // Wenna hidden and still; the octopus (if made) still and on its first
    // frame, so a return starts one fresh stepping chain.
    static void putAway(CCZAnimation* wenna, CCZAnimation* octopus);
};
