#pragma once
// The one call pattern behind every wrapper: look the static method up on the
// installed host runtime, call it, and turn its answer into the wrapper's
// result. A missing method gives the wrapper's default silently, as a host
// without that method is a normal host; an answer of an unexpected kind (a
// null string among them) gives the default with a log line, since that host
// is broken.
//
// `wrapper` is the exported function's name, used to begin log lines.

#include <cstddef>
#include <string>

#include "engine/platform/HostRuntime.h"
#include "engine/platform/HostValue.h"

class HostCaller {
public:
    using Args = engine::HostRuntime::Args;

    static void callVoid(const char* wrapper, const char* hostClass, const char* method,
                         const char* signature, const Args& args = {});
    [[nodiscard]] static bool callBool(const char* wrapper, const char* hostClass, const char* method,
                                       const char* signature, bool fallback);
    [[nodiscard]] static int callInt(const char* wrapper, const char* hostClass, const char* method,
                                     const char* signature, int fallback);
    [[nodiscard]] static float callFloat(const char* wrapper, const char* hostClass, const char* method,
                                         const char* signature, float fallback);
    // The empty text when the method is missing or answers no text.
    [[nodiscard]] static std::string callText(const char* wrapper, const char* hostClass, const char* method,
                                              const char* signature);

    // A text argument; a null pointer becomes the empty text, with a log line.
    [[nodiscard]] static engine::HostValue textArgument(const char* wrapper, const char* text);

    // Copies `text` into `buffer` as a NUL-terminated string, cut to fit
    // `capacity` bytes, and answers the full length of `text` (so an answer
    // of `capacity` or more means the copy was cut). A null buffer or a zero
    // capacity writes nothing.
    static std::size_t copyText(const std::string& text, char* buffer, std::size_t capacity);

private:
    [[nodiscard]] static engine::HostValue call(const char* hostClass, const char* method,
                                                const char* signature, const Args& args);
    // Logs an answer that is neither missing nor of the `expected` kind;
    // answers true when the answer is of the expected kind.
    static bool check(const char* wrapper, const char* method, const char* signature,
                      const engine::HostValue& answer, engine::HostValue::Kind expected);
};
