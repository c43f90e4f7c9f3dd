/*
 * Answers which step belongs to a flow number or a playhead thumbnail from constant tables, with
 * no changing state. FLOW_STEPS is the master list; THUMBNAIL_ROWS is derived from it at compile
 * time, so most thumbnails are looked up by finding their flow row and then going through
 * stepForFlow. Thumbnails 2 and 18 have entries of their own, and the second halves of split steps
 * are mapped back to a thumbnail by a small pair list. The pointers handed out lead into these
 * constants, so they stay valid for the whole run and must not be deleted.
 */
#include "controller/EpisodeTable.h"

#include <array>
#include <cstddef>

namespace {

// NONE can be 0 because thumbnails count from 1, but KEEP has to be negative because marker
// indexes start at 0. KEEP and NOARG share the value -1 and differ only in the column they stand
// in.
constexpr int NONE = EpisodeTable::NO_THUMBNAIL;
constexpr int KEEP = EpisodeTable::NO_MARKER;
constexpr int NOARG = EpisodeTable::NO_ARGUMENT;

// Indexed by flow number - 1. Flow 2 and 21 are no step: their class is null.
constexpr std::array<EpisodeStep, EpisodeTable::LAST_FLOW> FLOW_STEPS = {{
    {1, "Activity1_2", 1, "QMTZ_LeadIn01_lowres.mp4", 0.0f, 3, 1, 2},
    {2, nullptr, NOARG, nullptr, 0.0f, 0, NONE, KEEP},
    {3, "Activity3", NOARG, "QMTZ_LeadIn02.mp4", 90.0f, 4, 3, 3},
    {4, "Activity4", NOARG, "QMTZ_LeadIn03.mp4", 18.0f, 5, 4, 4},
    {5, "Activity5_1", NOARG, "QMTZ_LeadIn05.mp4", 123.0f, 6, 5, KEEP},
    {6, "Activity5_2", NOARG, "int05_monkey_noises_video - separate.mp4", 0.0f, 7, NONE, 5},
    {7, "Activity6", NOARG, "QMTZ_LeadIn06.mp4", 0.0f, 8, 6, 6},
    {8, "Activity7", NOARG, "QMTZ_LeadIn07.mp4", 15.0f, 9, 7, 7},
    {9, "Activity8_1", NOARG, "QMTZ_LeadIn08.mp4", 15.0f, 10, 8, KEEP},
    {10, "Activity8_2", NOARG, "int08_grimbleSlide1.mp4", 0.0f, 11, NONE, 8},
    {11, "Activity9", NOARG, "QMTZ_LeadIn09.mp4", 75.0f, 12, 9, 9},
    {12, "Activity10", NOARG, "QMTZ_LeadIn10.mp4", 0.0f, 13, 10, 10},
    {13, "Activity11", NOARG, "QMTZ_LeadIn11.mp4", 5.0f, 14, 11, 11},
    {14, "Activity12_1", NOARG, "QMTZ_LeadIn12.mp4", 15.0f, 15, 12, KEEP},
    {15, "Activity12_2", NOARG, "int12_cave_loop.mp4", 0.0f, 16, NONE, 12},
    {16, "Activity13", NOARG, "QMTZ_LeadIn14.mp4", 46.0f, 17, 13, 13},
    {17, "Activity14", NOARG, "QMTZ_LeadIn15.mp4", 18.0f, 18, 14, 14},
    {18, "Activity15", NOARG, "QMTZ_LeadIn16.mp4", 6.0f, 19, 15, 15},
    {19, "Activity16", NOARG, "QMTZ_LeadIn17.mp4", 39.0f, 20, 16, 16},
    {20, "Activity17", 0, "QMTZ_LeadIn18.mp4", 105.0f, 23, 17, KEEP},
    {21, nullptr, NOARG, nullptr, 0.0f, 0, NONE, KEEP},
    {22, "Activity18GamePlay", NOARG, "int18_gameplay.mp4", 0.0f, 23, NONE, 18},
    {23, "Activity19", NOARG, "QMTZ_LeadIn19.mp4", 6.0f, 24, 19, 19},
    {24, "Activity20", NOARG, "QMTZ_LeadIn20.mp4", 5.0f, 25, 20, 20},
    {25, "Activity21", NOARG, "QMTZ_LeadIn22.mp4", 48.0f, 26, 21, 21},
    {26, "Activity22_1", NOARG, "QMTZ_LeadIn23.mp4", 6.4f, 27, 22, KEEP},
    {27, "Activity22_2", NOARG, "int23_loop.mp4", 0.0f, 28, NONE, 22},
    {28, "Activity23", NOARG, "QMTZ_LeadIn24.mp4", 3.0f, 29, 23, 23},
    {29, "Activity24", NOARG, "QMTZ_LeadIn25.mp4", 24.0f, 30, 24, 24},
    {30, "Activity25", NOARG, "QMTZ_LeadIn26.mp4", 3.0f, 31, 25, 25},
    {31, "Activity26", NOARG, "QMTZ_LeadIn27.mp4", 0.0f, 32, 26, 26},
    {32, "Activity27", NOARG, "QMTZ_LeadIn28.mp4", 52.1f, 33, 27, KEEP},
    {33, "ActivityOutro", NOARG, "QMTZ_Outro.mp4", 0.0f, EpisodeTable::END_OF_EPISODE, NONE, KEEP},
}};

// The two thumbnails that open another object than their flow row: the same
// classes and clips later in the clip, with another constructor argument.
constexpr EpisodeStep THUMBNAIL_2 = {1, "Activity1_2", 2, "QMTZ_LeadIn01_lowres.mp4", 99.0f, 3, 2, 2};
// Its successor is 23, as in row 20, so following nextFlow alone passes over flow 22.
constexpr EpisodeStep THUMBNAIL_18 = {20, "Activity17", 1, "QMTZ_LeadIn18.mp4", 177.0f, 23, 18, KEEP};

// The flow row that owns each thumbnail (index = thumbnail - 1), 0 for the
// two thumbnails above.
constexpr std::array<int, EpisodeTable::THUMBNAIL_COUNT> makeThumbnailRows() {
    // The braces zero every entry, and indexes 1 and 17 keep that 0 since no row carries thumbnail
    // 2 or 18.
    std::array<int, EpisodeTable::THUMBNAIL_COUNT> rows{};
    for (const EpisodeStep& step : FLOW_STEPS) {
        // Without this test a row with NONE would index at 0 - 1, outside the array.
        if (step.thumbnail != NONE) {
            rows[static_cast<std::size_t>(step.thumbnail - 1)] = step.flow;
        }
    }
    return rows;
}
constexpr std::array<int, EpisodeTable::THUMBNAIL_COUNT> THUMBNAIL_ROWS = makeThumbnailRows();

// A split step's second half belongs to the thumbnail of its first half.
constexpr int SPLIT_PARENT_THUMBNAIL[][2] = {{6, 5}, {10, 8}, {15, 12}, {22, 18}, {27, 22}};

}  // namespace

