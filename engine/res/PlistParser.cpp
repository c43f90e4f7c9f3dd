/*
 * Turns XML text into a PlistValue tree in two stages: pugixml builds a document, then a recursive
 * reader converts its elements to values, depth first. The file and string entry points both end
 * in parseData, which steps inside a <plist> wrapper when there is one. A failure is logged once,
 * where it is found, and travels up as false, so the caller gets a null value and never a partial
 * tree. The geometry and base64 helpers work on text alone and log nothing.
 */
#include "engine/res/PlistParser.h"

#include "engine/base/Log.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/res/FileUtils.h"

#include <pugixml.hpp>

#include <array>
#include <charconv>

namespace engine {

namespace {

// Deeper nesting than any real plist; guards the recursive reader against
// hostile input.
constexpr int kMaxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns a narrower view of the same characters, valid only as long as the caller's text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Succeeds only when the whole trimmed text is one number in range: "12" passes, "12px" and ""
// fail. from_chars does not accept a leading plus sign, so it is removed first. `out` may have
// been written even when the answer is false, as with "12px", so callers parse into locals or
// discard it.
template <class Number>
bool parseNumber(std::string_view text, Number& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// 1970-01-01 based day number of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the very end of a year; January and
    // February therefore belong to the year before. 1970-01-01 becomes year 1969 with era 4, yoe
    // 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round down for negative years, which keeps yoe within
    // 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // For months after February the -3 is converted to unsigned and the sum wraps round to m - 3,
    // so March counts as month 0 and February as 11.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Plists write dates as "YYYY-MM-DDTHH:MM:SSZ".
bool parseDate(std::string_view text, PlistValue::Date& out) {
    text = trim(text);
    // Once the length and the separators are known to fit, every substr below takes a field at a
    // fixed offset and cannot run past the end.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return false;
    }
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!parseNumber(text.substr(0, 4), year) || !parseNumber(text.substr(5, 2), month) ||
        !parseNumber(text.substr(8, 2), day) || !parseNumber(text.substr(11, 2), hour) ||
        !parseNumber(text.substr(14, 2), minute) || !parseNumber(text.substr(17, 2), second)) {
        return false;
    }
    // Second 60 is let through for leap seconds; it counts as the first second of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return false;
    }
    out.secondsSinceEpoch = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

// Builds one PlistValue for each element. Every level collects its result in a local and assigns
// `out` only when it is complete, so a failed read leaves `out` as it was.
class Reader {
public:
    explicit Reader(const std::string& name) : name_(name) {}

    // Fills `out`; on failure logs one line and answers false.
    bool read(const pugi::xml_node& node, PlistValue& out, int depth) {
        // The root has depth 0 and each nested value adds one: a value at depth 64 is still read,
        // one at 65 fails the whole parse.
        if (depth > kMaxDepth) {
            return fail(node, "is nested too deeply");
        }
        std::string_view tag = node.name();
        if (tag == "dict") {
            return readDictionary(node, out, depth);
        }
        if (tag == "array") {
            PlistValue::Array array;
            for (pugi::xml_node child = firstElement(node); child; child = nextElement(child)) {
                PlistValue element;
                if (!read(child, element, depth + 1)) {
                    return false;
                }
                array.push_back(std::move(element));
            }
            out = PlistValue::makeArray(std::move(array));
            return true;
        }
        if (tag == "string") {
            // An element without text gives "", so <string/> is a valid empty string, whereas an
            // empty <integer/> or <real/> fails in parseNumber.
            out = PlistValue::makeString(node.text().get());
            return true;
        }
        if (tag == "integer") {
            std::int64_t number = 0;
            if (!parseNumber(std::string_view(node.text().get()), number)) {
                return fail(node, "is not an integer");
            }
            out = PlistValue::makeInteger(number);
            return true;
        }
        if (tag == "real") {
            double number = 0.0;
            if (!parseNumber(std::string_view(node.text().get()), number)) {
                return fail(node, "is not a number");
            }
            out = PlistValue::makeReal(number);
            return true;
        }
        if (tag == "true" || tag == "false") {
            out = PlistValue::makeBool(tag == "true");
            return true;
        }
        if (tag == "data") {
            // An empty <data/> decodes to an empty vector, which counts as success; only nullopt
            // is a failure.
            auto bytes = PlistParser::decodeBase64(node.text().get());
            if (!bytes) {
                return fail(node, "is not valid base64");
            }
            out = PlistValue::makeData(std::move(*bytes));
            return true;
        }
        if (tag == "date") {
            PlistValue::Date date;
            if (!parseDate(node.text().get(), date)) {
                return fail(node, "is not a date of the form YYYY-MM-DDTHH:MM:SSZ");
            }
            out = PlistValue::makeDate(date);
            return true;
        }
        // An unknown element is not skipped: it fails the whole document.
        return fail(node, "is not a property-list element");
    }

private:
    // Children are filtered by type because text nodes are siblings of elements too. An empty
    // <dict> written over two lines, for example, holds its line break as a text node under the
    // parse flags used in parseData.
    static pugi::xml_node firstElement(const pugi::xml_node& parent) {
        pugi::xml_node child = parent.first_child();
        while (child && child.type() != pugi::node_element) {
            child = child.next_sibling();
        }
        return child;
    }
    static pugi::xml_node nextElement(const pugi::xml_node& node) {
        pugi::xml_node next = node.next_sibling();
        while (next && next.type() != pugi::node_element) {
            next = next.next_sibling();
        }
        return next;
    }

