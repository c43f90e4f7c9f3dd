/*
 * Builds, reads back and serialises the values held in trace records. The simple factories start
 * from a null value and fill its variant, and fromHost sorts a host value by kind and passes it on
 * to them. The readers test which alternative is held and return a fallback on a mismatch.
 * writeJson switches on type(), which is the variant's index cast to the enum, so enumerators and
 * alternatives must stay in the same order. It recurses into arrays and objects and sends texts
 * and member keys through writeJsonString, which asks utf8Length about bytes outside ASCII.
 */
#include "hosts/sim/TraceValue.h"

#include "engine/platform/HostValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

TraceValue TraceValue::boolean(bool value) {
    TraceValue result;
    result.value_ = value;
    return result;
}

TraceValue TraceValue::integer(long long value) {
    TraceValue result;
    result.value_ = value;
    return result;
}

TraceValue TraceValue::real(double value) {
    TraceValue result;
    // Otherwise the value stays null, so writeJson never meets a Real that std::to_chars would
    // print as "inf" or "nan".
    if (std::isfinite(value)) {
        result.value_ = value;
    }
    return result;
}

TraceValue TraceValue::text(std::string value) {
    TraceValue result;
    result.value_ = std::move(value);
    return result;
}

TraceValue TraceValue::array(Array values) {
    TraceValue result;
    result.value_ = std::move(values);
    return result;
}

TraceValue TraceValue::object(Members members) {
    TraceValue result;
    result.value_ = std::move(members);
    return result;
}

// Missing and Void both end as null here; a caller that must tell them apart has to ask the host
// value itself, as TraceWriter::hostCall does.
TraceValue TraceValue::fromHost(const engine::HostValue& value) {
    using Kind = engine::HostValue::Kind;
    switch (value.kind()) {
        case Kind::Int:
            return integer(value.intOr(0));
        case Kind::Bool:
            return boolean(value.boolOr(false));
        case Kind::Float: {
            // Through the float's shortest text, so 0.1f reads 0.1 and not
            // its double expansion.
            char buffer[32];
            // The float overload is what gives the short text; widening 0.1f directly would give
            // 0.10000000149011612. One byte is held back for the terminator that strtod needs. An
            // infinity passes through as "inf" and becomes null in real().
            const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value.floatOr(0.0f));
            *written.ptr = '\0';
            return real(std::strtod(buffer, nullptr));
        }
        case Kind::Text:
            return text(value.textOr(""));
        case Kind::Object: {
            const engine::HostObject object = value.objectOr();
            if (object.isNull()) {
                return {};
            }
            return TraceValue::object({{"object", integer(static_cast<long long>(object.handle))}});
        }
        case Kind::Missing:
        case Kind::Void:
            break;
    }
    return {};
}

bool TraceValue::boolOr(bool fallback) const {
    const bool* value = std::get_if<bool>(&value_);
    return value != nullptr ? *value : fallback;
}

// The held type must match exactly, with no conversion: a Real 3.0 or a Bool yields the fallback.
long long TraceValue::intOr(long long fallback) const {
    const long long* value = std::get_if<long long>(&value_);
    return value != nullptr ? *value : fallback;
}

std::string TraceValue::textOr(const std::string& fallback) const {
    const std::string* value = std::get_if<std::string>(&value_);
    return value != nullptr ? *value : fallback;
}

const TraceValue::Array& TraceValue::items() const {
    // Static, so the returned reference outlives the call. For a real array the reference points
    // into this value and lasts only until that is changed or destroyed.
    static const Array empty;
    const Array* value = std::get_if<Array>(&value_);
    return value != nullptr ? *value : empty;
}

namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t min = 0;
    std::uint32_t code = 0;
    // 0xc0 and 0xc1 could only start overlong forms and leads above 0xf4 only codes past U+10FFFF,
    // so they fall to the last branch along with stray continuation bytes.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        min = 0x80;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        min = 0x800;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        min = 0x10000;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text. The caller keeps i below the size, so the
    // subtraction cannot wrap.
    if (text.size() - i < length) {
        return 0;
    }
    // Each continuation byte adds six bits: e2 82 ac starts with 2, becomes 0x82 and then 0x20ac,
    // the euro sign.
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (byte(i + k) & 0x3fu);
    }
    // A code below min was spelled with too many bytes, as e0 80 80 is for zero. Surrogates, such
    // as ed a0 80 for 0xd800, are not valid UTF-8 either.
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return 0;
    }
    return length;
}

}  // namespace

void TraceValue::writeJsonString(std::string_view text, std::string& out) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        // Most texts are plain: copy each run of printable ASCII at once.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto p = static_cast<unsigned char>(text[plain]);
            if (p < 0x20 || p >= 0x7f || p == '"' || p == '\\') {
                break;
            }
            ++plain;
        }
        // The run may have reached the end of the text, so the loop condition is tested again
        // before text[i] is read.
        if (plain > i) {
            out.append(text.data() + i, plain - i);
            i = plain;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length == 0) {
                // Only one byte is skipped, so the next is judged afresh: c3 41 gives one
                // replacement and then a plain A, while a cut-off e2 82 gives two replacements.
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out.push_back('"');
}

void TraceValue::writeJson(std::string& out) const {
    switch (type()) {
        case Type::Null:
            out += "null";
            break;
        case Type::Bool:
            out += std::get<bool>(value_) ? "true" : "false";
            break;
        case Type::Int:
            out += std::to_string(std::get<long long>(value_));
            break;
        case Type::Real: {
            // The shortest text that reads back as the same number.
            char buffer[32];
            // A whole number loses its fraction here: 2.0 is written as 2, so the file does not
            // show whether the value was a Real or an Int.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
            out.append(buffer, result.ptr);
            break;
        }
        case Type::Text:
            writeJsonString(std::get<std::string>(value_), out);
            break;
        case Type::Array: {
            out.push_back('[');
            bool first = true;
            for (const TraceValue& item : std::get<Array>(value_)) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                item.writeJson(out);
            }
            out.push_back(']');
            break;
        }
        case Type::Object: {
            out.push_back('{');
            bool first = true;
            // Members keep their insertion order and are not checked for duplicates; a key added
            // twice is written twice.
            for (const auto& [key, value] : std::get<Members>(value_)) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                writeJsonString(key, out);
                out.push_back(':');
                value.writeJson(out);
            }
            out.push_back('}');
            break;
        }
    }
}
