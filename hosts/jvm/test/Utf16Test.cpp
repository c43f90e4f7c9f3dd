/*
 * Checks both directions of the converter against fixed tables and then against each other. The
 * tables pin exact results, including how many U+FFFD a malformed input yields, while the last
 * test sends every code point that is not a surrogate through both directions. They complement
 * each other: a round trip alone would miss two faults that cancel out.
 */
#include "hosts/jvm/Utf16.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Utf8Case {
    const char* name;
    // Strings that know their length, not char pointers, because EmbeddedNul passes a length of 3
    // to keep the character after the NUL.
    std::string utf8;
    std::u16string utf16;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8ToUtf16 : public testing::TestWithParam<Utf8Case> {};

// The bytes F0 9F 98 are a valid start of a four-byte form, so cut off they give one U+FFFD. ED A0
// 80 gives three, because A0 may not follow ED and each byte then fails alone.
TEST_P(Utf8ToUtf16, DecodesOrReplaces) { EXPECT_EQ(GetParam().utf16, Utf16::fromUtf8(GetParam().utf8)); }

// Malformed input becomes one U+FFFD per maximal ill-formed part; the bytes
// after it decode as usual.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16,
    testing::Values(Utf8Case{"Empty", "", u""}, Utf8Case{"Ascii", "abc", u"abc"},
                    Utf8Case{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    Utf8Case{"TwoByte", "\xC3\xBC", u"\u00FC"},
                    Utf8Case{"ThreeByte", "\xE7\x89\x88", u"\u7248"},
                    Utf8Case{"LastOfTheBmp", "\xEF\xBF\xBF", u"\uFFFF"},
                    Utf8Case{"FourByteIsASurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                    Utf8Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                    Utf8Case{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
                    Utf8Case{"InvalidLeadBytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"BeyondU10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"CutAtTheEnd", "ok\xF0\x9F\x98", u"ok\uFFFD"},
                    Utf8Case{"CutBeforeAscii", "\xE7\x89z", u"\uFFFDz"},
                    Utf8Case{"CutBeforeANewLead", "\xE7\xC3\xBC", u"\uFFFD\u00FC"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

struct Utf16Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

void PrintTo(const Utf16Case& c, std::ostream* out) { *out << c.name; }

class Utf16ToUtf8 : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8, EncodesOrReplaces) { EXPECT_EQ(GetParam().utf8, Utf16::toUtf8(GetParam().utf16)); }

INSTANTIATE_TEST_SUITE_P(
    Table, Utf16ToUtf8,
    testing::Values(Utf16Case{"Ascii", u"abc", "abc"},
                    Utf16Case{"EmbeddedNul", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
                    Utf16Case{"TwoAndThreeByte", u"\u00FC\u7248", "\xC3\xBC\xE7\x89\x88"},
                    Utf16Case{"SurrogatePair", u"\U0001F600", "\xF0\x9F\x98\x80"},
                    Utf16Case{"HighestCodePoint", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
                    Utf16Case{"LoneHigh", std::u16string{u'x', 0xD83D, u'y'}, "x\xEF\xBF\xBDy"},
                    Utf16Case{"LoneLow", std::u16string{0xDE00}, "\xEF\xBF\xBD"},
                    Utf16Case{"HighAtTheEnd", std::u16string{u'x', 0xD83D}, "x\xEF\xBF\xBD"},
                    Utf16Case{"SwappedPair", std::u16string{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<Utf16Case>& info) { return info.param.name; });

TEST(Utf16, EveryCodePointRoundTrips) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are no characters of their own and would come back as U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        std::u32string one(1, cp);
        // Built by hand, independently of the converter. For U+1F600 the offset is 0xF600: its
        // upper bits 0x3D give 0xD83D, its lower ten bits 0x200 give 0xDE00.
        std::u16string units = cp < 0x10000
                                   ? std::u16string(1, static_cast<char16_t>(cp))
                                   : std::u16string{static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                                                    static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        const std::string utf8 = Utf16::toUtf8(units);
        // ASSERT stops at the first failure instead of reporting up to a million.
        ASSERT_EQ(units, Utf16::fromUtf8(utf8)) << "U+" << std::hex << static_cast<unsigned long>(cp);
    }
}

}  // namespace
