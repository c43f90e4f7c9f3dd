/*
 * Converts between UTF-8 and UTF-16 in both directions without failing: ill-formed input yields
 * REPLACEMENT and reading goes on. Each direction decodes one code point at a time and hands it to
 * appendUtf16 or appendUtf8, which rely on their caller for a valid value.
 */
#include "hosts/jvm/Utf16.h"

#include <cstddef>

namespace {

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // Splits the remaining 20 bits into two halves of 10. U+1F600 leaves 0xF600, whose halves 0x3D
    // and 0x200 give D83D DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Writes the shortest form, six bits to each continuation byte. U+20AC takes three: E0|2, 80|2 and
// 80|2C, which is E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string Utf16::fromUtf8(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: one to three bytes give at most one unit and four bytes give two.
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The continuation count and the range the first continuation byte
        // must lie in: narrowing that range is what rules out overlong forms,
        // encoded surrogates (ED A0..BF) and code points past U+10FFFF.
        int count = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        } else {
            // A stray continuation byte, C0/C1 or F5..FF: never valid.
            out.push_back(static_cast<char16_t>(REPLACEMENT));
            ++i;
            continue;
        }
        ++i;
        bool complete = true;
        for (int k = 0; k < count; ++k) {
            if (i >= n) {
                complete = false;
                break;
            }
            const auto next = static_cast<unsigned char>(utf8[i]);
            // For E2 82 41, the 41 ends the sequence without being consumed: one REPLACEMENT
            // stands for E2 82, then 41 is read as "A".
            if (next < low || next > high) {
                // The ill-formed part ends before this byte, which starts
                // anew on the next round.
                complete = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
            ++i;
            // The narrowed range holds for the first continuation byte only; left in place, it
            // would refuse the valid E0 A0 80 at its last byte.
            low = 0x80;
            high = 0xBF;
        }
        if (complete) {
            appendUtf16(out, cp);
        } else {
            out.push_back(static_cast<char16_t>(REPLACEMENT));
        }
    }
    return out;
}

std::string Utf16::toUtf8(std::u16string_view utf16) {
    std::string out;
    // Only a starting size, as one unit can take up to three bytes.
    out.reserve(utf16.size());
    std::size_t i = 0;
    const std::size_t n = utf16.size();
    while (i < n) {
        const char16_t unit = utf16[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as unpaired.
        if (isHighSurrogate(unit) && i + 1 < n && isLowSurrogate(utf16[i + 1])) {
            // Undoes the split in appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            i += 2;
            continue;
        }
        // An unpaired surrogate has no UTF-8 form, so it is replaced; only that one unit is
        // consumed, and the next is judged on its own.
        appendUtf8(out, (isHighSurrogate(unit) || isLowSurrogate(unit)) ? REPLACEMENT : unit);
        ++i;
    }
    return out;
}
