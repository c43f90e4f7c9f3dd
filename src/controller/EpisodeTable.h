#pragma once
// The episode as data: for every flow step its class, lead-in clip, start
// time, next flow number, thumbnail and the marker index it leaves on the
// playhead; and for every playhead thumbnail the object it opens.
//
// Two numberings live side by side. Flow numbers 1-33 are the episode's
// order (34 = over); playhead numbers 1-27 are the thumbnails (index 0-26 =
// number - 1). The second half of a split step has a flow number but no
// thumbnail; playheadNumberForFlow maps it to the thumbnail it belongs to.

#include "activity/EpisodeStep.h"

class EpisodeTable {
public:
    static constexpr int FIRST_FLOW = 1;
    static constexpr int LAST_FLOW = 33;
    static constexpr int END_OF_EPISODE = EpisodeStep::END_OF_EPISODE;
    static constexpr int THUMBNAIL_COUNT = 27;
    static constexpr int NO_THUMBNAIL = EpisodeStep::NO_THUMBNAIL;
    static constexpr int NO_MARKER = EpisodeStep::NO_MARKER;
    static constexpr int NO_ARGUMENT = EpisodeStep::NO_ARGUMENT;

    // The step of flow number `flow`; null for 2, 21 and every number
    // outside 1-33 (no step has them).
    [[nodiscard]] static const EpisodeStep* stepForFlow(int flow);
    // What thumbnail `thumbnail` (1-27) opens: the flow row that has it, but
    // thumbnail 2 opens Activity1_2 (2) at 99 s and thumbnail 18 opens
    // Activity17 (1) at 177 s. Null outside 1-27.
    [[nodiscard]] static const EpisodeStep* stepForPlayhead(int thumbnail);

    // The thumbnail that stands for flow step `flow`: its own, or for the
    // second half of a split step the first half's (6->5, 10->8, 15->12,
    // 22->18, 27->22), and the last thumbnail (27) for the closing clip (33),
    // which has neither. NO_THUMBNAIL for numbers that are no step.
    [[nodiscard]] static int playheadNumberForFlow(int flow);
    // The step's class name, or null when there is no step.
    [[nodiscard]] static const char* classNameForFlow(int flow);
    [[nodiscard]] static const char* classNameForPlayhead(int thumbnail);
};
