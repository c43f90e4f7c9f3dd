/*
 * Answers two questions through the subclass's currentActivity(), where null gives an empty name
 * and no started game.
 */
#include "player/run/RunTarget.h"

#include "activity/CActivity.h"

std::string RunTarget::currentActivityClass() const {
    const CActivity* activity = currentActivity();
    return activity == nullptr ? std::string() : std::string(activity->getClassName());
}

bool RunTarget::gameStarted() const {
    const CActivity* activity = currentActivity();
    return activity != nullptr && activity->isActivityStarted();
}
