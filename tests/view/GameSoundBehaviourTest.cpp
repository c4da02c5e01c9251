// The game's sound, heard through the headless backend's recording sink: which effect plays in
// which frame of a scripted game, at the keys and in whole games, checked against what the
// player sees happen (the shape turning and moving, blocks landing and rows going, the level
// and the end).
#include "GameFixture.h"
#include "engine/headless/RecordingAudio.h"
#include "view/GameSoundBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::engine {

void PrintTo(const RecordingAudio::Played& p, std::ostream* os) {
    *os << Describe(p) << "@" << p.frame;
}

}  // namespace tessfall::engine

namespace tessfall::viewtest {
namespace {

using Played = engine::RecordingAudio::Played;

class GameSoundTest : public GameFixture {
  protected:
    void Build(Tess::TessTypes type = Tess::TessTypes::Tri1, std::uint32_t seed = 7) {
        BuildGame(type, ColorScheme::Scheme::LIGHT, seed);
        // After the game on its object: it hears each step in the frame it is taken.
        sound = &gameObject->AddComponent<GameSoundBehaviour>();
        sound->game = game;
    }

    const std::vector<Played>& Heard() { return backend.Recording().Record(); }
    // What was heard in the latest frame.
    std::vector<Played> HeardNow() {
        std::vector<Played> now;
        for (const Played& p : Heard()) {
            if (p.frame == loop.FrameCount()) {
                now.push_back(p);
            }
        }
        return now;
    }
    Played Now(SoundEffect effect, int rows = 0) { return {loop.FrameCount(), effect, rows}; }
    void Tap(Key key) {
        backend.PressKey(key);
        backend.ReleaseKey(key);
        Frames(1);
    }

