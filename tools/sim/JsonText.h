#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tessfall::sim {

// Decimal text of a 32-bit float with nine significant digits ("%.9g"), enough for the text to
// read back as the same float; a whole number gets ".0" ("5000.0", "-0.0") so that it stays a
// float in JSON. Non-finite values have no JSON form and give "null".
std::string FormatFloat(float value);

// Compact JSON text of `value` in its key order. Every floating-point number in it is taken to
// be a 32-bit float (the tool stores only floats there) and printed with FormatFloat, so a
// reader gets back exactly the float that was written; integers, strings and literals are
// printed as nlohmann-json prints them.
void AppendJson(std::string& out, const nlohmann::ordered_json& value);
std::string DumpJson(const nlohmann::ordered_json& value);

}  // namespace tessfall::sim
