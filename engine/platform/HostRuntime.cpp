#include "engine/platform/HostRuntime.h"

namespace engine {

namespace {

// Stands in while no host is installed, so callers never test for null.
class AbsentHostRuntime final : public HostRuntime {
public:
    HostValue callStatic(const std::string&, const std::string&, const std::string&, const Args&) override {
        return HostValue::missing();
    }
    HostValue callInstance(HostObject, const std::string&, const std::string&, const Args&) override {
        return HostValue::missing();
    }
};

HostRuntime*& installed() {
    static HostRuntime* runtime = nullptr;
    return runtime;
}

}  // namespace

HostRuntime::~HostRuntime() {
    // The test matters when a runtime was already replaced: destroying the old one must not
    // uninstall its successor.
    if (installed() == this) {
        installed() = nullptr;
    }
}

HostObject HostRuntime::getWebViewInstance(const std::string& webViewClass) {
    // A missing method and a non-object answer both end up as the default handle here.
    return callStatic(webViewClass, WEB_VIEW_GETTER, WEB_VIEW_GETTER_SIGNATURE, {}).objectOr();
}

HostValue HostRuntime::callWebView(const std::string& webViewClass, const std::string& method,
                                   const std::string& jniSignature, const Args& args) {
    HostObject instance = getWebViewInstance(webViewClass);
    if (instance.isNull()) {
        return HostValue::missing();
    }
    HostValue result = callInstance(instance, method, jniSignature, args);
    // The handle is released only after the call, which still needs it; the early return above has
    // nothing to release.
    releaseObject(instance);
    return result;
}

HostRuntime* HostRuntime::setCurrent(HostRuntime* runtime) {
    HostRuntime* previous = installed();
    installed() = runtime;
    return previous;
}

HostRuntime* HostRuntime::current() {
    static AbsentHostRuntime absent;
    HostRuntime* runtime = installed();
    return runtime != nullptr ? runtime : &absent;
}

bool HostRuntime::isInstalled() { return installed() != nullptr; }

}  // namespace engine
