#pragma once
// The controller's view of an episode's chain of activities: create one by
// its flow number (the episode's order) or by its playhead thumbnail number.
// Keeps the controller free of code about any one episode.

class CActivity;

// The episodes this app knows.
enum VIDLETS_NAME : int {
    VIDLET_QMTZ = 2,
};

class VidletFactory {
public:
    virtual ~VidletFactory() = default;

    // A fresh activity with one reference owned by the caller (not
    // autoreleased), or null for a number the episode does not have.
    [[nodiscard]] virtual CActivity* getActivity(int flowNumber) = 0;
    [[nodiscard]] virtual CActivity* getActivityFromPlayHead(int thumbnailNumber) = 0;

    // A new factory owned by the caller; null for an unknown episode.
    [[nodiscard]] static VidletFactory* getVidletFactory(VIDLETS_NAME name);
};
