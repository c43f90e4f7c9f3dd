/*
 * Answers host calls from a table keyed by class, method and signature, and logs each call before
 * answering it. Static calls go straight to the table; instance calls first turn the target's
 * handle into the class that makeObject stored for it. Fixed answers are stored as handlers too,
 * so both kinds share one lookup.
 */
#include "engine/platform/FakeHostRuntime.h"

#include <utility>

namespace engine {

HostValue FakeHostRuntime::callStatic(const std::string& hostClass, const std::string& method,
                                      const std::string& jniSignature, const Args& args) {
    // Logged before the handler runs, so a handler that reads calls() finds its own call last.
    calls_.push_back(HostCall{HostCall::Kind::Static, hostClass, method, jniSignature, args, HostObject{}});
    return answer(Key(hostClass, method, jniSignature), args);
}

HostValue FakeHostRuntime::callInstance(HostObject target, const std::string& method,
                                        const std::string& jniSignature, const Args& args) {
    auto object = objectClasses_.find(target.handle);
    std::string hostClass = object != objectClasses_.end() ? object->second : std::string();
    calls_.push_back(HostCall{HostCall::Kind::Instance, hostClass, method, jniSignature, args, target});
    // A handle that makeObject did not give out is still logged, with an empty class, but no
    // handler runs for it.
    if (object == objectClasses_.end()) {
        return HostValue::missing();
    }
    return answer(Key(hostClass, method, jniSignature), args);
}

void FakeHostRuntime::releaseObject(HostObject object) {
    if (!object.isNull()) {
        // Only a count: the object stays in objectClasses_ and still takes calls after its
        // release.
        ++releasedObjects_;
    }
}

void FakeHostRuntime::setAnswer(const std::string& hostClass, const std::string& method,
                                const std::string& jniSignature, HostValue answer) {
    setHandler(hostClass, method, jniSignature, [answer = std::move(answer)](const Args&) { return answer; });
}

void FakeHostRuntime::setHandler(const std::string& hostClass, const std::string& method,
                                 const std::string& jniSignature, Handler handler) {
    methods_[Key(hostClass, method, jniSignature)] = std::move(handler);
}

void FakeHostRuntime::removeMethod(const std::string& hostClass, const std::string& method,
                                   const std::string& jniSignature) {
    methods_.erase(Key(hostClass, method, jniSignature));
}

HostObject FakeHostRuntime::makeObject(const std::string& hostClass) {
    // Handles run 1, 2, 3 and are not reused, so two objects of one class stay distinct.
    HostObject object{nextObject_++};
    objectClasses_[object.handle] = hostClass;
    return object;
}

std::vector<HostCall> FakeHostRuntime::callsTo(const std::string& method) const {
    std::vector<HostCall> matching;
    for (const HostCall& call : calls_) {
        if (call.method == method) {
            matching.push_back(call);
        }
    }
    return matching;
}

HostValue FakeHostRuntime::answer(const Key& key, const Args& args) const {
    auto method = methods_.find(key);
    // An entry holding an empty handler counts as missing, since calling an empty std::function
    // would throw.
    if (method == methods_.end() || !method->second) {
        return HostValue::missing();
    }
    // A copy, so a handler may replace its own table entry while it runs.
    Handler handler = method->second;
    return handler(args);
}

}  // namespace engine