const EpisodeStep* EpisodeTable::stepForFlow(int flow) {
    if (flow < FIRST_FLOW || flow > LAST_FLOW) {
        return nullptr;
    }
    const EpisodeStep& step = FLOW_STEPS[static_cast<std::size_t>(flow - 1)];
    return step.className != nullptr ? &step : nullptr;
}

const EpisodeStep* EpisodeTable::stepForPlayhead(int thumbnail) {
    if (thumbnail < 1 || thumbnail > THUMBNAIL_COUNT) {
        return nullptr;
    }
    // These two checks come before the row lookup: their entries in THUMBNAIL_ROWS are 0, and
    // stepForFlow(0) would answer null.
    if (thumbnail == THUMBNAIL_2.thumbnail) {
        return &THUMBNAIL_2;
    }
    if (thumbnail == THUMBNAIL_18.thumbnail) {
        return &THUMBNAIL_18;
    }
    // Thumbnail 6 reads index 5, which holds 7, and flow 7 is Activity6.
    return stepForFlow(THUMBNAIL_ROWS[static_cast<std::size_t>(thumbnail - 1)]);
}

int EpisodeTable::playheadNumberForFlow(int flow) {
    const EpisodeStep* step = stepForFlow(flow);
    if (step == nullptr) {
        return NO_THUMBNAIL;
    }
    if (step->thumbnail != NO_THUMBNAIL) {
        return step->thumbnail;
    }
    // Flow 10, for one, has no thumbnail and matches the pair {10, 8}, giving 8; flow 33 matches
    // no pair and falls through.
    for (const auto& pair : SPLIT_PARENT_THUMBNAIL) {
        if (pair[0] == flow) {
            return pair[1];
        }
    }
    // The closing clip has no thumbnail and no first half: the last thumbnail
    // is the nearest place the playhead can show.
    return THUMBNAIL_COUNT;
}

const char* EpisodeTable::classNameForFlow(int flow) {
    const EpisodeStep* step = stepForFlow(flow);
    return step != nullptr ? step->className : nullptr;
}

// Thumbnails 1 and 2 both answer Activity1_2, and 17 and 18 both Activity17, so the name alone
// does not tell which entry was meant.
const char* EpisodeTable::classNameForPlayhead(int thumbnail) {
    const EpisodeStep* step = stepForPlayhead(thumbnail);
    return step != nullptr ? step->className : nullptr;
}
