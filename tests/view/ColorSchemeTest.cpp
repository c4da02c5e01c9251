#include "engine/headless/CapturedLog.h"
#include "view/ColorScheme.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessfall {
namespace {

using Scheme = ColorScheme::Scheme;

void ExpectColor(Rgba actual, Rgba expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

// The view's use: a scheme, then one colour per catalogue shape, each traced; shapes, ghosts
// and destroyed blocks are coloured from it.
TEST(ColorScheme, GivesEveryShapeItsHueAndTracesIt) {
    engine::CapturedLog log;
    ColorScheme scheme(Scheme::LIGHT, &log);
    scheme.InitShapes(4);
    const Rgba expected[] = {{1, 0, 0, 1}, {0.5f, 1, 0, 1}, {0, 1, 1, 1}, {0.5f, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        ExpectColor(scheme.ShapeColor(i), expected[i], "shape " + std::to_string(i));
        EXPECT_EQ(scheme.GhostShapeColor(i), Rgba(0.8f, 0.8f, 0.8f, 1.0f));
    }
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0], "0  rgba(1, 0, 0, 1)   0  0");
    EXPECT_EQ(log.Lines()[2], "2  rgba(0, 1, 1, 1)   0.5  0.5");
    EXPECT_THROW(scheme.ShapeColor(4), std::out_of_range);
    EXPECT_THROW(scheme.ShapeColor(-1), std::out_of_range);
    EXPECT_THROW(scheme.GhostShapeColor(10000), std::out_of_range);
}

TEST(ColorScheme, SixShapesGoAroundTheWheel) {
    ColorScheme scheme(Scheme::DARK);
    scheme.InitShapes(6);
    const Rgba expected[] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1},
                             {0, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        ExpectColor(scheme.ShapeColor(i), expected[i], "shape " + std::to_string(i));
    }
}

struct SchemeCase {
    const char* name;
    Scheme scheme;
    Rgba grid;
    Rgba ghost;
    Rgba deleted;
};

void PrintTo(const SchemeCase& c, std::ostream* os) {
    *os << c.name;
}

class SchemeColors : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(SchemeColors, AreThoseOfTheScheme) {
    const SchemeCase& c = GetParam();
    ColorScheme scheme(c.scheme);
    scheme.InitShapes(3);
    EXPECT_EQ(scheme.BackgroundGridColor(), c.grid);
    EXPECT_EQ(scheme.GhostGrayColor(), c.ghost);
    EXPECT_EQ(scheme.GhostShapeColor(1), c.ghost);
    EXPECT_EQ(scheme.ShapeColor(10000), c.deleted);
    EXPECT_EQ(scheme.GhostTileColorIntensity(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, SchemeColors,
    ::testing::Values(
        SchemeCase{"Light", Scheme::LIGHT, {1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}},
        SchemeCase{
            "Dark", Scheme::DARK, {0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.3f, 0.3f, 1}, {1, 1, 1, 1}},
        SchemeCase{"Unknown", static_cast<Scheme>(7), {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A scheme the options can name has colours of its own (an unknown value has none).
TEST(ColorScheme, EveryNamedSchemeHasItsColours) {
    for (const Named<Scheme>& entry : kSchemeNames.Entries()) {
        ColorScheme scheme(entry.value);
        scheme.InitShapes(3);
        EXPECT_EQ(scheme.BackgroundGridColor().a, 1.0f) << entry.name;
        EXPECT_EQ(scheme.GhostGrayColor().a, 1.0f) << entry.name;
        EXPECT_EQ(kSchemeNames.Parse(entry.name), entry.value);
    }
}

TEST(ColorScheme, TheGhostMixesInTheShapeColourByItsIntensity) {
    ColorScheme scheme(Scheme::LIGHT);
    scheme.InitShapes(5);
    scheme.SetGhostTileColorIntensity(0.5f);
    ExpectColor(scheme.GhostShapeColor(0), {0.9f, 0.4f, 0.4f, 1.0f}, "red shape's ghost");
}

TEST(ColorScheme, NoShapesMeansNoColoursAndNoTrace) {
    engine::CapturedLog log;
    ColorScheme scheme(Scheme::LIGHT, &log);
    scheme.InitShapes(0);
    EXPECT_THROW(scheme.ShapeColor(0), std::out_of_range);
    EXPECT_EQ(scheme.ShapeColor(10000), Rgba(1, 1, 1, 1));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace tessfall
