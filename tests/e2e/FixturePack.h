#pragma once
// A small asset folder for the end-to-end runs: the splash and intro clips,
// every lead-in clip (each a little longer than the latest position a step
// starts it from, so runs stay short), the pictures of the home screen and
// the playhead, the common background, and the handles of the games that
// cannot be won without a picture to take hold of (the spyglass's glow, the
// tiki's tongue). Everything else is left out on purpose, so a run over it
// shows `missing` records too. False when a file cannot be written.

#include <string>

[[nodiscard]] bool writeFixturePack(const std::string& directory);
