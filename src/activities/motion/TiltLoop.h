#pragma once
// What the three tilt games over a looping clip share: the moments of the
// clip at which the game begins and the second voice line is due, the rule
// that turns an accelerometer sample into a pose of the character, and the
// building of a character whose animations are numbered by pose.
//
// Holds no state; the games' common script and fields live in TiltActivity.

#include "engine/base/Vec2.h"

#include <vector>

class CCZAnimation;
class VidletVideoPlayer;
namespace engine {
class Layer;
class Sprite;
struct Acceleration;
}  // namespace engine

class TiltLoop {
public:
    // The character's poses, which are also its animation numbers.
    enum TiltDirection : int {
        TILT_LEVEL = 0,
        // The device leans to the left (negative x).
        TILT_LEFT = 1,
        TILT_RIGHT = 2,
    };

    // What the clip says the game should do this frame.
    enum class ClipMoment {
        NOTHING,
        ENDED,
        BEGIN_GAME,
        SECOND_LINE,
    };

    // Clip positions, in milliseconds, that must be passed (not only reached).
    static constexpr int GAME_START_MS = 100;
    static constexpr int SECOND_LINE_MS = 10000;
    // A sample's x (in g) times the gain beyond the limit on either side is a
    // lean: 0.2 g. The limit itself still counts as level.
    static constexpr double TILT_GAIN = 5.0;
    static constexpr double TILT_LIMIT = 1.0;

    static constexpr int FOREVER = -1;
    static constexpr int THREE_DIGITS = 2;
    static constexpr int FIRST_FRAME = 1;
    static constexpr float FRAME_SECONDS = 0.05f;

    // One animation of a character: its sheet, frame prefix and frame count.
    struct Art {
        const char* sheet;
        const char* prefix;
        int frames;
    };

    // The pose a sample asks for. A null sample or one that is not a number
    // asks for level.
    [[nodiscard]] static int directionFor(const engine::Acceleration* sample);

    // The step of the clip's per-frame script: the end wins over everything,
    // then the game's start, then the second line; each position is asked of
    // the host only when it decides something. Nothing without a player.
    [[nodiscard]] static ClipMoment momentOf(const VidletVideoPlayer* player, bool started,
                                             bool secondLinePlayed);

    // A character on `parent` at `designPosition` (design points, divided by
    // `scale` here), with one animation per entry of `art`, numbered in order.
    // Its sheets are loaded by the character and also listed by the caller,
    // which removes them once more when it goes.
    [[nodiscard]] static CCZAnimation* buildCharacter(engine::Sprite* parent, const std::vector<Art>& art,
                                                      const engine::Vec2& designPosition, float scale);

    // The characters hang on the common background. Without its picture an
    // empty holder of the visible size stands in, at the same place, so the
    // characters keep their positions and the game plays on.
    [[nodiscard]] static engine::Sprite* backgroundOrHolder(engine::Layer& activity,
                                                            engine::Sprite* background,
                                                            const char* className);
};
