#pragma once
// What the texture cache holds, against what the home screen and the
// playhead use: once an episode is back home, every picture its steps
// loaded should be gone, so a picture the cache holds beyond those two is
// one a step left behind. Those are told apart: a picture something still
// holds (a leak: nothing will drop it) and one that only the cache holds
// (it goes at the cache's next trim of unused pictures, which the app runs
// at each change of screen).
//
// The cache lists no names, so the census looks up every file of the asset
// folders by name; a texture made in place, from no file, is counted but
// not named.

#include <cstddef>
#include <string>
#include <vector>

class RunTarget;

struct CacheCensus {
    // Textures in the cache.
    std::size_t cached = 0;
    // Of those, the ones the home screen or the playhead draws, or that are
    // the playhead's own pictures.
    std::size_t homeAndPlayHead = 0;
    // The others by file name (relative to its folder), sorted: still held
    // by something, and held by the cache alone.
    std::vector<std::string> heldElsewhere;
    std::vector<std::string> cacheOnly;
    // Frames in the sprite-frame cache (neither the home screen nor the
    // playhead draws from a sheet, so any is a step's).
    std::size_t spriteFrames = 0;

    [[nodiscard]] std::size_t others() const { return cached - homeAndPlayHead; }
    // Others that no file of the folders names.
    [[nodiscard]] std::size_t unnamed() const { return others() - heldElsewhere.size() - cacheOnly.size(); }

    // "64 picture(s): the home screen's and the playhead's, and ...".
    [[nodiscard]] std::string describe() const;

    [[nodiscard]] static CacheCensus take(const RunTarget& target, const std::vector<std::string>& folders);
};