    GameSoundBehaviour* sound = nullptr;
};

// At the keys: a turn and a column step each sound in the frame that shows them, a move into
// the wall is silent, a drop lands with a thud, and a paused game makes no sound at all.
TEST_F(GameSoundTest, KeysSoundInTheFrameTheyTakeEffect) {
    Build();
    Frames(3);
    EXPECT_TRUE(Heard().empty()) << "the first shape comes in silently";

    const float turned = game->GetShapeRotation();
    Tap(Key::Q);
    ASSERT_NE(game->GetShapeRotation(), turned);
    EXPECT_EQ(HeardNow(), std::vector<Played>{Now(SoundEffect::Turn)});

    // Right, then left until the wall holds the shape. The ghost shows the shape's column (the
    // shape itself flies in from the queue at first); a tap moves the target a column, which
    // the shape follows once the lattice lets it. Each frame in which it moves sounds once, any
    // other not at all.
    float x = 0.0f;
    int steps = 0;
    for (int i = 0; i < 40; ++i) {
        x = ghost->LocalPosition().x;
        Tap(i < 4 ? Key::D : Key::A);
        const bool moved = std::fabs(ghost->LocalPosition().x - x) > 1e-3f;
        if (moved) {
            EXPECT_EQ(HeardNow(), std::vector<Played>{Now(SoundEffect::SideStep)}) << "tap " << i;
        } else {
            EXPECT_EQ(HeardNow(), std::vector<Played>{}) << "tap " << i;
        }
        steps += moved ? 1 : 0;
    }
    EXPECT_GT(steps, 3);
    EXPECT_NEAR(ghost->LocalPosition().x, x, 1e-3f) << "the shape has reached the wall";

    Tap(Key::Space);
    ASSERT_TRUE(Out().newShapeCreated);
    EXPECT_EQ(HeardNow(), std::vector<Played>{Now(SoundEffect::Landing)});

    const std::size_t before = Heard().size();
    game->Pause();
    Tap(Key::Q);
    Tap(Key::D);
    Tap(Key::Space);
    game->Resume();
    Frames(2);
    EXPECT_EQ(Heard().size(), before) << "a paused game sounded";

    // A new game's first shape comes in silently too, though a shape was falling before.
    game->NewGame();
    Frames(3);
    EXPECT_EQ(Heard().size(), before);
}

struct TilingCase {
    const char* name;
    Tess::TessTypes type;
};

void PrintTo(const TilingCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeGameSound : public GameSoundTest, public ::testing::WithParamInterface<TilingCase> {
  protected:
    int Blocks() const {
        const auto& blocks = Logic().fallenBlocks;
        return static_cast<int>(
            std::count_if(blocks.begin(), blocks.end(), [](std::int32_t c) { return c >= 0; }));
    }
    // Tiles in one whole cell row of the well.
    int RowTiles() const {
        int tiles = 0;
        for (int i = 0; i < Logic().GetPatternLevelCount(); ++i) {
            tiles += Logic().GetRowEliminationRows().Item(i).Count();
        }
        return tiles;
    }
};

// A whole game, frame by frame against what the player sees: the shape shown turned (Turn) or
// its ghost moved by half a column or more without a turn (SideStep); the rules landed a shape
// (Landing, seen by the rules' own landing observer); blocks vanished by whole rows (RowClear
// with their number); the level shown rose (LevelUp); the game ended (GameOver). Nothing else
// sounds, not even the level chosen on the picker. The greedy player plays at the keys from
// level 2 until the level has risen twice, then every shape is dropped where it comes in.
TEST_P(WholeGameSound, EveryEventSoundsInItsFrameAndNothingElse) {
    Build(GetParam().type, 3);
    Frames(25);  // the level picker slides in
    const SceneObject& rows = pickerObject->GetChild(0);
    backend.PressPointer(ScreenOfWorld((rows.WorldPosition() + picker->delta * 1.0f).XY()));
    Frames(1);
    backend.ReleasePointer();
    Frames(1);
    ASSERT_EQ(Logic().score.level_0, 1);
    EXPECT_TRUE(Heard().empty());

    auto& rules = const_cast<FallGameLogic&>(Logic());
    int landedTiles = -1;
    rules.landingObserver = [&landedTiles](const FallGameLogic&, const Tess::IntCoordGroup& g) {
        landedTiles = g.Count();
    };
    const int rowTiles = RowTiles();
    KeyPlayer player(*this);
    std::vector<Played> expected;
    int counts[static_cast<int>(SoundEffect::Count)] = {};
    const auto expect = [&](SoundEffect effect, int rowCount = 0) {
        expected.push_back(Now(effect, rowCount));
        ++counts[static_cast<int>(effect)];
    };
    for (int frame = 0; frame < 20000 && !game->IsGameOver(); ++frame) {
        const float rotation = game->GetShapeRotation();
        const float x = ghost->LocalPosition().x;
        const int blocks = Blocks();
        const int level = Logic().score.level_0;
        landedTiles = -1;
        if (counts[static_cast<int>(SoundEffect::LevelUp)] < 2) {
            player.PressNextKeys();
        } else {
            backend.PressKey(Key::Space);
            backend.ReleaseKey(Key::Space);
        }
        Frames(1);
        const bool newShape = Out().newShapeCreated;
        if (game->IsGameOver()) {
            expect(SoundEffect::GameOver);
            break;
        }
        if (!newShape && game->GetShapeRotation() != rotation) {
            expect(SoundEffect::Turn);
        } else if (!newShape &&
                   std::fabs(ghost->LocalPosition().x - x) >= 0.5f * Logic().HorizontalStep()) {
            expect(SoundEffect::SideStep);
        }
        if (landedTiles > 0) {
            expect(SoundEffect::Landing);
            const int gone = blocks + landedTiles - Blocks();
            ASSERT_EQ(gone % rowTiles, 0) << "frame " << loop.FrameCount();
            if (gone > 0) {
                expect(SoundEffect::RowClear, gone / rowTiles);
            }
        }
        if (Logic().score.level_0 != level) {
            ASSERT_GT(landedTiles, 0) << "the level changes only with a landing";
            expect(SoundEffect::LevelUp);
        }
    }
    ASSERT_TRUE(game->IsGameOver());
    EXPECT_EQ(Heard(), expected);
    EXPECT_GT(counts[static_cast<int>(SoundEffect::Turn)], 0);
    EXPECT_GT(counts[static_cast<int>(SoundEffect::SideStep)], 0);
    EXPECT_GT(counts[static_cast<int>(SoundEffect::Landing)], 10);
    EXPECT_GT(counts[static_cast<int>(SoundEffect::RowClear)], 0);
    EXPECT_EQ(counts[static_cast<int>(SoundEffect::LevelUp)], 2);
    EXPECT_EQ(counts[static_cast<int>(SoundEffect::GameOver)], 1);

    // The continue: the game plays on, its next shape comes in silently, and a later game over
    // sounds again.
    const std::size_t heard = Heard().size();
    game->DoResurectionLogic();
    Frames(3);
    EXPECT_EQ(Heard().size(), heard);
    for (int frame = 0; frame < 20000 && !game->IsGameOver(); ++frame) {
        backend.PressKey(Key::Space);
        backend.ReleaseKey(Key::Space);
        Frames(1);
    }
    ASSERT_TRUE(game->IsGameOver());
    EXPECT_EQ(Heard().back(), Now(SoundEffect::GameOver));
}

INSTANTIATE_TEST_SUITE_P(Tilings, WholeGameSound,
                         ::testing::Values(TilingCase{"Tri1", Tess::TessTypes::Tri1},
                                           TilingCase{"Hexa2", Tess::TessTypes::Hexa2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessfall::viewtest
