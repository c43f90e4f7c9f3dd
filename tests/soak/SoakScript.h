#pragma once
// The soak's child and platform: a seeded generator of run-script lines that
// a child poking at a tablet and a platform that comes and goes would
// produce: taps, drags and stray fingers (up to three at once) anywhere (the playhead's band more
// often), back and menu, tilts up to absurd values, voice and silence, focus,
// headset, background periods at any moment (each with the focus loss that
// comes with it), resets, process deaths with relaunch, and exits.
//
// Now and then the scripted child plays for a while (`autoplay until time`),
// so that lead-ins end and games run under the noise. Events are made one at
// a time, given the run's virtual time, and each is a few lines of a plain
// script in the `episode run` format: the lines a run played replay it
// exactly.

#include <cstdint>
#include <string>
#include <vector>

#include <random>

class SoakScript {
public:
    explicit SoakScript(std::uint64_t seed);

    // The lines that start a run: a comment naming the seed, and the launch.
    [[nodiscard]] std::vector<std::string> opening() const;
    // The lines of the next event, for a run that stands at `now` virtual
    // seconds; the same for the same seed and times on every machine.
    [[nodiscard]] std::vector<std::string> next(double now);

    // The lines joined, one a line.
    [[nodiscard]] static std::string text(const std::vector<std::string>& lines);

private:
    double uniform(double low, double high);
    int below(int n);
    bool chance(double p);

    std::uint64_t seed_;
    // mt19937_64's sequence is fixed by the standard, so seeds replay anywhere.
    std::mt19937_64 engine_;
};
