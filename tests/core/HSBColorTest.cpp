#include "core/HSBColor.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tessfall {
namespace {

struct HsbCase {
    HSBColor in;
    Rgba out;
};

void PrintTo(const HsbCase& c, std::ostream* os) {
    *os << "hsb(" << c.in.h << ", " << c.in.s << ", " << c.in.b << ")";
}

class HSBColorToColor : public testing::TestWithParam<HsbCase> {};

TEST_P(HSBColorToColor, GivesTheExpectedRgba) {
    const HsbCase& c = GetParam();
    const Rgba got = HSBColor::ToColor(c.in);
    EXPECT_FLOAT_EQ(got.r, c.out.r);
    EXPECT_FLOAT_EQ(got.g, c.out.g);
    EXPECT_FLOAT_EQ(got.b, c.out.b);
    EXPECT_EQ(got.a, c.out.a);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HSBColorToColor,
    testing::Values(
        HsbCase{{0.3f, 0.0f, 0.8f}, {0.8f, 0.8f, 0.8f, 1.0f}},  // grey: no saturation
        HsbCase{{1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},  // a full turn is red
        HsbCase{{1.2f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},  // beyond: black
        HsbCase{{0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
        HsbCase{{0.25f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 1.0f}},
        HsbCase{{0.5f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}},
        HsbCase{{0.75f, 1.0f, 1.0f}, {0.5f, 0.0f, 1.0f, 1.0f}},
        // A negative hue lands in the first sector and its green clamps to 0.
        HsbCase{{-0.1f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
        // Sectors 3 (144°) and 6 (324°) at half brightness and saturation: m = 0.25, C = 0.25.
        HsbCase{{0.4f, 0.5f, 0.5f}, {0.25f, 0.5f, 0.35f, 1.0f}},
        HsbCase{{0.9f, 0.5f, 0.5f}, {0.5f, 0.25f, 0.4f, 1.0f}}));

TEST(HSBColor, AlphaIsCarriedUnclamped) {
    HSBColor c(0.5f, 1.0f, 1.0f);
    EXPECT_EQ(c.a, 1.0f);
    c.a = 1.5f;
    EXPECT_EQ(HSBColor::ToColor(c).a, 1.5f);
}

}  // namespace
}  // namespace tessfall
