#include "bots/Bots.h"
#include "bots/ShapeDraws.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessfall::bots {
namespace {

TEST(ShapeDraws, ScriptedValuesComeFirstThenTheSeededGenerator) {
    ShapeDraws draws(9, {4, 0, 2});
    auto source = draws.Source();
    ShapeRandom generator(9);
    EXPECT_EQ(source(5), 4);
    auto copy = source;  // copies share the draws, as copies of a game do
    EXPECT_EQ(copy(5), 0);
    draws.SetFrozen(true);
    EXPECT_EQ(source(5), 0);
    draws.SetFrozen(false);
    EXPECT_EQ(source(5), 2);
    EXPECT_EQ(source(5), generator.Next(5));
    EXPECT_EQ(source(5), generator.Next(5));
    ASSERT_EQ(draws.Drawn().size(), 5u);
    EXPECT_EQ(draws.Drawn()[2], 2);
}

// Draws without a record hand out the same values and keep nothing, however many: a program's
// draws last for hours of games.
TEST(ShapeDraws, WithoutRecordingGiveTheSameValuesAndKeepNone) {
    ShapeDraws kept(9, {4, 1});
    ShapeDraws unkept(9, {4, 1}, ShapeDraws::Recording::Off);
    RandomSource a = kept.Source();
    RandomSource b = unkept.Source();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a(7), b(7)) << i;
    }
    EXPECT_EQ(kept.Drawn().size(), 1000u);
    EXPECT_TRUE(unkept.Drawn().empty());
}

struct IntentCase {
    const char* name;
    Tess::TessTypes tess;
};

class GreedyIntents : public ::testing::TestWithParam<IntentCase> {};

// A player that only has the keys (one turn or one column step per frame, then a drop) plays
// the greedy plans well: rows go, and no game ends within the frames played.
TEST_P(GreedyIntents, PlayedAsKeysTheyClearRowsWithoutAGameOver) {
    ShapeDraws draws(5, {});
    FallGameLogic game(GetParam().tess, draws.Source());
    GreedyBot bot(game, draws);
    std::vector<Intent> intents;
    std::size_t next = 0;
    StepOutput output;
    bool haveOutput = false;
    int landings = 0;
    for (int frame = 0; frame < 6000; ++frame) {
        Intent intent;
        if (next < intents.size()) {
            intent = intents[next++];
        }
        StepInput input = MakeInput(game, haveOutput ? &output : nullptr, intent);
        output = game.step(input);
        haveOutput = true;
        ASSERT_FALSE(output.gameOver) << "frame " << frame;
        if (output.newShapeCreated) {
            ++landings;
            intents = bot.PlanIntents(game, output);
            next = 0;
            ASSERT_FALSE(intents.empty());
            EXPECT_TRUE(intents.back().drop);
        }
    }
    EXPECT_GT(landings, 500);
    EXPECT_GT(game.score.GetProgress(), 100.0f);  // rows cleared, each counted as 1.00001
}

INSTANTIATE_TEST_SUITE_P(Wells, GreedyIntents,
                         ::testing::Values(IntentCase{"Tri1", Tess::TessTypes::Tri1},
                                           IntentCase{"Hexa2", Tess::TessTypes::Hexa2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessfall::bots
