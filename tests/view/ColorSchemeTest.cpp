#include "engine/headless/CapturedLog.h"
#include "logic/FallGameLogic.h"
#include "view/ColorScheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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
        SchemeCase{"Contrast",
                   Scheme::CONTRAST,
                   {0.06f, 0.06f, 0.07f, 1},
                   {0.30f, 0.30f, 0.32f, 1},
                   {1, 1, 1, 1}},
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

// The pause menu's colour button goes round the schemes in the table's order.
TEST(ColorScheme, NextSchemeGoesRoundAllThree) {
    EXPECT_EQ(NextScheme(Scheme::LIGHT), Scheme::DARK);
    EXPECT_EQ(NextScheme(Scheme::DARK), Scheme::CONTRAST);
    EXPECT_EQ(NextScheme(Scheme::CONTRAST), Scheme::LIGHT);
    EXPECT_EQ(kSchemeNames.Parse("contrast"), Scheme::CONTRAST);
}

// Colour as a viewer tells it apart: sRGB to linear light, an optional simulation of colour
// blindness (a 3 × 3 matrix on linear RGB, clamped to the gamut), then OKLab, where the
// Euclidean distance follows perceived difference (about 0.02 is just noticeable).
struct Lab {
    double l, a, b;
};

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), "A Physiologically-based Model for Simulation of
// Color Vision Deficiency", the matrices at severity 1.0.
constexpr Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

struct Sight {
    const char* name;
    const Matrix& matrix;
};
const Sight kSights[] = {{"normal sight", kNormal},
                         {"protanopia", kProtanopia},
                         {"deuteranopia", kDeuteranopia},
                         {"tritanopia", kTritanopia}};

double Linear(float srgb) {
    const double c = srgb;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// OKLab (Ottosson, 2020) of linear sRGB.
Lab OkLab(const std::array<double, 3>& rgb) {
    const double l = 0.4122214708 * rgb[0] + 0.5363325363 * rgb[1] + 0.0514459929 * rgb[2];
    const double m = 0.2119034982 * rgb[0] + 0.6806995451 * rgb[1] + 0.1073969566 * rgb[2];
    const double s = 0.0883024619 * rgb[0] + 0.2817188376 * rgb[1] + 0.6299787005 * rgb[2];
    const double l3 = std::cbrt(l), m3 = std::cbrt(m), s3 = std::cbrt(s);
    return {0.2104542553 * l3 + 0.7936177850 * m3 - 0.0040720468 * s3,
            1.9779984951 * l3 - 2.4285922050 * m3 + 0.4505937099 * s3,
            0.0259040371 * l3 + 0.7827717662 * m3 - 0.8086757660 * s3};
}

Lab Seen(Rgba color, const Matrix& sight) {
    const std::array<double, 3> linear{Linear(color.r), Linear(color.g), Linear(color.b)};
    std::array<double, 3> simulated{};
    for (std::size_t i = 0; i < 3; ++i) {
        double v = 0.0;
        for (std::size_t j = 0; j < 3; ++j) {
            v += sight[i][j] * linear[j];
        }
        simulated[i] = std::clamp(v, 0.0, 1.0);
    }
    return OkLab(simulated);
}

double Distance(const Lab& x, const Lab& y) {
    return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
}

// The least distance between two of the scheme's shape colours, and between a shape colour and
// the grid or the ghost, as seen with `sight`.
struct Separation {
    double shapes = 1e9;
    double field = 1e9;
};

Separation SeparationOf(Scheme which, int shapeCount, const Matrix& sight) {
    ColorScheme scheme(which);
    scheme.InitShapes(shapeCount);
    Separation s;
    for (int i = 0; i < shapeCount; ++i) {
        const Lab a = Seen(scheme.ShapeColor(i), sight);
        for (int j = i + 1; j < shapeCount; ++j) {
            s.shapes = std::min(s.shapes, Distance(a, Seen(scheme.ShapeColor(j), sight)));
        }
        for (const Rgba field : {scheme.BackgroundGridColor(), scheme.GhostGrayColor()}) {
            s.field = std::min(s.field, Distance(a, Seen(field, sight)));
        }
    }
    return s;
}

// Both tilings have ten shapes. In the contrast scheme every two of them stay at least 0.1
// apart in OKLab (five times a just noticeable difference) with each common form of colour
// blindness at its most severe, and further still from the well and the ghost; the hue wheel
// of the other schemes puts neighbours within 0.05 of each other even for normal sight and
// within 0.03 under protanopia, which the same check refuses.
TEST(ColorScheme, TheContrastSchemesShapesStayApartUnderColourBlindness) {
    const int count = FallGameLogic(Tess::TessTypes::Tri1, 1u).ShapeCount();
    ASSERT_EQ(count, FallGameLogic(Tess::TessTypes::Hexa2, 1u).ShapeCount());
    ASSERT_LE(count, ColorScheme::kContrastShapeCount);
    for (const Sight& sight : kSights) {
        SCOPED_TRACE(sight.name);
        const Separation contrast = SeparationOf(Scheme::CONTRAST, count, sight.matrix);
        EXPECT_GE(contrast.shapes, 0.10);
        EXPECT_GE(contrast.field, 0.12);
    }
    EXPECT_LT(SeparationOf(Scheme::LIGHT, count, kNormal).shapes, 0.05);
    EXPECT_LT(SeparationOf(Scheme::DARK, count, kProtanopia).shapes, 0.03);
}

// Lightness alone tells much: the shapes spread over a third of OKLab's lightness, all above
// the ghost, which stands well above the well.
TEST(ColorScheme, TheContrastSchemesShapesDifferInLightness) {
    ColorScheme scheme(Scheme::CONTRAST);
    scheme.InitShapes(ColorScheme::kContrastShapeCount);
    double lightest = 0.0;
    double darkest = 1.0;
    for (int i = 0; i < ColorScheme::kContrastShapeCount; ++i) {
        const double l = Seen(scheme.ShapeColor(i), kNormal).l;
        lightest = std::max(lightest, l);
        darkest = std::min(darkest, l);
    }
    EXPECT_GE(lightest - darkest, 0.33);
    const double ghost = Seen(scheme.GhostGrayColor(), kNormal).l;
    const double grid = Seen(scheme.BackgroundGridColor(), kNormal).l;
    EXPECT_GE(darkest - ghost, 0.1);
    EXPECT_GE(ghost - grid, 0.2);
}

}  // namespace
}  // namespace tessfall
