#pragma once
// The host runtime: the one door through which the engine's video widget and
// the system's host bridge reach the application that hosts the library.
// "Call static method M with JNI signature S on host class C with these
// arguments" answers either "no such method" or a value; the web view is an
// instance that a static getter hands out and that takes instance calls.
//
// Every call looks the method up again, as on the device: nothing is cached
// here, so a runtime may gain or lose methods between two calls. One runtime
// is installed for the whole process; with none installed every call answers
// "no such method". This interface does not convert arguments for a real JVM,
// keep host-side state or know any host class path besides the web view's
// getter: runtimes and callers own those.

#include "engine/platform/HostValue.h"

#include <string>
#include <vector>

namespace engine {

class HostRuntime {
public:
    using Args = std::vector<HostValue>;

    // The web view's static getter, the same on every host.
    static constexpr const char* WEB_VIEW_GETTER = "getZYWebView";
    static constexpr const char* WEB_VIEW_GETTER_SIGNATURE = "()Ljava/lang/Object;";

    HostRuntime() = default;
    HostRuntime(const HostRuntime&) = delete;
    HostRuntime& operator=(const HostRuntime&) = delete;
    // A runtime that is destroyed while installed uninstalls itself, so
    // `current()` never answers a dangling runtime.
    virtual ~HostRuntime();

    // `hostClass` is a class path such as "org/example/Helper"; arguments are
    // in the order of the signature. Answers `HostValue::missing()` when the
    // class or method cannot be found, `HostValue::nothing()` for a void method.
    [[nodiscard]] virtual HostValue callStatic(const std::string& hostClass, const std::string& method,
                                               const std::string& jniSignature, const Args& args) = 0;
    // The same for an instance method of `target`; a null target answers missing.
    [[nodiscard]] virtual HostValue callInstance(HostObject target, const std::string& method,
                                                 const std::string& jniSignature, const Args& args) = 0;
    // Tells the runtime that the caller is done with a handle it was given
    // (a real JVM drops its reference here). Null handles are ignored.
    virtual void releaseObject(HostObject object) { (void)object; }

    // The web view's single instance, fetched through the static getter of
    // `webViewClass`; null when the getter is missing or answers no object.
    // The caller releases a non-null handle with `releaseObject`.
    [[nodiscard]] HostObject getWebViewInstance(const std::string& webViewClass);
    // Fetches the instance anew, calls `method` on it and releases it.
    // Answers missing, and calls nothing, when there is no instance.
    HostValue callWebView(const std::string& webViewClass, const std::string& method,
                          const std::string& jniSignature, const Args& args);

    // Installs `runtime` for the whole process (null uninstalls) and returns
    // the one installed before, or null. The caller keeps ownership.
    static HostRuntime* setCurrent(HostRuntime* runtime);
    // Never null: with nothing installed, a runtime that answers missing to
    // every call.
    [[nodiscard]] static HostRuntime* current();
    [[nodiscard]] static bool isInstalled();
};

}  // namespace engine
