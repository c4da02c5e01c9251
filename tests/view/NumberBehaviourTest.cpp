#include "ViewFixture.h"
#include "view/NumberBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::viewtest {
namespace {

using Align = NumberBehaviour::HorizontalAlign;

class NumberBehaviourTest : public ViewFixture {
  protected:
    SceneObject& object = scene().CreateObject("score");
    NumberBehaviour& display = object.AddComponent<NumberBehaviour>();

    // The digits shown, left to right (reused digits keep their place among the children).
    std::vector<SceneObject*> Digits() const {
        std::vector<SceneObject*> digits = Shown(object);
        std::sort(digits.begin(), digits.end(), [](SceneObject* a, SceneObject* b) {
            return a->LocalPosition().x < b->LocalPosition().x;
        });
        return digits;
    }
    // Their template names ("flat1 flat2").
    std::string Names() const {
        std::string names;
        for (const SceneObject* digit : Digits()) {
            names += (names.empty() ? "" : " ") + digit->GetName();
        }
        return names;
    }
    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (const SceneObject* digit : Digits()) {
            xs.push_back(digit->LocalPosition().x);
        }
        return xs;
    }
};

// A score display: it draws its number, follows changes made to the field between frames,
// and draws only when something changed.
TEST_F(NumberBehaviourTest, ShowsItsNumberAndRedrawsOnlyOnChange) {
    display.SetNumber(123);
    EXPECT_EQ(Names(), "flat1 flat2 flat3");
    const std::vector<float> placed = Xs();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_FLOAT_EQ(placed[1], 0.4f);

    // An unchanged number is not drawn again: a digit moved by hand stays where it was put.
    SceneObject* middle = Digits()[1];
    middle->SetLocalPosition({5.0f, 0.0f, 0.0f});
    display.SetNumber(123);
    Frames(2);
    EXPECT_EQ(middle->LocalPosition().x, 5.0f);

    display.number = 40;  // as other components may, then the frame redraws
    Frames(1);
    EXPECT_EQ(Names(), "flat4 flat0");
    EXPECT_EQ(Xs(), (std::vector<float>{0.0f, 0.4f}));

    display.form = TilePrefabFactory::TileForm::Bevel;
    Frames(1);
    EXPECT_EQ(Names(), "bevel4 bevel0");
    display.horizontalAlign = Align::Right;
    Frames(1);
    EXPECT_EQ(Xs(), (std::vector<float>{-0.4f, 0.0f}));
}

