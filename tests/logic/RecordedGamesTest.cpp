// The recorded games of the tests' data, replayed frame by frame: a digest of each frame's
// output and of the state the step leaves is chained from frame to frame and compared with the
// digests stored in data/recorded_games.digests. A change to the rules that moves any result
// by a single bit, in any frame, shows here.
//
// After a change of results that is meant (or with a recording added to the data), the stored
// digests are rewritten by
//   TESSFALL_WRITE_DIGESTS=1 logic_tests --gtest_filter=RecordedGameDigests.*
#include "LogicTestUtil.h"
#include "RecordedGame.h"
#include "logic/FallGameLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tessfall {
namespace {

using namespace logictest;

constexpr const char* kDigestFile = "recorded_games.digests";
constexpr std::size_t kCheckpointEvery = 64;  // frames between stored digests

// FNV-1a over the values in a fixed byte order, so that the digest does not depend on the
// layout of the objects.
class Digest {
  public:
    std::uint64_t Value() const { return hash; }

    void Int(std::int64_t v) {
        const auto u = static_cast<std::uint64_t>(v);
        for (int shift = 0; shift < 64; shift += 8) {
            Byte(static_cast<unsigned char>(u >> shift));
        }
    }
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void Float(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Int(bits);
    }
    void Point(Vec2 v) {
        Float(v.x);
        Float(v.y);
    }
    void Ints(const std::vector<std::int32_t>& values) {
        Int(static_cast<std::int64_t>(values.size()));
        for (const std::int32_t v : values) {
            Int(v);
        }
    }
    void Coords(const Tess::IntCoordGroup* group) {
        Bool(group != nullptr);
        if (group == nullptr) {
            return;
        }
        Int(group->Count());
        for (int i = 0; i < group->Count(); ++i) {
            const Tess::IntCoord& c = group->Item(i);
            Int(c.x);
            Int(c.y);
            Int(c.tile);
        }
    }
    void Tiles(const Tess::TileGroup* group) {
        Bool(group != nullptr);
        if (group == nullptr) {
            return;
        }
        Int(group->Count());
        for (int i = 0; i < group->Count(); ++i) {
            Point(group->Item(i).center);
            Float(group->Item(i).rotation());
        }
    }

  private:
    void Byte(unsigned char b) {
        hash ^= b;
        hash *= 1099511628211ull;
    }

    std::uint64_t hash = 14695981039346656037ull;
};

// Everything a step hands out, and everything it leaves for the next step.
void AddFrame(Digest& d, const L& g, const L::StepOutput& out, const L::StepInput& in) {
    d.Bool(out.newShapeCreated);
    d.Coords(out.newShape.get());
    d.Int(out.newShapeId);
    d.Float(out.rotationDelta);
    d.Point(out.shapePosition);
    d.Point(out.ghostPosition);
    d.Bool(out.gameOver);
    d.Bool(out.rowElimination != nullptr);
    if (out.rowElimination) {
        d.Coords(out.rowElimination->destroyedCoords.get());
        d.Ints(out.rowElimination->fallenBlocksBeforeDrop);
        d.Ints(out.rowElimination->fallHeight);
        d.Int(out.rowElimination->maxFallHeight);
    }
    d.Bool(out.dustPositions.has_value());
    if (out.dustPositions) {
        d.Ints(*out.dustPositions);
    }

    d.Ints(g.fallenBlocks);
    d.Int(g.score.score);
    d.Int(g.score.level_0);
    d.Float(g.score.GetLevelUpProgress());
    d.Bool(g.IsGameOver());
    d.Int(g.GetShapeId());
    for (const int id : g.GetShapeIdHistory()) {
        d.Int(id);
    }
    for (const auto& item : g.shapeQueue) {
        d.Int(item->shapeId);
    }
    const L::TilePosition& tp = g.GetTilePosition();
    d.Float(tp.targetX);
    d.Float(tp.targetY);
    d.Coords(tp.shapeIntCoord.get());
    d.Tiles(tp.shapeTile.get());
    d.Tiles(g.GetGhostTile().get());

    d.Int(in.rotationRequest);
    d.Float(in.moveRequest);
    d.Float(in.fall);
    d.Bool(in.disableBigFall);
}

struct Checkpoint {
    std::size_t frame;  // frames played
    std::uint64_t digest;
    bool operator==(const Checkpoint&) const = default;
};

std::vector<Checkpoint> Play(const std::string& file) {
    RecordedGame recorded(file);
    std::vector<Checkpoint> checkpoints;
    Digest d;
    const std::size_t frames = recorded.FrameCount();
    for (std::size_t i = 0; i < frames; ++i) {
        L::StepInput input = recorded.Input(i);
        const L::StepOutput out = recorded.Step(i, input);
        AddFrame(d, recorded.game, out, input);
        if ((i + 1) % kCheckpointEvery == 0 || i + 1 == frames) {
            checkpoints.push_back({i + 1, d.Value()});
        }
    }
    return checkpoints;
}

std::vector<std::string> RecordedFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(TestDataPath(""))) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Per file, its checkpoints in frame order. Lines: "file frame digest-in-hex"; # comments.
std::map<std::string, std::vector<Checkpoint>> ReadDigests() {
    std::map<std::string, std::vector<Checkpoint>> stored;
    std::ifstream in(TestDataPath(kDigestFile));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string file;
        Checkpoint c{};
        fields >> file >> c.frame >> std::hex >> c.digest;
        stored[file].push_back(c);
    }
    return stored;
}

