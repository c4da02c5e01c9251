/*
 * Checks the portable float and double writers first against fixed texts, then against thousands
 * of random values. Where the library defines __cpp_lib_to_chars, the reference is std::to_chars,
 * character for character; elsewhere a text passes if it reads back to the same bits. The random
 * engines have fixed seeds, so a failing value comes up again on the next run.
 */
#include "core/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

namespace tessfall {
namespace {

std::string Portable(float value) {
    std::string out;
    AppendShortestFloatPortable(out, value);
    return out;
}

#if defined(__cpp_lib_to_chars)
template <class T>
std::string Standard(T value) {
    // to_chars writes no terminating zero, so the string is cut at result.ptr. The longest
    // shortest text of a double has 24 characters, such as -2.2250738585072014e-308.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}
#endif

// The text std::to_chars writes, where the library has it; elsewhere (the web toolchain's
// libc++) at least a text that reads back as the same value.
template <class T>
::testing::AssertionResult MatchesStandard(const std::string& text, T value) {
#if defined(__cpp_lib_to_chars)
    const std::string standard = Standard(value);
    if (text == standard) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << text << " instead of " << standard;
#else
    T back{};
    // A float is read with strtof, because reading a double and narrowing it would round twice and
    // could land on a neighbouring float.
    if constexpr (std::is_same_v<T, float>) {
        back = std::strtof(text.c_str(), nullptr);
    } else {
        back = std::strtod(text.c_str(), nullptr);
    }
    // Bits are compared because == takes 0 and -0 as equal and would let a lost sign pass.
    if (std::memcmp(&back, &value, sizeof value) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << text << " reads back as " << back;
#endif
}

TEST(FloatText, PortableTextMatchesToCharsOnTypicalValues) {
    struct Case {
        float value;
        const char* text;
    };
    // The shorter of the fixed and the scientific form wins: 0.0001 takes 6 characters against 5
    // for 1e-04, while 123456 beats 1.23456e+05. Exponents have at least two digits.
    const Case cases[] = {
        {0.1f, "0.1"},         {0.5f, "0.5"},    {1.0f, "1"},          {100.0f, "100"},
        {-2.25f, "-2.25"},     {1e10f, "1e+10"}, {1.5e-7f, "1.5e-07"}, {0.0001f, "1e-04"},
        {123456.0f, "123456"}, {0.0f, "0"},      {-0.0f, "-0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Portable(c.value), c.text) << c.text;
#if defined(__cpp_lib_to_chars)
        EXPECT_EQ(Standard(c.value), c.text) << c.text;
#endif
    }
    EXPECT_EQ(Portable(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(Portable(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(Portable(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(FloatText, PortableTextMatchesToCharsOverTheWholeFloatRange) {
    std::mt19937 random(20261223);
    std::uniform_int_distribution<std::uint32_t> bits;
    int compared = 0;
    for (int i = 0; i < 60000; ++i) {
        // Random bits, not random numbers, reach every exponent alike, subnormals included. memcpy
        // moves them into the float without breaking the aliasing rules.
        const std::uint32_t b = bits(random);
        float value = 0.0f;
        std::memcpy(&value, &b, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        ASSERT_TRUE(MatchesStandard(Portable(value), value)) << "bits 0x" << std::hex << b;
        ++compared;
    }
    // Values of the game's size: positions, angles, colours.
    std::uniform_real_distribution<float> everyday(-2000.0f, 2000.0f);
    for (int i = 0; i < 30000; ++i) {
        const float value = everyday(random);
        ASSERT_TRUE(MatchesStandard(Portable(value), value)) << value;
        ++compared;
    }
    // About 1 in 256 patterns is infinite or NaN, so some 234 of the 60000 are skipped and nearly
    // 89800 comparisons remain. The bound catches a loop that skips far more.
    EXPECT_GT(compared, 80000);
}

TEST(FloatText, PortableDoubleTextMatchesToChars) {
    // The last two rows are the smallest subnormal and the largest finite double. The table also
    // runs AppendShortestDouble, so both writers must give the same text.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},         {0.1, "0.1"},
        {2.5, "2.5"},       {1e21, "1e+21"},
        {-0.0, "-0"},       {1.0 / 3.0, "0.3333333333333333"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        std::string portable;
        AppendShortestDoublePortable(portable, c.value);
        std::string standard;
        AppendShortestDouble(standard, c.value);
        EXPECT_EQ(portable, c.text);
        EXPECT_EQ(standard, c.text);
    }
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t b = random();
        double value = 0.0;
        std::memcpy(&value, &b, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        std::string portable;
        AppendShortestDoublePortable(portable, value);
        ASSERT_TRUE(MatchesStandard(portable, value)) << "bits 0x" << std::hex << b;
    }
}

}  // namespace
}  // namespace tessfall