struct LayoutCase {
    const char* name;
    int number;
    Align align;
    std::vector<float> xs;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class DigitLayout : public NumberBehaviourTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DigitLayout, GroupsThreeDigitsFromTheRight) {
    const LayoutCase& c = GetParam();
    display.horizontalAlign = c.align;
    display.SetNumber(c.number);
    const std::vector<float> xs = Xs();
    ASSERT_EQ(xs.size(), c.xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(xs[i], c.xs[i], 1e-5f) << "digit " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DigitLayout,
    ::testing::Values(
        LayoutCase{"ZeroLeft", 0, Align::Left, {0.0f}},
        LayoutCase{"ZeroCenter", 0, Align::Center, {0.0f}},
        LayoutCase{"ZeroRight", 0, Align::Right, {0.0f}},
        LayoutCase{"ThreeLeft", 123, Align::Left, {0.0f, 0.4f, 0.8f}},
        LayoutCase{"ThreeCenter", 123, Align::Center, {-0.4f, 0.0f, 0.4f}},
        LayoutCase{"ThreeRight", 123, Align::Right, {-0.8f, -0.4f, 0.0f}},
        LayoutCase{"FourLeft", 1234, Align::Left, {0.0f, 0.55f, 0.95f, 1.35f}},
        LayoutCase{"FourCenter", 1234, Align::Center, {-0.675f, -0.125f, 0.275f, 0.675f}},
        LayoutCase{"FourRight", 1234, Align::Right, {-1.2f, -0.65f, -0.25f, 0.15f}},
        LayoutCase{
            "SevenLeft", 1234567, Align::Left, {0.0f, 0.55f, 0.95f, 1.35f, 1.9f, 2.3f, 2.7f}}),
    [](const auto& info) { return std::string(info.param.name); });

// A row's place: a row that fits is drawn exactly as without a limit; a longer one is scaled
// down as a whole, about the component's origin, until its outer edges are maxWidth apart.
struct PlaceCase {
    const char* name;
    std::int32_t number;
    Align align;
    float maxWidth;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class DigitPlace : public NumberBehaviourTest, public ::testing::WithParamInterface<PlaceCase> {
  protected:
    static constexpr float kDigit = 0.3f;

    // The positions and scales the row is drawn with in a place of `maxWidth`.
    std::vector<Vec3> Draw(std::int32_t number, Align align, float maxWidth, bool scales) {
        display.horizontalAlign = align;
        display.digitWidth = kDigit;
        display.maxWidth = maxWidth;
        display.SetNumber(number);
        std::vector<Vec3> drawn;
        for (const SceneObject* digit : Digits()) {
            drawn.push_back(scales ? digit->LocalScale() : digit->LocalPosition());
        }
        return drawn;
    }
};

TEST_P(DigitPlace, ARowKeepsWithinItsPlaceAboutItsAlignment) {
    const PlaceCase& c = GetParam();
    const std::vector<Vec3> free = Draw(c.number, c.align, 0.0f, false);
    const std::vector<Vec3> placed = Draw(c.number, c.align, c.maxWidth, false);
    const std::vector<Vec3> scales = Draw(c.number, c.align, c.maxWidth, true);
    ASSERT_EQ(placed.size(), free.size());
    ASSERT_FALSE(placed.empty());

    const float freeWidth = free.back().x - free.front().x + kDigit;
    if (freeWidth <= c.maxWidth + 1e-4f) {
        // Fits: the very same picture as without a limit.
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i], free[i]) << "digit " << i;
            EXPECT_EQ(scales[i], Vec3(1.0f, 1.0f, 1.0f)) << "digit " << i;
        }
        return;
    }
    const float k = c.maxWidth / freeWidth;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Every digit and every gap shrinks by the same factor, about the origin.
        EXPECT_NEAR(placed[i].x, free[i].x * k, 1e-5f) << "digit " << i;
        EXPECT_NEAR(scales[i].x, k, 1e-6f) << "digit " << i;
        EXPECT_EQ(scales[i].x, scales[i].y);
        EXPECT_EQ(scales[i].x, scales[i].z);
    }
    const float left = placed.front().x - kDigit * 0.5f * scales.front().x;
    const float right = placed.back().x + kDigit * 0.5f * scales.back().x;
    EXPECT_NEAR(right - left, c.maxWidth, 1e-5f);
    if (c.align == Align::Center) {
        EXPECT_NEAR(left, -right, 1e-5f);
    }
    if (c.align == Align::Left) {
        EXPECT_EQ(placed.front().x, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DigitPlace,
    ::testing::Values(
        // Six digits are exactly 2.45 wide: the boundary, drawn at full size.
        PlaceCase{"SixDigitsAtTheirWidth", 999999, Align::Center, 2.45f},
        PlaceCase{"ThreeDigitsWithRoomToSpare", 123, Align::Left, 2.45f},
        PlaceCase{"SevenDigitsCentred", 1234567, Align::Center, 2.45f},
        PlaceCase{"LargestIntCentred", std::numeric_limits<std::int32_t>::max(), Align::Center,
                  2.5f},
        PlaceCase{"LargestIntLeft", std::numeric_limits<std::int32_t>::max(), Align::Left, 1.0f},
        PlaceCase{"LargestIntRight", std::numeric_limits<std::int32_t>::max(), Align::Right, 3.0f},
        PlaceCase{"OneDigitInANarrowPlace", 7, Align::Center, 0.2f}),
    [](const auto& info) { return std::string(info.param.name); });

// The place is part of what was drawn: a new width redraws, and a shrunk row's pooled digits
// come back at full size for a number that fits.
TEST_F(NumberBehaviourTest, APlaceChangeRedrawsAndAShortNumberIsFullSizeAgain) {
    display.digitWidth = 0.3f;
    display.SetNumber(1234567);
    EXPECT_EQ(Digits().front()->LocalScale().x, 1.0f);
    display.maxWidth = 2.0f;
    Frames(1);
    const float shrunk = Digits().front()->LocalScale().x;
    EXPECT_NEAR(shrunk, 2.0f / 3.0f, 1e-5f);

    display.SetNumber(45);
    for (const SceneObject* digit : Digits()) {
        EXPECT_EQ(digit->LocalScale(), Vec3(1.0f, 1.0f, 1.0f)) << digit->GetName();
    }
    EXPECT_EQ(Xs(), (std::vector<float>{0.0f, 0.4f}));
}

TEST_F(NumberBehaviourTest, ANegativeNumberIsShownAndKeptAsItsMagnitude) {
    display.SetNumber(-42);
    EXPECT_EQ(Names(), "flat4 flat2");
    EXPECT_EQ(display.number, 42);
}

// The lowest int has no magnitude of its own: the highest one stands in for it.
TEST_F(NumberBehaviourTest, TheLowestIntIsShownAsTheHighest) {
    display.SetNumber(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(display.number, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Names(), "flat2 flat1 flat4 flat7 flat4 flat8 flat3 flat6 flat4 flat7");
}

TEST_F(NumberBehaviourTest, WhileDisabledNothingChangesOnScreen) {
    display.SetNumber(7);
    display.disabled = true;
    display.SetNumber(91);
    display.horizontalAlign = Align::Center;
    Frames(2);
    EXPECT_EQ(Names(), "flat7");
    EXPECT_EQ(display.number, 91);
    display.disabled = false;
    Frames(1);
    EXPECT_EQ(Names(), "flat9 flat1");
}

// Redraws hand their digits back: a display that keeps changing reuses the same few objects.
TEST_F(NumberBehaviourTest, RedrawsReuseThePooledDigits) {
    for (int n = 100; n < 400; n += 7) {
        display.SetNumber(n);
    }
    EXPECT_EQ(Shown(object).size(), 3u);
    EXPECT_LE(object.ChildCount(), 30);  // at most three of each digit
}

}  // namespace
}  // namespace tessfall::viewtest
