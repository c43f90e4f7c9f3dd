#pragma once
// A host runtime that passes every call on to another and tells an observer
// of it afterwards, as the simulated host does of its own calls: class,
// method, signature, arguments and the answer. So a run on another device
// keeps the same host-call records in its trace.

#include "engine/platform/HostRuntime.h"
#include "hosts/sim/SimHost.h"

#include <functional>

class RecordingRuntime : public engine::HostRuntime {
public:
    using Observer = std::function<void(const SimHostCall& call)>;

    // `inner` must outlive this runtime.
    RecordingRuntime(engine::HostRuntime& inner, Observer observer);
    ~RecordingRuntime() override;

    engine::HostValue callStatic(const std::string& hostClass, const std::string& method,
                                 const std::string& jniSignature, const Args& args) override;
    engine::HostValue callInstance(engine::HostObject target, const std::string& method,
                                   const std::string& jniSignature, const Args& args) override;
    void releaseObject(engine::HostObject object) override;

private:
    engine::HostRuntime& inner_;
    Observer observer_;
};
