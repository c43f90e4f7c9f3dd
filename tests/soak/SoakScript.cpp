/*
 * Turns a seeded random stream into run-script lines, one event per call to `next`. Each call
 * draws a weighted kind, then that kind's operands, and returns the finished lines for the caller
 * to play. All draws come from the one engine through `uniform`, `below` and `chance`, so adding,
 * removing or reordering a single draw changes everything the same seed produces after it.
 * `opening` and `text` draw nothing.
 */
#include "tests/soak/SoakScript.h"

#include <cstdio>

namespace {

// The design grid the touches land on, with a margin beyond its edges.
constexpr double GRID_WIDTH = 852.0;
constexpr double GRID_HEIGHT = 479.0;
constexpr double MARGIN = 40.0;
// The playhead sits along the bottom of the screen.
constexpr double PLAYHEAD_BAND = 110.0;

// Every argument reaches snprintf as a double, so patterns may hold only floating conversions; a
// whole number such as a finger goes through %.0f, which prints 2.0 as "2". Arguments beyond the
// pattern's conversions are ignored, and a line is cut at 159 characters.
std::string format(const char* pattern, double a = 0, double b = 0, double c = 0, double d = 0,
                   double e = 0) {
    char line[160];
    std::snprintf(line, sizeof line, pattern, a, b, c, d, e);
    return line;
}

struct Point {
    double x;
    double y;
};

// Weighted kinds of event; a background period, a death or an exit writes
// several lines but is one event.
enum Kind {
    Tap,
    Drag,
    Fingers,
    ShortWait,
    LongWait,
    Play,
    Back,
    Menu,
    Tilt,
    Voice,
    Away,
    Headset,
    Focus,
    Reset,
    Death,
    Exit,
    KIND_COUNT
};
// Indexed by `Kind`, so the order must match the enum. The weights sum to 96, which makes a tap 26
// draws in 96; a kind added without a weight would get 0 and never be drawn.
constexpr int WEIGHTS[KIND_COUNT] = {26, 8, 5, 24, 2, 3, 5, 2, 6, 5, 4, 1, 2, 1, 1, 1};

}  // namespace

SoakScript::SoakScript(std::uint64_t seed) : seed_(seed), engine_(seed) {}

double SoakScript::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(engine_);
}

// Gives 0 to n - 1, so `n` must be at least 1.
int SoakScript::below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

bool SoakScript::chance(double p) { return uniform(0.0, 1.0) < p; }

std::vector<std::string> SoakScript::opening() const {
    return {format("# soak seed %.0f", static_cast<double>(seed_)), "launch"};
}

