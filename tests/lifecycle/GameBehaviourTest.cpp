#include "lifecycle/GameBehaviour.h"
#include "platform/SceneObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessfall {
namespace {

// A game whose score the test sets.
class ScoredGame final : public GameBehaviour {
  public:
    void Init() override {}
    std::int32_t GetScore() override { return score; }
    std::int32_t score = 0;
};

class GameBehaviourTest : public testsupport::EngineFixture {
  protected:
    ScoredGame& game = loop.GetScene().CreateObject("game").AddComponent<ScoredGame>();
    engine::MemoryPreferenceStore& prefs = backend.Preferences();
};

// A game's life: a new game runs with one continue; game over; the continue is used; the next
// game over has none left; a new game grants one again.
TEST_F(GameBehaviourTest, OneContinuePerGame) {
    EXPECT_TRUE(game.GameOverResurection().CanResurect());  // before any NewGame
    game.NewGame();
    EXPECT_FALSE(game.IsGameOver());
    game.GameOver();
    game.SetPaused(true);
    ASSERT_TRUE(game.IsGameOver());
    ASSERT_TRUE(game.GameOverResurection().CanResurect());
    game.GameOverResurection().Resurect();
    game.DoResurectionLogic();
    EXPECT_FALSE(game.IsGameOver());
    EXPECT_FALSE(game.IsPaused());
    game.GameOver();
    EXPECT_FALSE(game.GameOverResurection().CanResurect());
    game.NewGame();
    EXPECT_FALSE(game.IsGameOver());
    EXPECT_TRUE(game.GameOverResurection().CanResurect());
}

TEST_F(GameBehaviourTest, GameOverKeepsThePauseFlag) {
    game.Pause();
    game.GameOver();
    EXPECT_TRUE(game.IsPaused());
    game.NewGame();
    EXPECT_FALSE(game.IsPaused());
    EXPECT_FALSE(game.IsGameOver());
}

struct BestCase {
    const char* name;
    std::optional<std::int32_t> stored;
    std::int32_t score;
    std::int32_t best;
    bool saved;
};

class BestScore : public GameBehaviourTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestScore, IsReplacedAndSavedOnlyWhenBeaten) {
    const BestCase& c = GetParam();
    if (c.stored) {
        prefs.SetInt("bestScore", *c.stored);
        prefs.Save();
    }
    const int savesBefore = prefs.SaveCount();
    game.score = c.score;
    EXPECT_EQ(game.GetBest(), c.best);
    EXPECT_EQ(prefs.SaveCount() - savesBefore, c.saved ? 1 : 0);
    EXPECT_EQ(prefs.GetInt("bestScore", -1), c.stored || c.saved ? c.best : -1);
    if (c.saved) {
        EXPECT_EQ(prefs.SavedInt("bestScore"), c.best);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BestScore,
                         ::testing::Values(BestCase{"FirstRunScoreZero", std::nullopt, 0, 0, false},
                                           BestCase{"FirstRunScore250", std::nullopt, 250, 250,
                                                    true},
                                           BestCase{"EqualToStored", 400, 400, 400, false},
                                           BestCase{"BelowStored", 400, 120, 400, false},
                                           BestCase{"AboveStored", 400, 401, 401, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another copy of the game on the same store (a second window) saved a higher best after this
// one had read its own: the game-over menu shows the higher one and this copy never saves over
// it, until its own score beats it.
TEST_F(GameBehaviourTest, TheBestIsTheHighestAnyCopySaved) {
    prefs.SetInt("bestScore", 400);
    prefs.Save();
    ASSERT_EQ(prefs.GetInt("bestScore", 0), 400);
    prefs.SaveFromAnotherCopy("bestScore", 900);
    const int savesBefore = prefs.SaveCount();
    for (const std::int32_t score : {0, 400, 500, 900}) {
        game.score = score;
        EXPECT_EQ(game.GetBest(), 900) << score;
    }
    EXPECT_EQ(prefs.SaveCount(), savesBefore);
    EXPECT_EQ(prefs.SavedInt("bestScore"), 900);
    game.score = 901;
    EXPECT_EQ(game.GetBest(), 901);
    EXPECT_EQ(prefs.SaveCount(), savesBefore + 1);
    EXPECT_EQ(prefs.SavedInt("bestScore"), 901);
}

// A game that does not override GetScore scores 0 and never changes the stored best.
TEST_F(GameBehaviourTest, TheBaseScoreIsZero) {
    class Plain final : public GameBehaviour {
      public:
        void Init() override {}
    };
    Plain& plain = loop.GetScene().CreateObject("plain").AddComponent<Plain>();
    EXPECT_EQ(plain.GetScore(), 0);
    EXPECT_EQ(plain.GetBest(), 0);
    prefs.SetInt("bestScore", 30);
    EXPECT_EQ(plain.GetBest(), 30);
    EXPECT_EQ(prefs.SaveCount(), 0);
}

}  // namespace
}  // namespace tessfall