void WriteDigests(const std::map<std::string, std::vector<Checkpoint>>& played) {
    std::ofstream out(TestDataPath(kDigestFile));
    out << "# Chained digests of the output and state of every frame of the recorded games in\n"
           "# this folder, after every "
        << kCheckpointEvery
        << "th frame and the last: file, frames played, digest.\n"
           "# Written by logic_tests --gtest_filter=RecordedGameDigests.* with "
           "TESSFALL_WRITE_DIGESTS=1.\n";
    for (const auto& [file, checkpoints] : played) {
        for (const Checkpoint& c : checkpoints) {
            out << file << ' ' << c.frame << ' ' << std::hex << c.digest << std::dec << '\n';
        }
    }
}

class RecordedGames : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedGames, EveryFrameReplaysAsStored) {
    const std::string& file = GetParam();
    if (std::getenv("TESSFALL_WRITE_DIGESTS") != nullptr) {
        GTEST_SKIP() << "writing the digests";
    }
    const auto stored = ReadDigests();
    const auto it = stored.find(file);
    ASSERT_NE(it, stored.end()) << file << " has no stored digests";
    const std::vector<Checkpoint>& expected = it->second;
    const std::vector<Checkpoint> played = Play(file);
    EXPECT_EQ(played.size(), expected.size());
    for (std::size_t i = 0; i < played.size() && i < expected.size(); ++i) {
        if (!(played[i] == expected[i])) {
            ADD_FAILURE() << "the frames up to " << played[i].frame
                          << " no longer replay as stored; the first difference lies after frame "
                          << (i == 0 ? 0 : played[i - 1].frame);
            break;
        }
    }
}

std::string FileStem(const ::testing::TestParamInfo<std::string>& info) {
    return info.param.substr(0, info.param.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Data, RecordedGames, ::testing::ValuesIn(RecordedFiles()), FileStem);

// Stored digests and recordings match one for one; with TESSFALL_WRITE_DIGESTS set, this is
// where they are written.
TEST(RecordedGameDigests, BelongToTheRecordingsThatAreThere) {
    const std::vector<std::string> files = RecordedFiles();
    ASSERT_GE(files.size(), 5u);
    if (std::getenv("TESSFALL_WRITE_DIGESTS") != nullptr) {
        std::map<std::string, std::vector<Checkpoint>> played;
        for (const std::string& file : files) {
            played[file] = Play(file);
        }
        WriteDigests(played);
        GTEST_SKIP() << "wrote " << TestDataPath(kDigestFile);
    }
    std::vector<std::string> stored;
    for (const auto& [file, checkpoints] : ReadDigests()) {
        stored.push_back(file);
    }
    EXPECT_EQ(stored, files);
}

// Tools read the ghost's lattice tiles instead of snapping its tile group: in every frame of a
// long game they are what the snap gives.
TEST(RecordedGameDigests, TheGhostsCoordinatesAreTheSnapOfItsTilesInEveryFrame) {
    RecordedGame recorded("hexa2_greedy_seed3.json");
    const L& g = recorded.game;
    for (std::size_t i = 0; i < recorded.FrameCount(); ++i) {
        L::StepInput input = recorded.Input(i);
        recorded.Step(i, input);
        if (!g.GetGhostTile() || !g.GetTilePosition().shapeTile) {
            continue;
        }
        const Tess::IntCoordGroup snapped(*g.GetGhostTile(),
                                          Tess::CoordMatcherVerticalFall::getInstance());
        ASSERT_EQ(Triples(snapped), Triples(Tess::IntCoordGroup(g.tess(), g.GetGhostCoords())))
            << "frame " << i;
    }
}

// The digest sees a change of one bit in one frame.
TEST(RecordedGameDigests, TellFramesThatDifferByOneUlp) {
    RecordedGame recorded("tri1_fuzz_game.json");
    L::StepInput input = recorded.Input(0);
    const L::StepOutput out = recorded.Step(0, input);
    Digest a;
    AddFrame(a, recorded.game, out, input);
    L::StepOutput moved = out;
    moved.shapePosition.x = std::nextafter(moved.shapePosition.x, 100.0f);
    Digest b;
    AddFrame(b, recorded.game, moved, input);
    EXPECT_NE(a.Value(), b.Value());
    Digest c;
    AddFrame(c, recorded.game, out, input);
    EXPECT_EQ(a.Value(), c.Value());
}

}  // namespace
}  // namespace tessfall
