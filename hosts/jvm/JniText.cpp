/*
 * Passes strings between Java and the engine by way of a std::u16string, leaving the encoding
 * itself to Utf16 and only the VM calls to the functions here.
 */
#include "hosts/jvm/JniText.h"

#include "engine/base/Log.h"
#include "hosts/jvm/Utf16.h"

#include <limits>

static_assert(sizeof(jchar) == sizeof(char16_t), "a jchar is one UTF-16 code unit");

jstring JniText::toJava(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = Utf16::fromUtf8(utf8);
    // jsize is signed and narrower than size_t on 64-bit platforms; a larger count would not
    // survive the cast below.
    if (units.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
        engine::log("JniText::toJava: a text of %zu UTF-16 units is too long for a Java string",
                    units.size());
        return nullptr;
    }
    // The length is passed explicitly, so zero characters inside the text are kept.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::optional<std::string> JniText::toUtf8(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        return std::nullopt;
    }
    // Copied unit by unit: a jchar is not a char16_t to the compiler.
    const std::u16string units(chars, chars + length);
    env->ReleaseStringChars(text, chars);
    return Utf16::toUtf8(units);
}
