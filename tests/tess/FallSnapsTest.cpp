// FallSnaps must give, at every step, exactly what the full snap gives; only its speed may
// depend on how the group moves. Each case moves a group step by step and compares.
#include "TessTestUtil.h"
#include "tess/FallSnaps.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tessfall {
namespace {

using namespace tessfall::tesstest;
using IntCoord = Tess::IntCoord;

std::vector<IntCoord> FullSnap(const Tess::TileGroup& tg) {
    std::vector<Vec2> deltas;
    std::vector<IntCoord> out;
    Tess::IntCoordGroup::SnapInto(tg, Tess::CoordMatcherVerticalFall::getInstance(), deltas, out);
    return out;
}

// Compares FallSnaps with the full snap after every move of `tg`; counts the snaps that
// FallSnaps reported as unchanged, checking each of those too. A move other than a
// translation of the whole group starts a new fall.
struct Follower {
    FallSnaps snaps;
    std::vector<IntCoord> out;
    std::vector<IntCoord> last;
    int steps = 0;
    int unchanged = 0;

    void Check(const Tess::TileGroup& tg, bool translatedOnly = true) {
        if (!translatedOnly) {
            snaps.Begin();
        }
        bool same = false;
        out = snaps.Snap(tg, same);
        ASSERT_EQ(out, FullSnap(tg)) << "step " << steps << " at (" << tg.Item(0).center.x << ", "
                                     << tg.Item(0).center.y << ")";
        if (same) {
            ++unchanged;
            ASSERT_EQ(out, last) << "step " << steps;
        }
        last = out;
        ++steps;
    }
};

// The shapes of the game, made from their coordinates and moved into the well.
Tess::TileGroup Shape(TessTypes type, int n, int id, Vec2 at) {
    const Tess::IntCoordGroupList shapes = Tess::IntCoordGroupList::NTiles(Get(type), n);
    Tess::TileGroup tg(shapes.Item(id));
    tg.Center(at);
    return Tess::TileGroup(Tess::IntCoordGroup(tg, Tess::CoordMatcherVerticalFall::getInstance()));
}

TEST(FallSnaps, AShapeFallingThroughTheWellSnapsAsTheFullSnapAtEveryStep) {
    for (const TessTypes type : {TessTypes::Tri1, TessTypes::Hexa2}) {
        const int n = type == TessTypes::Tri1 ? 5 : 4;
        for (int id = 0; id < 4; ++id) {
            Tess::TileGroup tg = Shape(type, n, id, Vec2(8.7f, 36.0f));
            Follower f;
            f.snaps.Begin();
            const float x0 = tg.Center().x;
            float y = tg.Center().y;
            // The fine steps of the frame's fall, from the top to below the floor.
            while (y > -2.0f) {
                y -= 0.0666666f;
                tg.Center(Vec2(x0, y));
                f.Check(tg);
            }
            EXPECT_GT(f.unchanged, f.steps / 2) << "the shortcut should carry most steps";
        }
    }
}

TEST(FallSnaps, FirstTilesWithinUlpsOfTheHalfWayPointBetweenRowsSnapAsTheFullSnap) {
    // There the full snap's float rounding decides the row, and not always as the nearest row
    // would.
    for (const TessTypes type : {TessTypes::Tri1, TessTypes::Hexa2}) {
        const Tess* tess = Get(type);
        const float h = tess->CellSize().y;
        Tess::TileGroup tg = Shape(type, 4, 2, Vec2(9.75f, 20.0f));
        const float base = tess->BaseTile(Tess::IntCoord(tg.Item(0)).tile).center.y;
        Follower f;
        f.snaps.Begin();
        for (int row = 16; row >= -1; --row) {
            float y = base + (static_cast<float>(row) + 0.5f) * h;
            for (int u = 0; u < 24; ++u) {
                y = std::nextafter(y, 100.0f);
            }
            for (int u = 0; u < 48; ++u) {
                y = std::nextafter(y, -100.0f);
                tg.Translate(Vec2(0.0f, y - tg.Item(0).center.y));
                f.Check(tg);
            }
        }
    }
}

TEST(FallSnaps, AGroupThatTurnsMovesSidewaysOrLosesItsShapeStillSnapsAsTheFullSnap) {
    std::mt19937 rng(7);
    for (const TessTypes type : {TessTypes::Tri1, TessTypes::Hexa2}) {
        const Tess* tess = Get(type);
        const float w = tess->CellSize().x;
        std::uniform_real_distribution<float> sideways(-0.5f * w, 0.5f * w);
        std::uniform_int_distribution<int> anyTile(0, 3);
        Tess::TileGroup tg = Shape(type, 4, 1, Vec2(8.0f, 25.0f));
        Follower f;
        // Each change follows straight-down steps of a group rebuilt on the lattice, where the
        // shortcut is in use.
        for (int k = 0; k < 400; ++k) {
            Tess::Tile& one = tg.Item(anyTile(rng));
            const int change = k % 4 == 3 ? k / 4 % 4 : 4 + k % 4;
            switch (change) {
                case 0:  // the group turned by one symmetry step
                    tg.RotateAround(tg.Center(), 1.0471976f);
                    break;
                case 1:  // moved sideways, now and then by less than the shortcut allows
                    tg.Translate(Vec2(k % 32 == 7 ? 0.00005f : sideways(rng), -0.05f));
                    break;
                case 2:  // one tile moved against the others
                    one.center += Vec2(0.0f, k % 32 == 11 ? 0.6f : -0.6f);
                    break;
                case 3:  // one tile turned about its own centre, out of any lattice orientation
                    one.RotateAround(one.center, 0.5f);
                    break;
                case 4:  // the group rebuilt on the lattice
                    tg = Tess::TileGroup(
                        Tess::IntCoordGroup(tg, Tess::CoordMatcherVerticalFall::getInstance()));
                    if (tg.Count() == 0) {
                        tg = Shape(type, 4, 1, Vec2(8.0f, 25.0f));
                    }
                    break;
                default:
                    tg.Translate(Vec2(0.0f, -0.07f));
            }
            f.Check(tg, change == 1 || change > 4);
        }
    }
}

TEST(FallSnaps, AGroupThatFitsNowhereSnapsToNothing) {
    const Tess* tess = Get(TessTypes::Tri1);
    Tess::TileGroup tg(tess);
    tg.Add(std::make_shared<Tess::Tile>(tess, Vec2(3.0f, 4.0f), 3, 0, 1.0f, 0.5f));
    Follower f;
    f.snaps.Begin();
    for (int k = 0; k < 3; ++k) {
        tg.Translate(Vec2(0.0f, -0.1f));
        f.Check(tg);
    }
    EXPECT_TRUE(f.out.empty());
}

}  // namespace
}  // namespace tessfall
