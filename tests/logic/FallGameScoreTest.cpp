/*
 * Checks how landings and removed rows turn into score, level, speed and level colour.
 * OnElimanatedRows only collects rows; the following OnNextTile pays for them, advances the
 * progress and may raise the level, so the two must be called in that order. The level is stored
 * from 0 in level_0 but set and shown from 1. Progress is a float measured in rows, and SetLevel_1
 * moves it without touching the score.
 */
#include "core/HSBColor.h"
#include "logic/FallGameScore.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tessfall {
namespace {

// Scores one landing that removed `rows` rows.
void Land(FallGameScore& s, int rows) {
    // In the reverse order the rows would stay pending and be paid only with the next landing.
    s.OnElimanatedRows(rows);
    s.OnNextTile();
}

TEST(FallGameScore, ANewScoreStartsAtTheFirstLevel) {
    FallGameScore s;
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.level_0, 0);
    EXPECT_EQ(s.GetLevelUpProgress(), 0.0f);
    EXPECT_FALSE(s.IsFinalLevel());
    EXPECT_EQ(s.GetMaxLevel(), 12);
    EXPECT_EQ(s.GetSpeed(), 3.0f * 0.9f);
}

struct LandingCase {
    // With shown level L and r rows, the gain is L + 5 * L * r * (r + 1) / 2. Level 3 with 2 rows
    // pays 3 + 5 * 3 * 3 = 48.
    int startLevel_1;  // chosen with SetLevel_1 before the landing
    int rows;
    int gain;
};

class FallGameScoreLanding : public testing::TestWithParam<LandingCase> {};

TEST_P(FallGameScoreLanding, PaysTheShownLevelPerLandingAndTriangularRowBonus) {
    const LandingCase& c = GetParam();
    FallGameScore s;
    s.SetLevel_1(c.startLevel_1);
    ASSERT_EQ(s.level_0, c.startLevel_1 - 1);
    Land(s, c.rows);
    EXPECT_EQ(s.score, c.gain);
}

INSTANTIATE_TEST_SUITE_P(Table, FallGameScoreLanding,
                         testing::Values(LandingCase{1, 0, 1}, LandingCase{5, 0, 5},
                                         LandingCase{1, 1, 1 + 5}, LandingCase{3, 2, 3 + 45},
                                         LandingCase{2, 3, 2 + 60}, LandingCase{1, 5, 1 + 75},
                                         LandingCase{12, 4, 12 + 600}));

TEST(FallGameScore, RowsArePaidAtTheLevelBeforeTheLanding) {
    FallGameScore s;
    s.OnElimanatedRows(1);
    s.OnElimanatedRows(2);  // pending rows add up until the landing is scored
    EXPECT_EQ(s.GetEliminatedRows(), 3);
    // The bonus is worked out on the sum: three rows pay 5 * 6 = 30, while one row and two rows
    // paid apart would give 5 + 15 = 20.
    s.OnNextTile();
    // Three rows at shown level 1: 1 + 30. The landing raises the game level to 2.
    EXPECT_EQ(s.score, 31);
    EXPECT_EQ(s.level_0, 1);
    EXPECT_EQ(s.GetEliminatedRows(), 0);
    // Progress counts slightly more than one per row, which puts it just past the threshold of 3.
    // Level 2 spans 5 rows, from 3 to 8, so the fraction done is tiny but above zero.
    EXPECT_EQ(s.GetProgress(), 3.0f * 1.00001f);
    EXPECT_EQ(s.GetLevelUpProgress(), 1.0f - (8.0f - 3.0f * 1.00001f) / 5.0f);
    EXPECT_GT(s.GetLevelUpProgress(), 0.0f);
    EXPECT_LT(s.GetLevelUpProgress(), 0.0001f);
    Land(s, 0);
    // No rows this time, so the landing pays just the new shown level: 31 + 2.
    EXPECT_EQ(s.score, 33);
}

TEST(FallGameScore, ReachingEachThresholdExactlyPassesIt) {
    // One row at a time; the level rises on the landing whose row count reaches the threshold.
    const std::vector<int> thresholds = {3, 8, 16, 28, 45, 67, 95, 130, 172, 222, 282};
    FallGameScore s;
    int rows = 0;
    for (int level = 0; level < 11; ++level) {
        while (rows < thresholds[level]) {
            // Checked before every landing, so a level that rises one row too early fails here,
            // while one that rises too late fails after the loop.
            EXPECT_EQ(s.level_0, level) << "after " << rows << " rows";
            Land(s, 1);
            ++rows;
        }
        EXPECT_EQ(s.level_0, level + 1) << "after " << rows << " rows";
    }
    EXPECT_TRUE(s.IsFinalLevel());
    // -1 stands for having no next level; it is not a fraction, and callers must handle it apart.
    EXPECT_EQ(s.GetLevelUpProgress(), -1.0f);
    // Eleven steps of 30 percent: 3 * 1.3^11 * 0.9.
    EXPECT_NEAR(s.GetSpeed(), 48.3883f, 0.0001f);
}

TEST(FallGameScore, TheScoreStopsAtTheLargestInt) {
    FallGameScore s;
    s.SetLevel_1(12);
    // Only 3 points are left, while this landing is worth 12 + 600. The sum has to be capped,
    // because signed overflow is undefined. The second landing starts at the limit and must stay
    // there.
    s.score = std::numeric_limits<int>::max() - 3;
    Land(s, 4);
    EXPECT_EQ(s.score, std::numeric_limits<int>::max());
    Land(s, 0);
    EXPECT_EQ(s.score, std::numeric_limits<int>::max());
}

