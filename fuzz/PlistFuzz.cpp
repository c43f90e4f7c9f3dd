// The property-list reader: sheets, emitters and settings all come through
// it, and the point, size and rectangle strings inside them.

#include "fuzz/FuzzScratch.h"

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/res/PlistParser.h"
#include "engine/res/PlistValue.h"

#include <string_view>

namespace {

// Touches every node the way readers do, so that a tree the parser built
// wrongly shows up here rather than in a sheet.
void walk(const engine::PlistValue& value, int depth) {
    if (depth > 64) {
        return;
    }
    engine::Rect rect;
    engine::Vec2 point;
    engine::Size size;
    (void)engine::PlistParser::parseRect(value.asString(), rect);
    (void)engine::PlistParser::parseVec2(value.asString(), point);
    (void)engine::PlistParser::parseSize(value.asString(), size);
    (void)value.asFloat();
    (void)value.asInt(0);
    (void)value.asBool();
    for (const engine::PlistValue& item : value.asArray()) {
        walk(item, depth + 1);
    }
    for (const auto& [key, item] : value.asDictionary()) {
        (void)value[key];
        walk(item, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)FuzzScratch::shared();
    walk(engine::PlistParser::parseData(data, size, "fuzz.plist"), 0);
    (void)engine::PlistParser::decodeBase64(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
