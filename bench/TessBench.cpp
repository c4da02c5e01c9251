// What a new game builds from the tessellation model: the shape repository, the well's mapping
// with its rows, and the snaps of the falling shape. The built-in tessellations are built once
// per process and are warm here, as they are for every game after the first.
#include "tess/Tess.h"

#include <benchmark/benchmark.h>

namespace tessfall {
namespace {

using TessTypes = Tess::TessTypes;

Tess::IntCoordGroupList TriangleRepository() {
    const Tess* tess = Tess::GetTessType(TessTypes::Tri1);
    Tess::IntCoordGroupList repository = Tess::IntCoordGroupList::NTiles(tess, 5);
    repository.AddAll(Tess::IntCoordGroupList::NTiles(tess, 4));
    return repository;
}

Tess::IntCoordGroupList HexagonRepository() {
    return Tess::IntCoordGroupList::NTiles(Tess::GetTessType(TessTypes::Hexa2), 4);
}

// The well and its rows, as the rules build them at game creation.
int WellRows(TessTypes type, float minX, float minY, float maxX, float maxY) {
    const Tess::PlaygroundMapping well(Tess::GetTessType(type), minX, minY, maxX, maxY);
    return Tess::IntCoordGroupList::LevelsByDirection(well.AllCoords(), Vec2(0, 1)).Count();
}

// A five-tile shape turned off the lattice and moved, as after a turn of the falling shape.
Tess::TileGroup OffLatticeFiveTileShape() {
    const Tess::IntCoordGroupList shapes =
        Tess::IntCoordGroupList::NTiles(Tess::GetTessType(TessTypes::Tri1), 5);
    Tess::TileGroup tiles(shapes.Item(0));
    tiles.CenterByWeight();
    tiles.Rotate(1.0471976f);
    tiles.Translate(Vec2(5.3f, 7.9f));
    return tiles;
}

void BM_TriangleRepository(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(TriangleRepository().Count());
    }
}
BENCHMARK(BM_TriangleRepository)->Unit(benchmark::kMicrosecond);

void BM_HexagonRepository(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(HexagonRepository().Count());
    }
}
BENCHMARK(BM_HexagonRepository)->Unit(benchmark::kMicrosecond);

void BM_TriangleWellAndRows(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(WellRows(TessTypes::Tri1, 0, 0, 17, 35));
    }
}
BENCHMARK(BM_TriangleWellAndRows)->Unit(benchmark::kMicrosecond);

void BM_HexagonWellAndRows(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(WellRows(TessTypes::Hexa2, 2, 0, 18, 43));
    }
}
BENCHMARK(BM_HexagonWellAndRows)->Unit(benchmark::kMicrosecond);

void BM_SnapFiveTileShape(benchmark::State& state) {
    const Tess::TileGroup tiles = OffLatticeFiveTileShape();
    const Tess::CoordMatcher& matcher = Tess::CoordMatcherVerticalFall::getInstance();
    for (auto _ : state) {
        const Tess::IntCoordGroup snapped(tiles, matcher);
        benchmark::DoNotOptimize(snapped.Count());
    }
}
BENCHMARK(BM_SnapFiveTileShape)->Unit(benchmark::kMicrosecond);

// Everything above once, as one new game of each kind would need it. Target: under 2 ms.
void BM_EverythingANewGameBuilds(benchmark::State& state) {
    const Tess::TileGroup tiles = OffLatticeFiveTileShape();
    const Tess::CoordMatcher& matcher = Tess::CoordMatcherVerticalFall::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TriangleRepository().Count());
        benchmark::DoNotOptimize(HexagonRepository().Count());
        benchmark::DoNotOptimize(WellRows(TessTypes::Tri1, 0, 0, 17, 35));
        benchmark::DoNotOptimize(WellRows(TessTypes::Hexa2, 2, 0, 18, 43));
        const Tess::IntCoordGroup snapped(tiles, matcher);
        benchmark::DoNotOptimize(snapped.Count());
    }
}
BENCHMARK(BM_EverythingANewGameBuilds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessfall

BENCHMARK_MAIN();