TEST(FallGameScore, SpeedsGrowByThirtyPercentPerLevel) {
    FallGameScore s;
    // The running product repeats the multiplications one by one and applies 0.9 only when
    // comparing. The comparison is exact, and a power function could differ in the last bits.
    float expected = 3.0f;
    for (int l = 1; l <= 12; ++l) {
        s.SetLevel_1(l);
        EXPECT_EQ(s.GetSpeed(), expected * 0.9f) << "level " << l;
        expected = expected * 1.3f;
    }
}

TEST(FallGameScore, SetLevelPlacesProgressJustPastTheThreshold) {
    FallGameScore s;
    s.SetLevel_1(1);
    EXPECT_EQ(s.GetProgress(), 0.00001f);
    EXPECT_EQ(s.level_0, 0);

    FallGameScore five;
    five.SetLevel_1(5);
    // Shown level 5 begins at 28 rows, the fourth threshold; the small addition keeps progress
    // above it.
    EXPECT_EQ(five.GetProgress(), 28.0f + 0.00001f);
    EXPECT_EQ(five.level_0, 4);
    EXPECT_EQ(five.score, 0);

    FallGameScore low;
    low.SetLevel_1(-3);  // below 1 counts as 1
    EXPECT_EQ(low.level_0, 0);
}

TEST(FallGameScore, SetLevelKeepsTheFractionDoneWithinALevel) {
    FallGameScore s;
    Land(s, 5);  // progress 5.00005: level 2 (0-based 1), 2/5 of its span done
    ASSERT_EQ(s.level_0, 1);
    const float fraction = s.GetLevelUpProgress();
    EXPECT_NEAR(fraction, 0.4f, 0.0001f);
    s.SetLevel_1(4);  // span of level 4 is 12 rows, from 16
    EXPECT_EQ(s.level_0, 3);
    // Two fifths of the 12-row span is about 4.8, so progress lands near 20.8. The grouping
    // matters for the exact comparison, since float sums depend on their order.
    EXPECT_EQ(s.GetProgress(), 16.0f + (0.00001f + 12.0f * fraction));
    EXPECT_NEAR(s.GetLevelUpProgress(), fraction, 0.0001f);
}

TEST(FallGameScore, TheFinalLevelAndBackStartsTheNextLevelFromItsThreshold) {
    FallGameScore s;
    s.SetLevel_1(12);
    EXPECT_EQ(s.GetProgress(), 283.0f);
    EXPECT_EQ(s.level_0, 11);
    EXPECT_TRUE(s.IsFinalLevel());
    EXPECT_EQ(s.GetLevelUpProgress(), -1.0f);
    // The -1 reported at the final level must not be carried over as a fraction. Over the 8-row
    // span of level 3 it would give 8 - 8 + 0.00001, which belongs to level 1.
    s.SetLevel_1(3);
    EXPECT_EQ(s.level_0, 2);
    EXPECT_EQ(s.GetProgress(), 8.0f + 0.00001f);
    EXPECT_NEAR(s.GetLevelUpProgress(), 0.0f, 0.00001f);
}

TEST(FallGameScore, WritesTheLevelTracesToItsSink) {
    std::vector<std::string> lines;
    // The sink receives a string_view, and each line is copied into a string, so the list does not
    // depend on the text outliving the call.
    FallGameScore s([&lines](std::string_view l) { lines.emplace_back(l); });
    // The constructor's own recalculation went to the sink too.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "0  3  0  0");
    lines.clear();
    s.SetLevel_1(12);
    ASSERT_EQ(lines.size(), 2u);
    // The first trace shows the level as passed in, counted from 1; the second shows the stored
    // one, counted from 0.
    EXPECT_EQ(lines[0], "Setlevel 12");
    EXPECT_EQ(lines[1], "11");  // no progress line at the final level
}

TEST(FallGameScore, LevelColours) {
    // Level 1 has hue 0.3; the others step by 0.065 from 0.4 and wrap past 1.
    const float step = (FallGameScore::maxHue - FallGameScore::minHue) / 10.0f;
    // Level 1 lies outside the even steps: 0.4 - 0.1 gives hue 0.3.
    EXPECT_EQ(FallGameScore::GetColor(1),
              HSBColor::ToColor(HSBColor(FallGameScore::minHue + -0.1f, 1.0f, 0.8f)));
    EXPECT_EQ(
        FallGameScore::GetColor(2),
        HSBColor::ToColor(HSBColor(
            FallGameScore::minHue + 1.0f * (FallGameScore::maxHue - FallGameScore::minHue) / 10.0f,
            1.0f, 0.8f)));
    const Rgba eleven = FallGameScore::GetColor(11);
    // Hue 0.05 (= 1.05 − 1): red with a little green.
    EXPECT_NEAR(FallGameScore::minHue + 10.0f * step - 1.0f, 0.05f, 1e-6f);
    EXPECT_NEAR(eleven.r, 0.8f, 1e-6f);
    // In the first sixth of the hue circle green rises linearly with the hue: 0.8 * 0.05 * 6 =
    // 0.24, with blue at zero.
    EXPECT_NEAR(eleven.g, 0.8f * 0.05f * 6.0f, 1e-5f);
    EXPECT_EQ(eleven.b, 0.0f);
    const Rgba twelve = FallGameScore::GetColor(12);
    // The final level has a fixed colour instead of a hue, and the factor 0.9 applies to alpha as
    // well.
    EXPECT_EQ(twelve, Rgba(0.8862745f * 0.9f, 0.7254902f * 0.9f, 0.0f, 0.9f));
    EXPECT_NEAR(twelve.r, 0.7976471f, 1e-7f);
    EXPECT_NEAR(twelve.g, 0.6529412f, 1e-7f);
}

}  // namespace
}  // namespace tessfall
