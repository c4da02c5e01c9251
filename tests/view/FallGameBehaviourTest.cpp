#include "GameFixture.h"
#include "core/FloatText.h"
#include "view/FallGameBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::viewtest {
namespace {

class FallGameBehaviourTest : public GameFixture {
  protected:
    void SetUp() override { BuildGame(); }

    ColorScheme Scheme() const {
        ColorScheme scheme(ColorScheme::Scheme::LIGHT);
        scheme.InitShapes(Logic().ShapeCount());
        return scheme;
    }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A game as the player sees it: the grid below the game-over line, a shape and its ghost in
// their colours, the queue, the score; a drop lands the shape, its cells light up in its
// colour, the score counts it and the next shape comes in.
TEST_F(FallGameBehaviourTest, ShowsTheShapeItsGhostTheBlocksAndTheScore) {
    const FallGameLogic& logic = Logic();
    const ColorScheme colors = Scheme();
    int gridCells = 0;
    for (const SceneObject* child : Shown(*gameObject)) {
        if (child->GetName() == "triFlat") {
            ++gridCells;
            EXPECT_LT(child->LocalPosition().y, logic.gameOverWaterMark);
            EXPECT_EQ(child->GetRenderer()->GetMaterial().Color(), colors.BackgroundGridColor());
        }
    }
    int cellsBelowLine = 0;
    const Tess::IntCoordGroup all = logic.playgroundMapping.AllCoords();
    for (int i = 0; i < all.Count(); ++i) {
        cellsBelowLine += all.Item(i).RealCoord().y < logic.gameOverWaterMark ? 1 : 0;
    }
    EXPECT_EQ(gridCells, cellsBelowLine);
    // The well spans 14 units across, centred, with logic y = 0 at -19.
    const auto& mapping = logic.playgroundMapping;
    EXPECT_NEAR(WorldOfLogic({mapping.minRealX, 0.0f}).x, -7.0f, 1e-4f);
    EXPECT_NEAR(WorldOfLogic({mapping.maxRealX, 0.0f}).x, 7.0f, 1e-4f);
    EXPECT_NEAR(WorldOfLogic({0.0f, 0.0f}).y, -19.0f, 1e-4f);
    std::string bounds;  // the trace of the well's extent
    AppendShortestFloat(bounds, mapping.minRealX);
    bounds += "  ";
    AppendShortestFloat(bounds, mapping.maxRealX);
    EXPECT_EQ(backend.Log().Count(bounds), 1);

    Frames(1);  // the first step brings the first shape in
    ASSERT_TRUE(Out().newShapeCreated);
    const int shapeId = Out().newShapeId;
    const std::vector<SceneObject*> shapeTiles = Shown(*falling);
    const std::vector<SceneObject*> ghostTiles = Shown(*ghost);
    ASSERT_EQ(static_cast<int>(shapeTiles.size()), Out().newShape->Count());
    ASSERT_EQ(ghostTiles.size(), shapeTiles.size());
    for (std::size_t i = 0; i < shapeTiles.size(); ++i) {
        EXPECT_EQ(shapeTiles[i]->GetName(), "triBevel");
        EXPECT_EQ(shapeTiles[i]->GetRenderer()->GetMaterial().Color(), colors.ShapeColor(shapeId));
        EXPECT_EQ(ghostTiles[i]->GetName(), "triFlat");
        EXPECT_EQ(ghostTiles[i]->GetRenderer()->GetMaterial().Color(),
                  colors.GhostShapeColor(shapeId));
        EXPECT_EQ(ghostTiles[i]->LocalPosition(), shapeTiles[i]->LocalPosition());
    }
    EXPECT_EQ(ghost->LocalPosition(), Vec3(Out().ghostPosition, -0.01f));
    EXPECT_EQ(queueObject->ChildCount(), 3);
    EXPECT_EQ(Shown(*scoreObject).size(), 1u);
    EXPECT_EQ(Shown(*scoreObject)[0]->GetName(), "flat0");

    Frames(40);  // past the fly-in
    EXPECT_EQ(falling->LocalPosition(), Vec3(Out().shapePosition, 0.0f));
    EXPECT_EQ(falling->LocalScale(), Vec3(1.0f, 1.0f, 1.0f));

    const Tess::IntCoordGroup landing(*logic.GetGhostTile(),
                                      Tess::CoordMatcherVerticalFall::getInstance());
    backend.PressKey(Key::Space);
    backend.ReleaseKey(Key::Space);
    Frames(1);
    ASSERT_TRUE(Out().newShapeCreated);
    ASSERT_TRUE(Out().dustPositions.has_value());
    for (int i = 0; i < landing.Count(); ++i) {
        const int index = mapping.CoordToInt(landing.Item(i));
        SceneObject* block = BlockObject(index);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(block->GetRenderer()->IsEnabled());
        EXPECT_EQ(block->GetRenderer()->GetMaterial().Color(), colors.ShapeColor(shapeId));
    }
    EXPECT_EQ(logic.score.score, 1);
    EXPECT_EQ(Shown(*scoreObject)[0]->GetName(), "flat1");
    EXPECT_EQ(game->GetScore(), 1);
    EXPECT_NE(Out().newShapeId, -1);
}

void TapKey(engine::HeadlessBackend& backend, Key key) {
    backend.PressKey(key);
    backend.ReleaseKey(key);
}

// With a flight of 0.5 s and a queue scale of 0.5, a shape is halfway from the queue to its
// place at three quarters of its size after 0.25 s, and at its place at full size from 0.5 s.
TEST_F(FallGameBehaviourTest, ANewShapeFliesInFromTheQueue) {
    backend.SetFrameStep(1.0 / 64.0);  // frame times add up exactly
    game->newShapeAnimationTime = 0.5f;
    queue->scale = 0.5f;
    Frames(64);  // the first shape is older than a flight
    TapKey(backend, Key::Space);
    Frames(1);
    ASSERT_TRUE(Out().newShapeCreated);
    // Its first frame still sees the previous shape's age: at its place, full size.
    ExpectNear(falling->LocalPosition(), Vec3(Out().shapePosition, 0.0f), 1e-5f, "first frame");
    EXPECT_EQ(falling->LocalScale(), Vec3(1.0f, 1.0f, 1.0f));

    const Vec3 from = queueObject->WorldPosition();
    Frames(1);  // 1/64 s: close to the queue
    {
        const float t = 1.0f / 32.0f;
        const Vec3 place = WorldOfLogic(Out().shapePosition);
        ExpectNear(falling->WorldPosition(), from * (1.0f - t) + place * t, 1e-4f, "start");
        EXPECT_NEAR(falling->LocalScale().x, t + (1.0f - t) * 0.5f, 1e-6f);
    }
    Frames(15);  // 0.25 s
    ExpectNear(falling->WorldPosition(), (from + WorldOfLogic(Out().shapePosition)) * 0.5f, 1e-4f,
               "midway");
    EXPECT_EQ(falling->LocalScale(), Vec3(0.75f, 0.75f, 0.75f));
    Frames(16);  // 0.5 s
    ExpectNear(falling->LocalPosition(), Vec3(Out().shapePosition, 0.0f), 1e-5f, "landed flight");
    EXPECT_EQ(falling->LocalScale(), Vec3(1.0f, 1.0f, 1.0f));
}

// A turn shows at once on the shape and its ghost, and holds the fall for 0.1 s: with frames
// of 0.03 s the next three frames do not sink, the fourth sinks for 0.02 s.
TEST_F(FallGameBehaviourTest, ATurnShowsAtOnceAndHoldsTheFall) {
    backend.SetFrameStep(0.03);
    Frames(30);
    TapKey(backend, Key::Q);
    Frames(1);
    const float turn = Out().rotationDelta;
    ASSERT_GT(turn, 0.0f);
    const float degrees = turn * 180.0f / std::numbers::pi_v<float>;
    EXPECT_NEAR(falling->LocalRotationZ(), degrees, 1e-4f);
    EXPECT_NEAR(ghost->LocalRotationZ(), degrees, 1e-4f);
    const float speed = Logic().score.GetSpeed();
    float y = Out().shapePosition.y;
    for (int frame = 1; frame <= 3; ++frame) {
        Frames(1);
        EXPECT_EQ(Out().shapePosition.y, y) << "frame " << frame;
    }
    Frames(1);
    EXPECT_NEAR(y - Out().shapePosition.y, 0.02f * speed, 1e-4f);
    y = Out().shapePosition.y;
    Frames(1);
    EXPECT_NEAR(y - Out().shapePosition.y, 0.03f * speed, 1e-4f);
}

struct HaltCase {
    const char* name;
    // Halts the game (the frames that follow must not advance it); then undoes that.
    void (*halt)(GameFixture&);
    void (*resume)(GameFixture&);
    int extraSkipped;  // frames skipped after resuming
};

void PrintTo(const HaltCase& c, std::ostream* os) {
    *os << c.name;
}

class HaltedFrames : public FallGameBehaviourTest,
                     public ::testing::WithParamInterface<HaltCase> {};

TEST_P(HaltedFrames, DoNotAdvanceTheGame) {
    const HaltCase& c = GetParam();
    Frames(40);  // the level picker is fully in
    const float y = Out().shapePosition.y;
    const std::uint64_t steps = game->GetStepCount();
    c.halt(*this);
    Frames(3);
    EXPECT_EQ(Out().shapePosition.y, y) << "while halted";
    c.resume(*this);
    Frames(c.extraSkipped);
    EXPECT_EQ(Out().shapePosition.y, y) << "just after";
    EXPECT_EQ(game->GetStepCount(), steps) << "a skipped frame is no step";
    Frames(1);
    EXPECT_LT(Out().shapePosition.y, y) << "then";
    EXPECT_EQ(game->GetStepCount(), steps + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HaltedFrames,
    ::testing::Values(HaltCase{"Paused", [](GameFixture& f) { f.game->Pause(); },
                               [](GameFixture& f) { f.game->Resume(); }, 1},
                      // The frame that takes the focus back was away for part of its time.
                      HaltCase{"InTheBackground", [](GameFixture& f) { f.backend.LoseFocus(); },
                               [](GameFixture& f) { f.backend.GainFocus(); }, 2},
                      // Level 1's row, at the picker's holder; the release frame is held as well.
                      HaltCase{"LevelPickerHoldsThePointer",
                               [](GameFixture& f) {
                                   const SceneObject& rows = f.pickerObject->GetChild(0);
                                   f.backend.PressPointer(
                                       f.ScreenOfWorld(rows.WorldPosition().XY()));
                               },
                               [](GameFixture& f) { f.backend.ReleasePointer(); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Drops straight down until the stack passes the game-over line; the landing that ends the
// game changes what it changes, and the frame that reports the game over changes nothing.
// A continue then goes on with the same game.
TEST_F(FallGameBehaviourTest, TheGameOverFrameLeavesTheFieldAsItWas) {
    bool lastLanding = false;
    for (int frame = 0; frame < 400 && !lastLanding; ++frame) {
        TapKey(backend, Key::Space);
        Frames(1);
        lastLanding = Out().newShapeCreated && !Out().newShape;
    }
    ASSERT_TRUE(lastLanding);
    EXPECT_FALSE(game->IsGameOver());
    const auto snapshot = [&] {
        std::vector<int> shown;
        for (int i = 0; i < Logic().playgroundMapping.IndexCount(); ++i) {
            SceneObject* block = BlockObject(i);
            shown.push_back(block != nullptr && block->GetRenderer()->IsEnabled() ? 1 : 0);
        }
        shown.push_back(static_cast<int>(Shown(*falling).size()));
        shown.push_back(static_cast<int>(Shown(*ghost).size()));
        return shown;
    };
    const std::vector<int> before = snapshot();
    const Vec3 fallingAt = falling->LocalPosition();
    Frames(1);
    EXPECT_TRUE(Out().gameOver);
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(falling->LocalPosition(), fallingAt);

    // A granted continue: the rules lower the stack, a new shape comes in, the view follows.
    game->Pause();  // the main manager's menu is up for a frame
    Frames(1);
    game->DoResurectionLogic();
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_FALSE(game->IsPaused());
    Frames(2);  // the first frame after the pause is skipped
    ASSERT_TRUE(Out().newShapeCreated);
    ASSERT_TRUE(Out().newShape);
    EXPECT_EQ(static_cast<int>(Shown(*falling).size()), Out().newShape->Count());
    int shownBlocks = 0;
    for (int i = 0; i < Logic().playgroundMapping.IndexCount(); ++i) {
        if (SceneObject* block = BlockObject(i)) {
            const bool on = block->GetRenderer()->IsEnabled();
            EXPECT_EQ(on, Logic().fallenBlocks[static_cast<std::size_t>(i)] >= 0) << i;
            shownBlocks += on ? 1 : 0;
        }
    }
    EXPECT_LT(shownBlocks, std::count(before.begin(), before.end() - 2, 1));
}

// The landing that ends a game can also remove rows: the game-over step comes while their
// animation is still on, and the well under the menus must show the blocks the rules hold, not
// the animation's snapshot of the well before the rows went.
TEST_F(FallGameBehaviourTest, AGameOverDuringAnEliminationShowsTheRulesBlocks) {
    Frames(2);  // a shape is falling
    // The well laid out by hand (the driver's rules are its own, so only the test writes them):
    // the two bottom cell rows full, the rows above them up to the water mark full but for their
    // leftmost cells, so that a drop lands above the mark and removes the bottom rows.
    FallGameLogic& rules = const_cast<FallGameLogic&>(Logic());
    const Tess::PlaygroundMapping& mapping = rules.playgroundMapping;
    const Vec2 cell = rules.tess()->CellSize();
    float left = 1e9f;
    float bottom = 1e9f;
    for (int i = 0; i < mapping.IndexCount(); ++i) {
        if (mapping.Contains(i)) {
            const Vec2 c = Tess::Tile(mapping.IntToCoord(i)).center;
            left = std::min(left, c.x);
            bottom = std::min(bottom, c.y);
        }
    }
    for (int i = 0; i < mapping.IndexCount(); ++i) {
        if (!mapping.Contains(i)) {
            continue;
        }
        const Vec2 c = Tess::Tile(mapping.IntToCoord(i)).center;
        const bool bottomRow = c.y < bottom + 1.5f * cell.y;
        const bool belowMark = c.y < rules.gameOverWaterMark - 0.5f * cell.y;
        if (bottomRow || (belowMark && c.x > left + 0.5f * cell.x)) {
            rules.fallenBlocks[static_cast<std::size_t>(i)] = 0;
        }
    }
    TapKey(backend, Key::Space);
    Frames(1);
    ASSERT_TRUE(Out().rowElimination) << "the landing removed no row";
    ASSERT_FALSE(Out().gameOver);
    Frames(1);
    ASSERT_TRUE(Out().gameOver);
    EXPECT_FALSE(game->IsShowingElimination());
    for (int i = 0; i < mapping.IndexCount(); ++i) {
        if (SceneObject* block = BlockObject(i)) {
            EXPECT_EQ(block->GetRenderer()->IsEnabled(),
                      Logic().fallenBlocks[static_cast<std::size_t>(i)] >= 0)
                << i;
        }
    }
}

// Dust where a dropped shape lands: grey tiles in front of the blocks that grow and fade over
// 0.1 s (at 0.05 s: alpha 0.5, scale 1.4), then go back to the pool opaque again.
TEST_F(FallGameBehaviourTest, DustGrowsFadesAndGoesBackToThePool) {
    backend.SetFrameStep(0.01);
    Frames(30);
    TapKey(backend, Key::Space);
    Frames(1);
    ASSERT_TRUE(Out().dustPositions.has_value());
    const std::size_t expected = Out().dustPositions->size();
    EXPECT_EQ(backend.Log().Count("adding particle"), static_cast<int>(expected));
    std::vector<SceneObject*> dust;
    for (SceneObject* child : Shown(*gameObject)) {
        if (child->LocalPosition().z < -0.05f) {
            dust.push_back(child);
        }
    }
    ASSERT_EQ(dust.size(), expected);
    for (int i = 0; i < static_cast<int>(expected); ++i) {
        const Vec2 centre =
            Logic().playgroundMapping.IntToCoord((*Out().dustPositions)[i]).RealCoord();
        bool found = false;
        for (const SceneObject* d : dust) {
            found = found || (std::fabs(d->LocalPosition().x - centre.x) < 1e-4f &&
                              std::fabs(d->LocalPosition().y - centre.y) < 1e-4f);
        }
        EXPECT_TRUE(found) << "dust at index " << (*Out().dustPositions)[i];
    }
    const Material& first = dust[0]->GetRenderer()->GetMaterial();
    EXPECT_TRUE(first.IsTransparent());
    EXPECT_TRUE(first.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_NEAR(first.Color().a, 0.9f, 1e-4f);  // stepped once in the frame it is made

    Frames(4);  // 0.05 s old
    for (const SceneObject* d : dust) {
        EXPECT_NEAR(d->GetRenderer()->GetMaterial().Color().a, 0.5f, 1e-4f);
        EXPECT_NEAR(d->LocalScale().x, 1.4f, 1e-4f);
        EXPECT_EQ(d->GetRenderer()->GetMaterial().Color().r, 0.5f);
    }
    Frames(6);  // 0.11 s old
    for (const SceneObject* d : dust) {
        EXPECT_FALSE(d->GetRenderer()->IsEnabled());
        EXPECT_FALSE(d->GetRenderer()->GetMaterial().IsTransparent());
        EXPECT_EQ(d->GetRenderer()->GetMaterial().RenderQueue(), Material::kShaderQueue);
    }
    for (const auto& item : TilePrefabFactory::GetRepository()) {
        for (const SceneObject* d : dust) {
            if (item.instance == d) {
                EXPECT_FALSE(item.used);
            }
        }
    }
}

// A row elimination plays in three phases: the destroyed cells flash white on layer 8 for
// 0.1 s over the blocks as they were, then vanish while the blocks above slide down at ten
// cells a second, each stopping after its own fall; the ghost is hidden throughout, and after
// 0.1 + 0.1 × maxFallHeight s the live blocks show again. A player at the keys clears rows
// until one clearing lets blocks fall two cells; then the keys rest and the frames are checked.
TEST_F(FallGameBehaviourTest, AnEliminationFlashesSlidesAndHidesTheGhost) {
    backend.SetFrameStep(1.0 / 64.0);  // frame times add up exactly
    KeyPlayer player(*this);
    std::shared_ptr<const FallGameLogic::RowElimination> record;
    for (int frame = 0; frame < 20000 && !record; ++frame) {
        player.PressNextKeys();
        Frames(1);
        ASSERT_FALSE(Out().gameOver);
        if (Out().rowElimination && Out().rowElimination->maxFallHeight >= 2) {
            record = Out().rowElimination;
        }
    }
    ASSERT_TRUE(record);
    EXPECT_EQ(backend.Log().Count("eliminating"), backend.Log().Count("AAAA:"));
    const auto heights = record->fallHeight;
    ASSERT_TRUE(std::count(heights.begin(), heights.end(), 1) > 0);

    const ColorScheme colors = Scheme();
    const float cell = Logic().tess()->CellSize().y;
    const auto& mapping = Logic().playgroundMapping;
    const float end = 0.1f + 0.1f * static_cast<float>(record->maxFallHeight);
    int phases[3] = {0, 0, 0};
    for (int k = 0;; ++k) {
        if (k > 0) {
            Frames(1);  // no keys: the next shape falls slowly meanwhile
            ASSERT_FALSE(Out().newShapeCreated);
        }
        const float time = static_cast<float>(k) / 64.0f;
        const bool flash = time < 0.1f;
        const bool animating = time < end;
        ++phases[flash ? 0 : animating ? 1 : 2];
        EXPECT_EQ(ghost->IsActiveSelf(), !animating) << "k " << k;
        const float slid = flash ? 0.0f : std::max((time - 0.1f) / 0.1f, 0.0f);
        for (int i = 0; i < mapping.IndexCount(); ++i) {
            SceneObject* block = BlockObject(i);
            if (block == nullptr) {
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(i);
            const int code =
                animating ? record->fallenBlocksBeforeDrop[at] : Logic().fallenBlocks[at];
            const bool deleted = code == FallGameLogic::DELETED_BLOCK_CODE;
            const bool shown = code >= 0 && (!deleted || flash);
            ASSERT_EQ(block->GetRenderer()->IsEnabled(), shown) << "k " << k << " index " << i;
            if (!shown) {
                continue;
            }
            EXPECT_EQ(block->GetRenderer()->GetMaterial().Color(), colors.ShapeColor(code));
            EXPECT_EQ(block->Layer(), deleted ? 8 : 0);
            const Vec2 rest = mapping.IntToCoord(i).RealCoord();
            const float lowered =
                animating ? std::min(slid, static_cast<float>(heights[at])) * cell : 0.0f;
            EXPECT_NEAR(block->LocalPosition().y, rest.y - lowered, 1e-4f)
                << "k " << k << " index " << i << " fall height " << heights[at];
        }
        if (!animating) {
            break;
        }
    }
    EXPECT_EQ(phases[0], 7);  // 0 .. 6/64 s
    EXPECT_EQ(phases[2], 1);
    EXPECT_EQ(ColorScheme(ColorScheme::Scheme::DARK).ShapeColor(10000), Rgba(1, 1, 1, 1));
}

}  // namespace
}  // namespace tessfall::viewtest
