/*
 * Turns an ordered JSON tree into text, sending floating-point numbers through FormatFloat and
 * leaving integers, strings and literals to the library's dump. AppendJson recurses through
 * objects and arrays and appends to one string the caller owns; DumpJson does the same walk into a
 * new string.
 */
#include "sim/JsonText.h"

#include <cmath>
#include <cstdio>

namespace tessfall::sim {

std::string FormatFloat(float value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    // The longest text "%.9g" gives for a float is like "-1.17549435e-38", 15 characters, so
    // nothing is cut and n is the real length.
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    std::string text(buf, static_cast<std::size_t>(n));
    // A whole number keeps a fraction so that JSON readers take it as a float; this also keeps
    // the sign of -0.0, which "-0" would lose to an integer reading.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

void AppendJson(std::string& out, const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                // Dumping the key as a JSON string adds the quotes and escapes.
                out += nlohmann::ordered_json(key).dump();
                out += ": ";
                AppendJson(out, item);
            }
            out += '}';
            break;
        }
        case Type::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                AppendJson(out, item);
            }
            out += ']';
            break;
        }
        case Type::number_float:
            // Narrowing first matters: 0.1f is held as 0.10000000149 in the tree and comes out as
            // "0.100000001".
            out += FormatFloat(static_cast<float>(value.get<double>()));
            break;
        default:
            out += value.dump();
            break;
    }
}

std::string DumpJson(const nlohmann::ordered_json& value) {
    std::string out;
    AppendJson(out, value);
    return out;
}

}  // namespace tessfall::sim
