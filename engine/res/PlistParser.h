#pragma once
// Reads Apple XML property lists (sprite sheets, particle emitters, settings)
// into PlistValue trees, plus the "{x,y}" and "{{x,y},{w,h}}" strings that
// sheets use for points, sizes and rectangles.
// Truncated or garbage input gives a null value and one log line naming the
// file. Binary plists and writing are not supported: nothing the app ships
// needs them.

#include "engine/res/PlistValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Rect;
struct Size;
struct Vec2;

class PlistParser {
public:
    // Looks the file up through FileUtils; a missing file is logged too.
    [[nodiscard]] static PlistValue parseFile(const std::string& filename);
    // `name` only names the input in log lines.
    [[nodiscard]] static PlistValue parseData(const std::uint8_t* data, std::size_t size,
                                              const std::string& name);
    [[nodiscard]] static PlistValue parseString(std::string_view xml, const std::string& name);

    // "{x,y}" (spaces allowed, numbers may be reals such as "-0.0"); false,
    // and `out` untouched, when the text has another shape.
    [[nodiscard]] static bool parseVec2(std::string_view text, Vec2& out);
    [[nodiscard]] static bool parseSize(std::string_view text, Size& out);
    // "{{x,y},{w,h}}".
    [[nodiscard]] static bool parseRect(std::string_view text, Rect& out);

    // Standard base64; whitespace is skipped and missing padding is accepted.
    // nullopt for any other character or a dangling single character.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);
};

}  // namespace engine
