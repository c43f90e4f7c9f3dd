#pragma once
// One row of the episode: what a step plays and where it leads. The rows
// live in EpisodeTable; every activity is made with its row and reads its
// clip, start time, next flow and playhead marker from it, so each fact of
// the episode is written once.

struct EpisodeStep {
    // The next flow of the last step: the episode is over.
    static constexpr int END_OF_EPISODE = 34;
    static constexpr int NO_THUMBNAIL = 0;
    static constexpr int NO_MARKER = -1;
    static constexpr int NO_ARGUMENT = -1;

    // The step's flow number (for a thumbnail entry: the flow row whose class
    // it opens).
    int flow;
    const char* className;
    // What the class's constructor is told (an entry point), NO_ARGUMENT for
    // classes that have only one.
    int argument;
    const char* clip;
    float startTime;
    int nextFlow;
    // The step's own thumbnail, NO_THUMBNAIL when it has none.
    int thumbnail;
    // The index passed to PlayHead::setCurrentActivity at the finish,
    // NO_MARKER when the step leaves the marker where it is.
    int marker;
};
