#pragma once
// The base of a scenario's factory: it writes down every number the
// controller asks for, in order, and keeps a pointer to the factory of the
// controller alive now (the controller owns it), so a test can read what was
// asked. `Self` is the factory class; EpisodeScenario sets and clears `last`.

#include "activity/CActivity.h"
#include "controller/VidletFactory.h"

#include <string>
#include <vector>

namespace testsupport {

template <class Self>
class RecordingFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) final {
        requests.push_back("flow " + std::to_string(flow));
        return activityForFlow(flow);
    }
    CActivity* getActivityFromPlayHead(int thumbnail) final {
        requests.push_back("thumb " + std::to_string(thumbnail));
        return activityForThumbnail(thumbnail);
    }

    static inline Self* last = nullptr;
    std::vector<std::string> requests;

protected:
    // What the factory answers, as VidletFactory's two calls.
    virtual CActivity* activityForFlow(int flow) = 0;
    virtual CActivity* activityForThumbnail(int thumbnail) = 0;
};

}  // namespace testsupport
