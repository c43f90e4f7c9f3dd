#pragma once
// The episode's numbers written out by hand, row by row, apart from
// EpisodeTable: the table and the factory are checked against these, so a
// slip in the table's data shows as a difference here instead of being
// copied into the test.

#include "controller/EpisodeTable.h"

#include <vector>

namespace episodenumbers {

constexpr int NONE = EpisodeTable::NO_THUMBNAIL;
constexpr int KEEP = EpisodeTable::NO_MARKER;
constexpr int NOARG = EpisodeTable::NO_ARGUMENT;

struct Row {
    int flow;
    const char* className;
    int argument;
    const char* clip;
    float startTime;
    int nextFlow;
    int thumbnail;
    int marker;
};

// Every flow step, in the episode's order (2 and 21 are no step).
inline const std::vector<Row> FLOW_ROWS = {
    {1, "Activity1_2", 1, "QMTZ_LeadIn01_lowres.mp4", 0.0f, 3, 1, 2},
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
    {33, "ActivityOutro", NOARG, "QMTZ_Outro.mp4", 0.0f, 34, NONE, KEEP},
};

// The two thumbnails that open another object than the flow row holding
// them: the same class and clip, another argument, later in the clip.
inline const std::vector<Row> SPECIAL_THUMBNAILS = {
    {1, "Activity1_2", 2, "QMTZ_LeadIn01_lowres.mp4", 99.0f, 3, 2, 2},
    {20, "Activity17", 1, "QMTZ_LeadIn18.mp4", 177.0f, 23, 18, KEEP},
};

// Numbers that are no flow step, and no thumbnail.
inline const std::vector<int> NOT_A_FLOW = {-1, 0, 2, 21, 34, 35, 1000};
inline const std::vector<int> NOT_A_THUMBNAIL = {-5, 0, 28, 34};

// What thumbnail `thumbnail` (1-27) opens; null outside.
inline const Row* rowForThumbnail(int thumbnail) {
    for (const Row& row : SPECIAL_THUMBNAILS) {
        if (row.thumbnail == thumbnail) {
            return &row;
        }
    }
    for (const Row& row : FLOW_ROWS) {
        if (row.thumbnail == thumbnail) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace episodenumbers
