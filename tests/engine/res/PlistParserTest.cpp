/*
 * Checks that property lists in XML become a tree of typed values, and that the small text formats
 * found inside them, braced geometry and base64, are read strictly. Values are read leniently,
 * with null or a fallback for an absent key or a wrong type, whereas broken input rejects the
 * whole document. Each rejected document gives a null value and one log line naming the input.
 * Besides inline samples, the tests read asset files, so the sizes and values expected there
 * change with those assets.
 */
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/res/PlistParser.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::PlistParser;
using engine::PlistValue;

// Wraps a value in the header and root element, so that a case spells out only the part it is
// about. An empty body gives a well-formed plist with no value in it.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           body + "</plist>";
}

TEST(PlistParserTest, ReadsEveryValueType) {
    const PlistValue root = PlistParser::parseString(plist(R"(
        <dict>
          <key>name</key><string>Tom &amp; Jerry</string>
          <key>count</key><integer>-42</integer>
          <key>scale</key><real>0.25</real>
          <key>yes</key><true/>
          <key>no</key><false/>
          <key>blob</key><data>
            AAEC
            /w==
          </data>
          <key>when</key><date>2012-07-20T10:30:05Z</date>
          <key>list</key><array><integer>1</integer><string>two</string><array/></array>
          <key>empty</key><string></string>
          <!-- comments are not values -->
          <key>nested</key><dict><key>k</key><real>1e3</real></dict>
        </dict>)"),
                                                     "types.plist");
    ASSERT_TRUE(root.isDictionary());
    // Only the top-level keys count: the comment adds nothing, and k belongs to the nested
    // dictionary.
    EXPECT_EQ(root.size(), 10u);
    EXPECT_EQ(root["name"].asString(), "Tom & Jerry");
    EXPECT_EQ(root["count"].getType(), PlistValue::Type::Integer);
    EXPECT_EQ(root["count"].asInt(), -42);
    EXPECT_EQ(root["scale"].getType(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(root["scale"].asDouble(), 0.25);
    EXPECT_TRUE(root["yes"].asBool());
    EXPECT_EQ(root["no"].getType(), PlistValue::Type::Bool);
    // The fallback is true, so a false result can only come from the stored value.
    EXPECT_FALSE(root["no"].asBool(true));
    // AAEC decodes to 0, 1, 2 and /w== to 255; the line break and indentation between them are
    // ignored.
    EXPECT_EQ(root["blob"].asData(), (std::vector<std::uint8_t>{0, 1, 2, 255}));
    // The trailing Z marks UTC, so the result does not depend on the time zone of the machine.
    EXPECT_EQ(root["when"].asDate().secondsSinceEpoch, 1342780205);
    ASSERT_EQ(root["list"].asArray().size(), 3u);
    EXPECT_EQ(root["list"].asArray()[1].asString(), "two");
    EXPECT_EQ(root["list"].asArray()[2].getType(), PlistValue::Type::Array);
    // An empty element is still a string, and differs from an absent key, which reads as null.
    EXPECT_TRUE(root["empty"].isString());
    EXPECT_DOUBLE_EQ(root["nested"]["k"].asDouble(), 1000.0);
    EXPECT_TRUE(root["absent"].isNull());
    // Indexing a value that is not a dictionary gives null, so a chain of lookups needs no check
    // at each step.
    EXPECT_TRUE(root["name"]["not a dict"].isNull());
}

TEST(PlistParserTest, NumbersReadAcrossTypesAsSheetsAndEmittersStoreThem) {
    const PlistValue root = PlistParser::parseString(
        plist("<dict><key>r</key><real>934</real><key>i</key><integer>770</integer>"
              "<key>s</key><string> -0.5 </string><key>word</key><string>abc</string></dict>"),
        "n.plist");
    EXPECT_EQ(root["r"].asInt(), 934);
    EXPECT_FLOAT_EQ(root["i"].asFloat(), 770.0f);
    // The number is stored as text with spaces around it, which are ignored.
    EXPECT_FLOAT_EQ(root["s"].asFloat(), -0.5f);
    // Text that is not a number gives the fallback and not 0.
    EXPECT_EQ(root["word"].asInt(7), 7);
}

TEST(PlistParserTest, ReadsTheRealSheetsAndEmitters) {
    const PlistValue coins = PlistParser::parseFile(restest::realSheets() + "/coins.plist");
    EXPECT_EQ(coins["frames"].size(), 24u);
    EXPECT_EQ(coins["metadata"]["format"].asInt(), 2);
    EXPECT_EQ(coins["frames"]["coin01.png"]["sourceColorRect"].asString(), "{{2,2},{28,28}}");

    const PlistValue zwoptex = PlistParser::parseFile(restest::realSheets() + "/Zwoptex.plist");
    EXPECT_EQ(zwoptex["metadata"]["version"].asString(), "2.0.0");
    ASSERT_EQ(zwoptex["frames"]["200x150.png"]["aliases"].asArray().size(), 1u);
    // Only the type is checked, so the list may be empty but must not read as null.
    EXPECT_TRUE(zwoptex["frames"]["made-with-zwoptex"]["aliases"].isArray());

    const PlistValue galaxy = PlistParser::parseFile(restest::realAssets() + "/particles/Galaxy.plist");
    EXPECT_EQ(galaxy.size(), 48u);
    EXPECT_EQ(galaxy["maxParticles"].getType(), PlistValue::Type::Real);
    // The file stores this count as a real, and readers still get it as an integer.
    EXPECT_EQ(galaxy["maxParticles"].asInt(), 934);
    EXPECT_EQ(galaxy["blendFuncSource"].asInt(), 770);
    EXPECT_EQ(galaxy["textureImageData"].asString().size(), 1192u);

    EXPECT_EQ(PlistParser::parseFile(restest::realAssets() + "/particles/ex.plist").size(), 55u);
}

TEST(PlistParserTest, GarbageGivesNullAndOneLineNamingTheInput) {
    const std::vector<std::uint8_t> bytes = restest::readFile(restest::realSheets() + "/coins.plist");
    const std::string real(bytes.begin(), bytes.end());
    // With an empty file the truncated case below would turn into the empty input case and pass
    // without testing a cut-off sheet.
    ASSERT_FALSE(real.empty());
    std::string deep;
    // Each pass wraps the array once more, giving 100 levels of well-formed XML, so only a limit
    // on depth can reject it.
    for (int i = 0; i < 100; ++i) {
        deep = "<array>" + deep + "</array>";
    }
    deep = plist(deep);

    const struct {
        const char* what;
        // A std::string with an explicit length keeps the zero bytes of the binary case, which
        // would end a C string early.
        std::string input;
    } cases[] = {
        {"truncated real sheet", real.substr(0, real.size() / 2)},
        {"not xml", "this is not a property list"},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)},
        {"key without value", plist("<dict><key>a</key></dict>")},
        {"value without key", plist("<dict><string>x</string></dict>")},
        {"bad integer", plist("<integer>12abc</integer>")},
        {"bad real", plist("<real>one</real>")},
        {"bad base64", plist("<data>!!!!</data>")},
        {"bad date", plist("<date>yesterday</date>")},
        {"unknown element", plist("<dict><key>a</key><colour/></dict>")},
        {"empty plist", plist("")},
        {"nested too deeply", deep},
        {"empty input", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Created inside the loop, so each case starts with no lines and the count of one belongs
        // to it alone.
        restest::LogCapture logs;
        EXPECT_TRUE(PlistParser::parseString(c.input, "broken.plist").isNull());
        // Also guards the index on the next line; a failure here ends the whole test and not just
        // this case.
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("'broken.plist'"), std::string::npos) << logs.lines[0];
    }
}