    bool readDictionary(const pugi::xml_node& node, PlistValue& out, int depth) {
        PlistValue::Dictionary dict;
        // Each round consumes two elements, a <key> and the value after it. The last statement
        // moves `key` on to that value, so that the loop step reaches the following <key>.
        for (pugi::xml_node key = firstElement(node); key; key = nextElement(key)) {
            if (std::string_view(key.name()) != "key") {
                return fail(key, "stands where a <key> was expected");
            }
            pugi::xml_node value = nextElement(key);
            if (!value) {
                return fail(key, "has no value");
            }
            PlistValue element;
            if (!read(value, element, depth + 1)) {
                return false;
            }
            // When a key occurs twice, the later value replaces the earlier one.
            dict.insert_or_assign(std::string(key.text().get()), std::move(element));
            key = value;
        }
        out = PlistValue::makeDictionary(std::move(dict));
        return true;
    }

    // Always answers false, so that a caller can log and give up in one return statement.
    bool fail(const pugi::xml_node& node, const char* what) {
        log("PlistParser: '%s' is not a valid property list: <%s> at byte %td %s; nothing read",
            name_.c_str(), node.name(), node.offset_debug(), what);
        return false;
    }
    // Refers to the string passed to the constructor, which must outlive the reader.
    const std::string& name_;
};

// Accepts "{a,b}" at the front of `text`; leaves the rest in `text`.
bool parsePair(std::string_view& text, float& a, float& b) {
    text = trim(text);
    if (text.empty() || text.front() != '{') {
        return false;
    }
    std::size_t comma = text.find(',');
    std::size_t close = text.find('}');
    // A comma after the closing brace belongs to something else, as in "{1},{2,3}", so the first
    // group is no pair.
    if (comma == std::string_view::npos || close == std::string_view::npos || comma > close) {
        return false;
    }
    // In "{12,5}" the comma is at 3 and the brace at 5, so the pieces are substr(1, 2) and
    // substr(4, 1). A third number would stay in the second piece and make parseNumber fail.
    if (!parseNumber(text.substr(1, comma - 1), a) ||
        !parseNumber(text.substr(comma + 1, close - comma - 1), b)) {
        return false;
    }
    // The rest is left for the caller to judge: parseVec2 accepts only white space there,
    // parseRect expects a comma and a second pair.
    text.remove_prefix(close + 1);
    return true;
}

}  // namespace

PlistValue PlistParser::parseFile(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(filename);
    if (path.empty()) {
        log("PlistParser::parseFile: '%s' not found; nothing read", filename.c_str());
        return {};
    }
    std::vector<std::uint8_t> data = files->getDataFromFile(path);
    if (data.empty()) {
        log("PlistParser::parseFile: '%s' is empty or unreadable; nothing read", filename.c_str());
        return {};
    }
    // Log lines further down carry the name as it was asked for, not the resolved path.
    return parseData(data.data(), data.size(), filename);
}

