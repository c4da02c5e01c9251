// The process-wide tessellations, matchers and game tilings asked for, and played on, from
// several threads at once, as the simulator and the soak runs do. CTest runs each case in a
// process of its own, so the caches start empty and the threads race to fill them; a data race
// that does not show in the results shows under ThreadSanitizer.

#include "logic/FallGameLogic.h"
#include "logic/GameTiling.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <latch>
#include <random>
#include <thread>
#include <vector>

namespace tessfall {
namespace {

using TessTypes = Tess::TessTypes;

constexpr int kThreads = 8;
constexpr std::array<TessTypes, 4> kBuiltIn = {TessTypes::Tri1, TessTypes::Tri2, TessTypes::Hexa1,
                                               TessTypes::Hexa2};
constexpr std::array<TessTypes, 2> kPlayable = {TessTypes::Tri1, TessTypes::Hexa2};

// Runs body(i) for i in 0 … kThreads − 1, each on a thread of its own; the threads wait for one
// another before they start, so that they reach the caches together.
template <class Body>
void RunTogether(const Body& body) {
    std::latch ready(kThreads);
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&ready, &body, i] {
            ready.arrive_and_wait();
            body(i);
        });
    }
}

// What one thread got from the caches.
struct Seen {
    std::array<const Tess*, 4> tesses{};
    std::array<const GameTiling*, 2> tilings{};
    const Tess::CoordMatcher* verticalFall = nullptr;
    const Tess::CoordMatcher* horizontalFall = nullptr;
};

bool SameCoords(const Tess::IntCoordGroup& a, const Tess::IntCoordGroup& b) {
    if (a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        if (!a.Item(i).Equals(b.Item(i))) {
            return false;
        }
    }
    return true;
}

TEST(SharedTilings, ThreadsAskingAtOnceAllGetTheOneWholeObjectOfEachCache) {
    std::array<Seen, kThreads> seen;
    RunTogether([&seen](int i) {
        Seen& mine = seen[static_cast<std::size_t>(i)];
        // Half the threads start with the tilings, which build the tessellations on the way.
        if (i % 2 == 0) {
            for (std::size_t k = 0; k < kPlayable.size(); ++k) {
                mine.tilings[k] = &GameTiling::Get(kPlayable[k]);
            }
        }
        for (std::size_t k = 0; k < kBuiltIn.size(); ++k) {
            mine.tesses[k] = Tess::GetTessType(kBuiltIn[k]);
        }
        for (std::size_t k = 0; k < kPlayable.size(); ++k) {
            mine.tilings[k] = &GameTiling::Get(kPlayable[k]);
        }
        mine.verticalFall = &Tess::CoordMatcherVerticalFall::getInstance();
        mine.horizontalFall = &Tess::CoordMatcherHorizontalFall::getInstance();
    });

    const Seen& first = seen[0];
    for (const Seen& other : seen) {
        EXPECT_EQ(other.tesses, first.tesses);
        EXPECT_EQ(other.tilings, first.tilings);
        EXPECT_EQ(other.verticalFall, first.verticalFall);
        EXPECT_EQ(other.horizontalFall, first.horizontalFall);
    }
    for (std::size_t k = 0; k < kBuiltIn.size(); ++k) {
        EXPECT_EQ(first.tesses[k]->tessType(), kBuiltIn[k]);
        EXPECT_EQ(first.tesses[k]->TileCount(), Tess::GetTessType(kBuiltIn[k])->TileCount());
    }
    // Each tiling whole, as one built afresh on this thread alone.
    for (std::size_t k = 0; k < kPlayable.size(); ++k) {
        const GameTiling& shared = *first.tilings[k];
        const GameTiling fresh(kPlayable[k]);
        EXPECT_EQ(shared.tess, Tess::GetTessType(kPlayable[k]));
        ASSERT_EQ(shared.shapes->Count(), fresh.shapes->Count());
        for (int id = 0; id < fresh.shapes->Count(); ++id) {
            EXPECT_TRUE(SameCoords(shared.shapes->Item(id), fresh.shapes->Item(id))) << id;
        }
        EXPECT_EQ(shared.centredShapes.size(), fresh.centredShapes.size());
        EXPECT_EQ(shared.well.presence, fresh.well.presence);
        EXPECT_EQ(shared.levelIndices, fresh.levelIndices);
        EXPECT_EQ(shared.patternLevelCount, fresh.patternLevelCount);
        EXPECT_EQ(shared.horizontalStep, fresh.horizontalStep);
    }
}

// What a game showed: the shapes that came in, the blocks at the end, the score.
struct Transcript {
    std::vector<int> shapeIds;
    std::vector<std::int32_t> blocks;
    int score = 0;
    int gameOvers = 0;

    bool operator==(const Transcript&) const = default;
};

// Game `n`: seeded by n, on Tri1 or Hexa2 by turns, played with turns, pushes and drops drawn
// from a generator seeded by n too, continued at every game over.
Transcript PlayGame(int n) {
    FallGameLogic game(kPlayable[static_cast<std::size_t>(n) % kPlayable.size()],
                       static_cast<std::uint32_t>(n + 1));
    std::mt19937 inputs(static_cast<std::uint32_t>(n + 100));
    Transcript transcript;
    for (int frame = 0; frame < 1200; ++frame) {
        if (game.IsGameOver()) {
            ++transcript.gameOvers;
            game.Resurect();
        }
        FallGameLogic::StepInput in;
        in.rotationRequest = static_cast<int>(inputs() % 3) - 1;
        in.moveRequest = static_cast<float>(static_cast<int>(inputs() % 5) - 2) * 0.5f;
        in.fall = inputs() % 10 == 0 ? 5000.0f : 0.1f;
        const FallGameLogic::StepOutput out = game.step(in);
        if (out.newShapeCreated && !out.gameOver) {
            transcript.shapeIds.push_back(out.newShapeId);
        }
    }
    transcript.blocks = game.fallenBlocks;
    transcript.score = game.score.score;
    return transcript;
}

TEST(SharedTilings, GamesPlayedOnSeveralThreadsAtOnceRepeatTheGamesPlayedAlone) {
    std::array<Transcript, kThreads> together;
    RunTogether([&together](int i) { together[static_cast<std::size_t>(i)] = PlayGame(i); });
    for (int i = 0; i < kThreads; ++i) {
        const Transcript alone = PlayGame(i);
        EXPECT_GT(alone.shapeIds.size(), 10u) << i;  // the game went somewhere
        EXPECT_EQ(together[static_cast<std::size_t>(i)], alone) << i;
    }
}

}  // namespace
}  // namespace tessfall
