#pragma once
// A host runtime for tests: it records every call (class, method, signature,
// arguments) and answers from a table that the test fills. A method that the
// table does not know answers "no such method", as a host without it would.
// It neither checks that arguments match the signature nor simulates any host
// behaviour beyond its table; hosts/sim is the full simulated host.

#include "engine/platform/HostRuntime.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

struct HostCall {
    enum class Kind { Static, Instance };

    Kind kind = Kind::Static;
    // For an instance call: the class the target object was made for.
    std::string hostClass;
    std::string method;
    std::string signature;
    HostRuntime::Args args;
    HostObject target;

    friend bool operator==(const HostCall&, const HostCall&) = default;
};

class FakeHostRuntime : public HostRuntime {
public:
    using Handler = std::function<HostValue(const Args& args)>;

    // The test usually installs the fake at once; it uninstalls itself when
    // destroyed.
    FakeHostRuntime() = default;

    HostValue callStatic(const std::string& hostClass, const std::string& method,
                         const std::string& jniSignature, const Args& args) override;
    HostValue callInstance(HostObject target, const std::string& method, const std::string& jniSignature,
                           const Args& args) override;
    void releaseObject(HostObject object) override;

    // A method is found only under its exact class, name and signature, as a
    // JNI lookup would; a later answer for the same method replaces the first.
    void setAnswer(const std::string& hostClass, const std::string& method, const std::string& jniSignature,
                   HostValue answer);
    void setHandler(const std::string& hostClass, const std::string& method, const std::string& jniSignature,
                    Handler handler);
    void removeMethod(const std::string& hostClass, const std::string& method,
                      const std::string& jniSignature);

    // A new object of `hostClass`; its instance methods are answered from the
    // table under that class.
    [[nodiscard]] HostObject makeObject(const std::string& hostClass);

    [[nodiscard]] const std::vector<HostCall>& calls() const { return calls_; }
    // The calls of one method, in order.
    [[nodiscard]] std::vector<HostCall> callsTo(const std::string& method) const;
    [[nodiscard]] std::size_t releasedObjects() const { return releasedObjects_; }
    void clearCalls() { calls_.clear(); }

private:
    using Key = std::tuple<std::string, std::string, std::string>;

    HostValue answer(const Key& key, const Args& args) const;

    std::map<Key, Handler> methods_;
    std::map<std::uintptr_t, std::string> objectClasses_;
    std::uintptr_t nextObject_ = 1;
    std::vector<HostCall> calls_;
    std::size_t releasedObjects_ = 0;
};

}  // namespace engine
