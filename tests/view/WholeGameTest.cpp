#include "GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace tessfall::viewtest {
namespace {

struct TilingCase {
    const char* name;
    Tess::TessTypes type;
};

void PrintTo(const TilingCase& c, std::ostream* os) {
    *os << c.name;
}

// Whole games on the headless engine, played at the keys by the greedy player from the final
// level (chosen on the level picker), one key every third frame, so that they end within a
// couple of thousand frames.
class WholeGame : public GameFixture, public ::testing::WithParamInterface<TilingCase> {
  public:
    static constexpr int kFramesPerKey = 3;
    // Games of warm-up: the pool grows to the most objects ever shown at once, and dust from
    // drops in quick succession overlaps only now and then.
    static constexpr int kWarmUpFrames = 3000;

    void SetUp() override {
        BuildGame(GetParam().type, ColorScheme::Scheme::DARK, 11);
        colors.InitShapes(Logic().ShapeCount());
        player = std::make_unique<KeyPlayer>(*this, kFramesPerKey);
    }

    // Presses level 12 on the picker once it has slid in, and lets go.
    void ChooseTheFinalLevel() {
        Frames(25);
        const SceneObject& rows = pickerObject->GetChild(0);
        const Vec3 row = rows.WorldPosition() + picker->delta * 11.0f;
        backend.PressPointer(ScreenOfWorld(row.XY()));
        Frames(1);
        backend.ReleasePointer();
        Frames(1);
        ASSERT_TRUE(Logic().score.IsFinalLevel());
    }

    // Every non-empty cell of the rules' blocks has its block object on in the scheme's
    // colour; every empty one is off. The first difference, or empty.
    std::string BlocksDifferFromTheRules() const {
        const auto& blocks = Logic().fallenBlocks;
        for (int i = 0; i < Logic().playgroundMapping.IndexCount(); ++i) {
            const SceneObject* block = BlockObject(i);
            if (block == nullptr) {
                continue;
            }
            const int code = blocks[static_cast<std::size_t>(i)];
            const bool on = block->GetRenderer()->IsEnabled();
            if (on != (code >= 0) ||
                (on && block->GetRenderer()->GetMaterial().Color() != colors.ShapeColor(code))) {
                std::ostringstream text;
                text << "cell " << i << " holds " << code << ", its block is "
                     << (on ? "on" : "off");
                return text.str();
            }
        }
        return {};
    }

    // Plays to the game over; checks the blocks at every frame outside an elimination's
    // animation, and calls eachFrame after every frame. Returns the frames played.
    template <class EachFrame>
    int PlayToTheEnd(EachFrame eachFrame) {
        int frames = 0;
        int quietFrom = 0;  // the first frame after the latest elimination's animation
        while (!game->IsGameOver() && frames < 20000) {
            player->PressNextKeys();
            Frames(1);
            ++frames;
            if (Out().rowElimination) {
                const float seconds = 0.1f + 0.1f * Out().rowElimination->maxFallHeight;
                quietFrom = frames + static_cast<int>(std::ceil(seconds * 60.0f)) + 1;
                ++eliminations;
            }
            if (frames >= quietFrom) {
                const std::string difference = BlocksDifferFromTheRules();
                if (!difference.empty()) {
                    ADD_FAILURE() << "frame " << frames << ": " << difference;
                    return frames;
                }
            }
            eachFrame();
        }
        return frames;
    }

    ColorScheme colors{ColorScheme::Scheme::DARK};
    std::unique_ptr<KeyPlayer> player;
    int eliminations = 0;
};

TEST_P(WholeGame, PlayedAtTheKeysToTheEndTheBlocksFollowTheRules) {
    ChooseTheFinalLevel();
    const int frames = PlayToTheEnd([] {});
    EXPECT_TRUE(game->IsGameOver()) << frames << " frames";
    EXPECT_TRUE(Out().gameOver);
    EXPECT_GT(eliminations, 0);
    EXPECT_GT(game->GetScore(), 0);
    EXPECT_EQ(BlocksDifferFromTheRules(), "");
}

// After warm-up games the pool holds every object a game needs: the games that follow, over a
// few thousand frames, create and destroy no scene object. A number takes one pooled digit per
// place, so which digits a score needs depends on the score; the warm-up also shows each digit
// in nine places, which covers every score these games reach.
TEST_P(WholeGame, AfterAWarmUpGameNoObjectIsMadeWhilePlaying) {
    int warm = 0;
    while (warm < kWarmUpFrames) {
        if (warm > 0) {
            game->NewGame();
        }
        ChooseTheFinalLevel();
        warm += PlayToTheEnd([] {});
        ASSERT_TRUE(game->IsGameOver());
    }
    for (int digit = 1; digit <= 9; ++digit) {
        game->scoreNumberBehaviour->SetNumber(digit * 111111111);
    }
    game->scoreNumberBehaviour->SetNumber(1000000000);
    const int objects = CountObjects();
    const std::size_t pooled = TilePrefabFactory::GetRepository().size();
    int played = 0;
    int changedAt = -1;
    int frameNo = 0;
    while (played < 3000) {
        game->NewGame();
        ChooseTheFinalLevel();
        played += PlayToTheEnd([&] {
            ++frameNo;
            if (changedAt < 0 && CountObjects() != objects) {
                changedAt = frameNo;
            }
        });
        ASSERT_TRUE(game->IsGameOver());
    }
    EXPECT_EQ(changedAt, -1) << "objects made at frame " << changedAt << " after the warm-up";
    EXPECT_EQ(CountObjects(), objects);
    for (std::size_t i = pooled; i < TilePrefabFactory::GetRepository().size(); ++i) {
        ADD_FAILURE() << "a new pooled "
                      << TilePrefabFactory::GetRepository()[i].instance->GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(Tilings, WholeGame,
                         ::testing::Values(TilingCase{"Tri1", Tess::TessTypes::Tri1},
                                           TilingCase{"Hexa2", Tess::TessTypes::Hexa2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessfall::viewtest
