/*
 * Forwards calls to a wrapped runtime and reports the static and instance ones to an observer.
 * Each goes to the inner runtime first, because the record handed on carries the finished answer,
 * and the caller then gets that same answer. With an empty observer the calls still go through,
 * unrecorded.
 */
#include "hosts/sim/RecordingRuntime.h"

#include "host/HostClasses.h"

#include <utility>

RecordingRuntime::RecordingRuntime(engine::HostRuntime& inner, Observer observer)
    : inner_(inner), observer_(std::move(observer)) {}

RecordingRuntime::~RecordingRuntime() = default;

engine::HostValue RecordingRuntime::callStatic(const std::string& hostClass, const std::string& method,
                                               const std::string& jniSignature, const Args& args) {
    engine::HostValue answer = inner_.callStatic(hostClass, method, jniSignature, args);
    if (observer_) {
        observer_(SimHostCall{false, hostClass, method, jniSignature, args, answer});
    }
    return answer;
}

engine::HostValue RecordingRuntime::callInstance(engine::HostObject target, const std::string& method,
                                                 const std::string& jniSignature, const Args& args) {
    engine::HostValue answer = inner_.callInstance(target, method, jniSignature, args);
    // The app's only instance is the web view, so its calls are recorded
    // under that class, as the simulated host records them.
    if (observer_) {
        observer_(SimHostCall{true, HostClasses::ZY_WEB_VIEW, method, jniSignature, args, answer});
    }
    return answer;
}

// Goes straight through without a record, since a release has no answer to report.
void RecordingRuntime::releaseObject(engine::HostObject object) { inner_.releaseObject(object); }