TEST(PlistParserTest, MissingFileGivesNullAndOneLine) {
    restest::LogCapture logs;
    // A file that cannot be found ends the same way as a broken one, so callers need only one
    // check for null.
    EXPECT_TRUE(PlistParser::parseFile("no-such-sheet.plist").isNull());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("no-such-sheet.plist"), std::string::npos);
}

TEST(PlistParserTest, GeometryStrings) {
    engine::Vec2 point;
    EXPECT_TRUE(PlistParser::parseVec2("{2,84}", point));
    EXPECT_EQ(point, engine::Vec2(2, 84));
    // Spaces may stand outside and inside the braces, and -0.0 compares equal to 0.
    EXPECT_TRUE(PlistParser::parseVec2(" { 400.0 , -0.0 } ", point));
    EXPECT_EQ(point, engine::Vec2(400, 0));
    EXPECT_TRUE(PlistParser::parseVec2("{-1.5,+3}", point));
    EXPECT_EQ(point, engine::Vec2(-1.5f, 3));

    engine::Size size;
    EXPECT_TRUE(PlistParser::parseSize("{2048.0,2048.0}", size));
    EXPECT_EQ(size, engine::Size(2048, 2048));

    engine::Rect rect;
    EXPECT_TRUE(PlistParser::parseRect("{{608,808},{400,600}}", rect));
    EXPECT_EQ(rect, engine::Rect(608, 808, 400, 600));
    // Spaces are accepted between the nested pairs as well.
    EXPECT_TRUE(PlistParser::parseRect("{ {808.0, 1412.0} , {228.0,228.0} }", rect));
    EXPECT_EQ(rect, engine::Rect(808, 1412, 228, 228));

    // A failed parse must not touch the output. Several bad strings begin with valid numbers, so
    // writing them as they are read would replace 808 with 1 and show up here.
    const engine::Rect untouched = rect;
    for (const char* bad : {"", "{}", "{1}", "1,2", "{1,2", "{a,b}", "{1,2} tail", "{{1,2},{3}}",
                            "{{1,2},{3,4}", "{{1,2}{3,4}}", "{{1,2},{3,4}} x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PlistParser::parseRect(bad, rect));
        EXPECT_EQ(rect, untouched);
    }
    // A point is exactly two numbers: neither a rectangle nor a third number is accepted.
    EXPECT_FALSE(PlistParser::parseVec2("{{1,2},{3,4}}", point));
    EXPECT_FALSE(PlistParser::parseVec2("{1,2,3}", point));
}

TEST(PlistParserTest, Base64) {
    const struct {
        const char* text;
        std::vector<std::uint8_t> bytes;
    } good[] = {
        {"", {}},
        {"TWFu", {'M', 'a', 'n'}},
        {"TWE=", {'M', 'a'}},
        {"TWE", {'M', 'a'}},  // padding left out
        {"TQ==", {'M'}},
        {"T W\nF u", {'M', 'a', 'n'}},
        {"+/8=", {0xfb, 0xff}},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        auto bytes = PlistParser::decodeBase64(c.text);
        // An empty text succeeds with no bytes, so success has to be told from has_value() and not
        // from the size.
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, c.bytes);
    }
    // A single character holds 6 bits, less than a byte, and TWFuT leaves one such character over.
    // The dash is not in this alphabet, and nothing may follow the padding.
    for (const char* bad : {"T", "TWFuT", "TW-u", "TQ==TQ=="}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PlistParser::decodeBase64(bad).has_value());
    }
}

}  // namespace
