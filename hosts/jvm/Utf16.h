#pragma once
// UTF-8 <-> UTF-16, the two encodings that meet at the JVM border. Texts
// cross as UTF-16 (NewString, GetStringChars) because the JNI's own "modified
// UTF-8" writes characters beyond the Basic Multilingual Plane as two
// three-byte surrogates and NUL as two bytes, which no UTF-8 reader accepts.
//
// Both directions are total: a malformed sequence becomes U+FFFD, one per
// maximal ill-formed part, and the rest of the text is kept. No JNI here.

#include <string>
#include <string_view>

class Utf16 {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    // Overlong forms, encoded surrogates, code points above U+10FFFF, stray
    // continuation bytes and cut sequences each become U+FFFD.
    [[nodiscard]] static std::u16string fromUtf8(std::string_view utf8);
    // A surrogate without its partner becomes U+FFFD.
    [[nodiscard]] static std::string toUtf8(std::u16string_view utf16);
};
