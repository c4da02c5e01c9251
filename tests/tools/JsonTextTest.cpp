/*
 * Checks the text that FormatFloat and DumpJson give for floats and JSON values. ExpectReadsBack
 * sends a float to text and back through two parsers, first for a hand-picked list and then for
 * random bit patterns. The remaining tests fix the exact spelling, so a change of format shows
 * even where the value would survive it.
 */
#include "sim/JsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace tessfall::sim {
namespace {

// Comparing bits tells -0.0f from 0.0f, which == takes as equal.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The text must give back the very float, bit for bit, both through the C library and through
// the JSON reader the replay side uses.
void ExpectReadsBack(float value) {
    const std::string text = FormatFloat(value);
    EXPECT_EQ(Bits(std::strtof(text.c_str(), nullptr)), Bits(value)) << text;
    const auto parsed = nlohmann::json::parse(text);
    // A bare "5000" would parse as an integer; the fraction or exponent keeps the number a float
    // for the reader.
    EXPECT_TRUE(parsed.is_number_float()) << text;
    EXPECT_EQ(Bits(parsed.get<float>()), Bits(value)) << text;
}

TEST(FormatFloat, ChosenValuesReadBackAsTheSameFloat) {
    const float values[] = {
        0.0f,
        -0.0f,
        0.05f,
        1.0f / 3.0f,
        5000.0f,
        16777216.0f,
        3.1415927f,
        std::nextafter(0.1f, 1.0f),
        std::nextafter(22.4995f, 0.0f),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),
        1e-30f,
        123456789.0f,
    };
    for (const float v : values) {
        ExpectReadsBack(v);
    }
}

TEST(FormatFloat, RandomBitPatternsReadBackAsTheSameFloat) {
    std::mt19937 rng(12345);
    int checked = 0;
    while (checked < 20000) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // Infinities and NaNs have no number text. They are skipped without being counted, so
        // 20000 finite values are still checked.
        if (!std::isfinite(v)) {
            continue;
        }
        ExpectReadsBack(v);
        ++checked;
    }
}

TEST(FormatFloat, UsesNineSignificantDigitsAndKeepsWholeNumbersFloat) {
    // Nine significant digits are enough to tell any two floats apart: 0.05f is really about
    // 0.0500000007.
    EXPECT_EQ(FormatFloat(0.05f), "0.0500000007");
    EXPECT_EQ(FormatFloat(5000.0f), "5000.0");
    EXPECT_EQ(FormatFloat(-0.0f), "-0.0");
    EXPECT_EQ(FormatFloat(1e20f), "1.00000002e+20");
}

TEST(FormatFloat, NonFiniteValuesHaveNoNumberText) {
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "null");
}

TEST(DumpJson, KeepsKeyOrderAndPrintsFloatsAsFloats) {
    // ordered_json keeps the order of insertion; plain json would sort the keys and put "flag"
    // first.
    nlohmann::ordered_json line;
    line["frame"] = 3;
    line["name"] = "a\"b";
    line["position"] = nlohmann::ordered_json::array({0.05f, -2.5f});
    line["flag"] = true;
    line["none"] = nullptr;
    EXPECT_EQ(DumpJson(line),
              "{\"frame\": 3, \"name\": \"a\\\"b\", \"position\": [0.0500000007, -2.5], "
              "\"flag\": true, \"none\": null}");
}

}  // namespace
}  // namespace tessfall::sim
