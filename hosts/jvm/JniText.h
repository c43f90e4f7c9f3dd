#pragma once
// Texts across the JVM border: the engine's UTF-8 on this side, Java's
// UTF-16 on the other (see Utf16.h for why not the JNI's modified UTF-8).
// Neither function clears a Java exception: the caller checks for one.

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

class JniText {
public:
    // A new local reference, which the caller deletes; null when the VM could
    // not make the string (an exception is then pending) or the text is too
    // long for a Java string (logged).
    [[nodiscard]] static jstring toJava(JNIEnv* env, std::string_view utf8);
    // The text of `text`, copied out before the characters are given back;
    // nothing for a null string or when the VM could not hand out the
    // characters (an exception is then pending).
    [[nodiscard]] static std::optional<std::string> toUtf8(JNIEnv* env, jstring text);
};