PlistValue PlistParser::parseString(std::string_view xml, const std::string& name) {
    return parseData(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), name);
}

PlistValue PlistParser::parseData(const std::uint8_t* data, std::size_t size, const std::string& name) {
    // Also catches an empty string_view from parseString, whose pointer may be null.
    if (data == nullptr || size == 0) {
        log("PlistParser: '%s' is empty; nothing read", name.c_str());
        return {};
    }
    // parse_ws_pcdata_single keeps white space that is the only content of an element, so <string>
    // </string> reads as a space instead of "". Indentation between elements is still dropped.
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        log("PlistParser: '%s' is not a valid property list: %s at byte %td; nothing read", name.c_str(),
            parsed.description(), parsed.offset);
        return {};
    }
    pugi::xml_node root = document.document_element();
    // The wrapper is optional: a document whose root is directly a <dict> or another value is read
    // as well. Inside <plist> only the first element counts.
    if (std::string_view(root.name()) == "plist") {
        pugi::xml_node child = root.first_child();
        while (child && child.type() != pugi::node_element) {
            child = child.next_sibling();
        }
        if (!child) {
            log("PlistParser: '%s' holds an empty <plist>; nothing read", name.c_str());
            return {};
        }
        root = child;
    }
    PlistValue value;
    Reader reader(name);
    if (!reader.read(root, value, 0)) {
        return {};
    }
    return value;
}

bool PlistParser::parseVec2(std::string_view text, Vec2& out) {
    float x = 0.0f, y = 0.0f;
    // Text left after the closing brace is an error, and the locals keep `out` untouched until
    // that is known.
    if (!parsePair(text, x, y) || !trim(text).empty()) {
        return false;
    }
    out = Vec2(x, y);
    return true;
}

bool PlistParser::parseSize(std::string_view text, Size& out) {
    Vec2 pair;
    if (!parseVec2(text, pair)) {
        return false;
    }
    out = Size(pair.x, pair.y);
    return true;
}

bool PlistParser::parseRect(std::string_view text, Rect& out) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') {
        return false;
    }
    // Taking off the outer braces leaves two plain pairs: "{{1,2},{3,4}}" becomes "{1,2},{3,4}",
    // and after the first parsePair ",{3,4}" remains.
    text = text.substr(1, text.size() - 2);
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (!parsePair(text, x, y)) {
        return false;
    }
    text = trim(text);
    if (text.empty() || text.front() != ',') {
        return false;
    }
    text.remove_prefix(1);
    if (!parsePair(text, w, h) || !trim(text).empty()) {
        return false;
    }
    out = Rect(x, y, w, h);
    return true;
}

std::optional<std::vector<std::uint8_t>> PlistParser::decodeBase64(std::string_view text) {
    // Maps a character to its 6-bit value at compile time; -1 marks characters outside the
    // alphabet.
    static constexpr std::array<std::int8_t, 256> kTable = [] {
        std::array<std::int8_t, 256> table{};
        table.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) {
            table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        }
        return table;
    }();

    std::vector<std::uint8_t> out;
    // Three bytes for each four characters, plus room for an incomplete last group.
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : text) {
        if (isSpace(c)) {
            continue;
        }
        // Padding adds no bits. It only closes the data: a further alphabet character after it is
        // rejected below.
        if (c == '=') {
            padding = true;
            continue;
        }
        // char may be signed, so without the cast a byte above 127 would become a negative index.
        std::int8_t sextet = kTable[static_cast<unsigned char>(c)];
        if (sextet < 0 || padding) {
            return std::nullopt;
        }
        // Earlier characters end up in the higher bits, and four of them make 24 bits or three
        // bytes. "TWFu" gives 19, 22, 5, 46 and so the bytes 77, 97, 110.
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single leftover character has 6 bits, too few for a byte. Two have 12 bits, of which the
    // low 4 are dropped: "TQ" gives 19 and 16, together 1232, and 1232 >> 4 = 77. Three have 18
    // bits, of which the low 2 are dropped.
    if (count == 1) {
        return std::nullopt;
    }
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

}  // namespace engine