// `now` matters only to the autoplay event, which needs an absolute end time.
std::vector<std::string> SoakScript::next(double now) {
    auto somewhere = [this] {
        // About three touches in ten fall between -20 and 110, the rest between -40 and 519. `y`
        // has its own statement so that its draws come before the one for x.
        const double y =
            chance(0.3) ? uniform(-MARGIN / 2, PLAYHEAD_BAND) : uniform(-MARGIN, GRID_HEIGHT + MARGIN);
        return Point{uniform(-MARGIN, GRID_WIDTH + MARGIN), y};
    };
    auto tilt = [this] {
        if (chance(0.1)) {
            return chance(0.5) ? -1000.0 : 1000.0;
        }
        return uniform(-3.0, 3.0);
    };

    int total = 0;
    for (int w : WEIGHTS) {
        total += w;
    }
    int roll = below(total);
    int kind = 0;
    // Walks the table, taking off each weight passed: a roll of 30 loses 26 for Tap, and the 4
    // left is below 8, so it is a Drag. The roll is below the total, so the walk stops inside the
    // table.
    while (roll >= WEIGHTS[kind]) {
        roll -= WEIGHTS[kind];
        ++kind;
    }

    std::vector<std::string> lines;
    switch (kind) {
        case Tap: {
            const Point p = somewhere();
            // Now and then a second finger, as while another is still down.
            lines.push_back(format(chance(0.15) ? "tap %.1f %.1f finger 1" : "tap %.1f %.1f", p.x, p.y));
            break;
        }
        case Drag: {
            const Point a = somewhere();
            const Point b = somewhere();
            lines.push_back(format("drag %.1f %.1f %.1f %.1f %.2f", a.x, a.y, b.x, b.y, uniform(0.02, 1.5)));
            break;
        }
        case Fingers: {
            // One of three fingers; one in ten is never lifted.
            const double finger = below(3);
            const Point a = somewhere();
            lines.push_back(format("down %.1f %.1f finger %.0f", a.x, a.y, finger));
            const int moves = below(4);
            for (int m = 0; m < moves; ++m) {
                const Point b = somewhere();
                lines.push_back(format("move %.1f %.1f finger %.0f", b.x, b.y, finger));
                lines.push_back(format("wait %.2f", uniform(0.0, 0.3)));
            }
            // Without the "up" the finger stays down into later events, and a later "down" may
            // name the same finger, as no record of held fingers is kept.
            if (chance(0.9)) {
                const Point c = somewhere();
                lines.push_back(format("up %.1f %.1f finger %.0f", c.x, c.y, finger));
            }
            break;
        }
        case ShortWait:
            lines.push_back(format("wait %.2f", uniform(0.02, 0.8)));
            break;
        case LongWait:
            lines.push_back(format("wait %.1f", uniform(2.0, 14.0)));
            break;
        // The end time is absolute: at 100 s, a draw of 12.5 writes "autoplay until time 112.50".
        case Play:
            // The child plays for a while: lead-ins end, games run and are won.
            lines.push_back(format("autoplay until time %.2f",
                                   now + (chance(0.3) ? uniform(30.0, 90.0) : uniform(3.0, 20.0))));
            break;
        case Back:
            lines.push_back("back");
            break;
        case Menu:
            lines.push_back("menu");
            break;
        case Tilt: {
            // Drawn in separate statements because C++ leaves the order of evaluating arguments
            // open; only one draw may stay inside the call.
            const double x = tilt();
            const double y = tilt();
            lines.push_back(format("tilt %.2f %.2f %.2f", x, y, tilt()));
            break;
        }
        case Voice: {
            static const char* const VOICE[] = {"voice detected", "speech-begin true", "speech-begin false",
                                                "speech-end true", "speech-end false"};
            lines.emplace_back(VOICE[below(5)]);
            break;
        }
        case Away:
            // As Android does: the window loses focus, then the app goes.
            lines.emplace_back("focus false");
            lines.emplace_back("background");
            // Three times in ten the wait is zero, so the return follows the departure with no
            // scripted time between.
            lines.push_back(format("wait %.2f", chance(0.3) ? 0.0 : uniform(0.0, 6.0)));
            lines.emplace_back("foreground");
            lines.emplace_back("focus true");
            break;
        case Headset:
            lines.emplace_back(chance(0.5) ? "headset plugged" : "headset unplugged");
            break;
        case Focus:
            lines.emplace_back("focus false");
            lines.push_back(format("wait %.2f", uniform(0.0, 2.0)));
            lines.emplace_back("focus true");
            break;
        case Reset:
            lines.emplace_back("reset-state");
            break;
        case Death:
            lines.emplace_back("kill");
            // The relaunch belongs to the same event, so the next one does not start on a killed
            // app.
            lines.emplace_back("launch");
            break;
        case Exit:
            lines.emplace_back("exit-confirmed");
            lines.emplace_back("wait 0.1");
            lines.emplace_back("kill");
            lines.emplace_back("launch");
            break;
        default:
            break;
    }
    return lines;
}

std::string SoakScript::text(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        // The last line gets its newline too; no lines give an empty string.
        all += line;
        all += '\n';
    }
    return all;
}
