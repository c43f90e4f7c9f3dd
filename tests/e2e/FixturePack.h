#pragma once
// A small asset folder for the end-to-end runs: the splash and intro clips,
// every lead-in clip (each a little longer than the latest position a step
// starts it from, so runs stay short), the pictures of the home screen and
// the playhead, and the common background. Everything else is left out on
// purpose, so a run over it shows `missing` records too. False when a file
// cannot be written.

#include <string>

[[nodiscard]] bool writeFixturePack(const std::string& directory);
