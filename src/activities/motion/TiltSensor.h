#pragma once
// The device accelerometer as the tilt games share it: it samples while at
// least one game holds it and stops once the last one lets go, so that a
// finished or paused game does not keep the sensor and the engine's
// dispatch running.
//
// The accelerometer is one switch for the whole app, and the next activity
// is built before the last one is deleted: a game that lets go must not turn
// the sensor off under another game that holds it.

namespace engine {
class Layer;
}  // namespace engine

class TiltSensor {
public:
    // Binds the game's acceleration listener and turns the sensor on; a game
    // that holds it already is left as it is.
    static void hold(engine::Layer& game);
    // Unbinds the game's listener; the sensor goes off when no other game
    // holds it. A game that does not hold it is left as it is.
    static void letGo(engine::Layer& game);
    [[nodiscard]] static bool isHeldBy(const engine::Layer& game);
};
