/*
 * Plays whole games with the bots and checks what they leave behind: the recorded script, the
 * statistics and the shapes drawn. The round trip runs PlayGame, WriteScript, ParseScript and
 * ReplayScript in turn and compares the step lines made at both ends. Other tests check a
 * continue, the greedy bot's strength and that its trials use up no random draws. The last one
 * checks the StepTimes histogram by itself. The seeds are fixed, so the expected figures belong to
 * particular games and can shift when the rules or the bots change.
 */
#include "sim/Play.h"
#include "sim/StepJson.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tessfall::sim {
namespace {

// One game to play and replay. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct RoundTripCase {
    const char* name;
    Tess::TessTypes tess;
    BotKind bot;
    std::uint32_t seed;
    std::int64_t maxFrames;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordAndReplay : public ::testing::TestWithParam<RoundTripCase> {};

// A played game, written as a script and read back, replays to the very same step lines.
TEST_P(RecordAndReplay, ReplayPrintsTheLinesOfThePlayedGame) {
    const RoundTripCase& c = GetParam();
    PlayOptions options;
    options.tess = c.tess;
    options.bot = c.bot;
    options.seed = c.seed;
    options.maxFrames = c.maxFrames;
    options.continues = 1;

    std::vector<std::string> played;
    Script record;
    const GameStats stats = PlayGame(
        options, 0, &record,
        [&](std::int64_t frame, const FallGameLogic& game, const FallGameLogic::StepOutput& out,
            const FallGameLogic::StepInput& in) {
            // The line is made inside the callback, while the game and the step's output are those
            // of this frame; only the finished text is kept.
            played.push_back(StepLine(frame, game, out, in));
        },
        nullptr);
    // One callback and one recorded frame for each frame counted; the comparison by index below
    // rests on this.
    ASSERT_EQ(static_cast<std::int64_t>(played.size()), stats.frames);
    ASSERT_EQ(record.frames.size(), played.size());
    EXPECT_GT(stats.shapes, 0);

    std::ostringstream text;
    WriteScript(text, record);
    const Script script = ParseScript(text.str());
    // Comparing the scripts first separates a fault in writing or parsing from one in replaying.
    ASSERT_EQ(script, record);

    std::vector<std::string> replayed;
    ReplayScript(script,
                 [&](std::int64_t frame, const FallGameLogic& game,
                     const FallGameLogic::StepOutput& out, const FallGameLogic::StepInput& in) {
                     replayed.push_back(StepLine(frame, game, out, in));
                 });
    // The sizes must agree before the loop indexes both lists with the same i.
    ASSERT_EQ(replayed.size(), played.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(replayed[i], played[i]) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, RecordAndReplay,
    ::testing::Values(
        // Random play to its end: a game over, the continue, and the second game over.
        RoundTripCase{"Tri1Random", Tess::TessTypes::Tri1, BotKind::Random, 3, 20000},
        RoundTripCase{"Hexa2Random", Tess::TessTypes::Hexa2, BotKind::Random, 4, 20000},
        RoundTripCase{"Tri1Greedy", Tess::TessTypes::Tri1, BotKind::Greedy, 5, 300},
        RoundTripCase{"Hexa2Greedy", Tess::TessTypes::Hexa2, BotKind::Greedy, 6, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// The same game as the Tri1Random case, except that options.continues keeps its default, so the
// single continue expected here depends on that default too.
TEST(RecordAndReplay, RandomGameToItsEndRecordsItsContinue) {
    PlayOptions options;
    options.tess = Tess::TessTypes::Tri1;
    options.bot = BotKind::Random;
    options.seed = 3;
    options.maxFrames = 20000;
    Script record;
    const GameStats stats = PlayGame(options, 0, &record, {}, nullptr);
    ASSERT_TRUE(stats.gameOver);
    EXPECT_EQ(stats.continuesUsed, 1);
    int continues = 0;
    for (const auto& f : record.frames) {
        // A continue is stored as the resurect flag of a recorded frame, so the flags must add up
        // to the count in the statistics.
        continues += f.resurect ? 1 : 0;
    }
    EXPECT_EQ(continues, 1);
}

struct GreedyCase {
    const char* name;
    Tess::TessTypes tess;
};

void PrintTo(const GreedyCase& c, std::ostream* os) {
    *os << c.name;
}

class GreedyBotPlay : public ::testing::TestWithParam<GreedyCase> {};

// A seeded greedy game clears rows and climbs game levels well before it could end: the first
// game levels need 3 and then 5 more rows.
TEST_P(GreedyBotPlay, ClearsRowsAndRisesLevels) {
    PlayOptions options;
    options.tess = GetParam().tess;
    options.bot = BotKind::Greedy;
    options.seed = 11;
    options.maxFrames = 600;
    // Without continues the first loss is final, so gameOver tells whether the bot ever lost.
    options.continues = 0;
    const GameStats stats = PlayGame(options, 0, nullptr, {}, nullptr);
    EXPECT_FALSE(stats.gameOver) << "the bot lost within " << stats.frames << " frames";
    // The first two levels take 3 + 5 = 8 rows; a ninth row puts the game past both rises.
    EXPECT_GT(stats.rows, 8);
    EXPECT_GE(stats.level_0, 2);
    EXPECT_EQ(stats.divergences, 0);
}

INSTANTIATE_TEST_SUITE_P(Wells, GreedyBotPlay,
                         ::testing::Values(GreedyCase{"Tri1", Tess::TessTypes::Tri1},
                                           GreedyCase{"Hexa2", Tess::TessTypes::Hexa2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bot's trials on copies of the game must not take draws from the real game: a greedy game
// draws exactly the seeded generator's sequence.
TEST(GreedyBotPlay, TrialsLeaveTheShapeDrawsAlone) {
    PlayOptions options;
    options.tess = Tess::TessTypes::Hexa2;
    options.bot = BotKind::Greedy;
    options.seed = 21;
    options.maxFrames = 150;
    Script record;
    const GameStats stats = PlayGame(options, 0, &record, {}, nullptr);
    // Makes sure that there are enough draws for the comparison below to mean something.
    ASSERT_GT(stats.shapes, 5);
    ShapeRandom generator(options.seed);
    // This game exists only to give the size of the catalogue, so its own seed does not matter.
    const int count = FallGameLogic(options.tess, 1u).ShapeCount();
    for (std::size_t i = 0; i < record.shapes.size(); ++i) {
        // One call to Next for each recorded shape, in order: a draw taken by a trial would shift
        // the later shapes against this sequence.
        ASSERT_EQ(record.shapes[i], generator.Next(count)) << "draw " << i;
    }
}

}  // namespace
}  // namespace tessfall::sim

namespace tessfall::sim {
namespace {

// Buckets are 1 µs wide and a quantile gives the upper edge of its bucket. The rank is q times the
// count, rounded up: 0.997 × 1001 = 997.997 is the 998th sample, still at 10.5 µs, while 0.998 ×
// 1001 = 998.998 is the 999th, at 400.2 µs.
TEST(StepTimes, QuantilesComeFromTheHistogramAndTheWorstIsExact) {
    StepTimes times;
    for (int i = 0; i < 998; ++i) {
        times.Add(10.5e-6);
    }
    times.Add(400.2e-6);
    times.Add(5e-3);
    StepTimes slow;
    slow.Add(0.25);  // beyond the histogram
    // Merging must carry over the count and the worst time, even of a sample that no bucket holds.
    times.Merge(slow);
    ASSERT_EQ(times.Count(), 1001);
    EXPECT_NEAR(times.Quantile(0.5), 11e-6, 1e-12);  // the upper edge of the 10 µs bucket
    EXPECT_NEAR(times.Quantile(0.997), 11e-6, 1e-12);
    EXPECT_NEAR(times.Quantile(0.998), 401e-6, 1e-12);   // the 999th of 1001
    EXPECT_NEAR(times.Quantile(0.999), 5001e-6, 1e-12);  // the 1000th
    EXPECT_DOUBLE_EQ(times.Quantile(1.0), 0.25);
    EXPECT_DOUBLE_EQ(times.Worst(), 0.25);
    // With no samples there is no rank to look up, and the result is zero.
    EXPECT_EQ(StepTimes().Quantile(0.5), 0.0);
}

}  // namespace
}  // namespace tessfall::sim
