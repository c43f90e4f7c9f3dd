#pragma once
// The host runtime over real JNI. Each call takes the calling thread's
// environment, looks the class and the method up by name and signature
// (nothing is cached, as a host may change between calls), passes texts as
// new Java strings, calls the method that the signature's result type names
// and copies the result out before every local reference of the call is let
// go.
//
// A class or method that cannot be found answers missing without a word;
// the lookup's own exception is cleared. A Java exception thrown by the host
// method is cleared too, logged in one line and answered as missing, so the
// caller takes its default and the next JNI call finds no exception pending.
// Arguments that do not fit the signature are the caller's fault: logged,
// nothing called, missing.
//
// Object results are global references handed out as HostObject handles;
// each stays valid on every thread until `releaseObject`.

#include "engine/platform/HostRuntime.h"

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

class JniSignature;

class JniHostRuntime : public engine::HostRuntime {
public:
    JniHostRuntime() = default;
    ~JniHostRuntime() override;

    [[nodiscard]] engine::HostValue callStatic(const std::string& hostClass, const std::string& method,
                                               const std::string& jniSignature, const Args& args) override;
    [[nodiscard]] engine::HostValue callInstance(engine::HostObject target, const std::string& method,
                                                 const std::string& jniSignature, const Args& args) override;
    // Deletes the global reference; a handle this runtime did not give out,
    // or gave out and already took back, is refused with a log line.
    void releaseObject(engine::HostObject object) override;

    // Handles given out and not yet released.
    [[nodiscard]] std::size_t liveObjects() const;

private:
    struct Target;

    engine::HostValue call(const Target& target, const std::string& method, const std::string& jniSignature,
                           const Args& args);
    engine::HostValue invoke(JNIEnv* env, const Target& target, jclass cls, jmethodID id,
                             const JniSignature& signature, const jvalue* values, const std::string& what);
    bool isLive(engine::HostObject object) const;
    engine::HostObject keep(JNIEnv* env, jobject local);

    mutable std::mutex mutex_;
    std::set<std::uintptr_t> objects_;
};
