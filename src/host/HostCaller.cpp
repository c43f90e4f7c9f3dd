/*
 * Carries a wrapper's call to the host and brings the answer back as a plain C++ value. The typed
 * functions share one path: `call` runs the method on the current runtime, `check` compares the
 * kind of the answer with the expected one, and the value is read only when they agree. Text goes
 * out through `textArgument`, and `copyText` puts text into a caller's C buffer.
 */
#include "host/HostCaller.h"

#include <cstring>

#include "engine/base/Log.h"

using engine::HostValue;

// The result of `current()` is used straight away, so a runtime must be in place before the first
// wrapper runs.
HostValue HostCaller::call(const char* hostClass, const char* method, const char* signature,
                           const Args& args) {
    // Looked up anew on every call: a host may gain or lose methods.
    return engine::HostRuntime::current()->callStatic(hostClass, method, signature, args);
}

bool HostCaller::check(const char* wrapper, const char* method, const char* signature,
                       const HostValue& answer, HostValue::Kind expected) {
    // Kinds must be equal and nothing is converted: an Int answer to `callBool` gives the
    // fallback, even if it is 1.
    if (answer.kind() == expected) {
        return true;
    }
    if (!answer.isMissing()) {
        engine::log("%s: host answered %s to %s%s; using the default", wrapper, answer.describe().c_str(),
                    method, signature);
    }
    return false;
}

// There is no value to hand back, so `check` runs only for its log line about an answer that is
// not void.
void HostCaller::callVoid(const char* wrapper, const char* hostClass, const char* method,
                          const char* signature, const Args& args) {
    (void)check(wrapper, method, signature, call(hostClass, method, signature, args), HostValue::Kind::Void);
}

bool HostCaller::callBool(const char* wrapper, const char* hostClass, const char* method,
                          const char* signature, bool fallback) {
    // The argument list is empty, so only methods whose signature starts with `()` can be asked
    // this way.
    HostValue answer = call(hostClass, method, signature, {});
    return check(wrapper, method, signature, answer, HostValue::Kind::Bool) ? answer.boolOr(fallback)
                                                                            : fallback;
}

int HostCaller::callInt(const char* wrapper, const char* hostClass, const char* method, const char* signature,
                        int fallback) {
    HostValue answer = call(hostClass, method, signature, {});
    return check(wrapper, method, signature, answer, HostValue::Kind::Int) ? answer.intOr(fallback)
                                                                           : fallback;
}

float HostCaller::callFloat(const char* wrapper, const char* hostClass, const char* method,
                            const char* signature, float fallback) {
    HostValue answer = call(hostClass, method, signature, {});
    return check(wrapper, method, signature, answer, HostValue::Kind::Float) ? answer.floatOr(fallback)
                                                                             : fallback;
}

// Takes no fallback, so a caller cannot tell a missing method from a host that answered an empty
// text.
std::string HostCaller::callText(const char* wrapper, const char* hostClass, const char* method,
                                 const char* signature) {
    HostValue answer = call(hostClass, method, signature, {});
    // A null Java string reaches us as some other kind than text.
    return check(wrapper, method, signature, answer, HostValue::Kind::Text) ? answer.textOr(std::string())
                                                                            : std::string();
}

HostValue HostCaller::textArgument(const char* wrapper, const char* text) {
    // Caught here because a std::string must not be built from a null pointer.
    if (text == nullptr) {
        engine::log("%s: null text argument; passing the empty text", wrapper);
        return HostValue::text(std::string());
    }
    return HostValue::text(text);
}

std::size_t HostCaller::copyText(const std::string& text, char* buffer, std::size_t capacity) {
    if (buffer != nullptr && capacity > 0) {
        // Leaves one byte for the NUL. With capacity 4, "abc" is copied whole, while "hello" gives
        // 3 copied bytes, "hel", and a returned length of 5.
        std::size_t copied = text.size() < capacity ? text.size() : capacity - 1;
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    // Returned even when nothing was written, so a call with a null buffer measures the text; the
    // buffer then needs one byte more.
    return text.size();
}
