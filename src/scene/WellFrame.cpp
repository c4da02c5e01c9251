#include "scene/WellFrame.h"

#include "scene/TileMeshes.h"

#include <algorithm>
#include <cmath>

namespace tessfall::scene {
namespace {

// The driver's mapping: the well's tile centres 14 board units across, logic y = 0 at −19.
constexpr float kWellWidth = 14.0f;
constexpr float kLogicZeroY = -19.0f;
// A turn may kick a shape a little up or down to find room; the entry zone keeps this much
// more.
constexpr float kEntryReserveCells = 0.5f;
// Board units: the frame plate's margin around the grid, and how far its shadow spreads (more
// below, as if lit from above).
constexpr float kPlatePadding = 0.35f;
constexpr float kShadowSpread = 0.35f;

Box OutlineBox(const Tess::Tile& tile) {
    Box box;
    for (const Vec2& corner : TileOutline(tile)) {
        box.Add(corner);
    }
    return box;
}

}  // namespace

WellFrame MeasureWell(const FallGameLogic& logic) {
    const Tess::PlaygroundMapping& mapping = logic.playgroundMapping;
    WellFrame frame;
    frame.scale = kWellWidth / (mapping.maxRealX - mapping.minRealX);
    frame.origin = {(mapping.maxRealX + mapping.minRealX) * -0.5f * frame.scale, kLogicZeroY};

    Box cells;
    Box grid;
    for (int i = 0; i < mapping.IndexCount(); ++i) {
        if (!mapping.Contains(i)) {
            continue;
        }
        const Tess::Tile tile(mapping.IntToCoord(i));
        const Box outline = OutlineBox(tile);
        cells.Add(outline);
        if (tile.center.y < logic.gameOverWaterMark) {
            grid.Add(outline);
        }
    }

    // A new shape comes in centred across the well, its top tile centre three cell heights
    // below the well's top level, and snaps to the lattice (by less than a column step
    // sideways); turned about its centre, it reaches as far as its farthest corner, and a turn
    // may kick it a little further.
    const float cellHeight = logic.tess()->CellSize().y;
    const float entryX = (mapping.minRealX + mapping.maxRealX) * 0.5f;
    const float topCentre = mapping.maxRealY - 3.0f * cellHeight;
    const Vec2 snap{logic.HorizontalStep(), kEntryReserveCells * cellHeight};
    Box entry;
    Vec2 extent;
    const Tess::IntCoordGroupList& catalogue = logic.GetShapeRepository();
    for (int s = 0; s < catalogue.Count(); ++s) {
        Tess::TileGroup shape(catalogue.Item(s));
        const float centreY = topCentre - shape.MaxY() + shape.Center().y;
        shape.Center({0.0f, 0.0f});
        float radius = 0.0f;
        for (int t = 0; t < shape.Count(); ++t) {
            for (const Vec2& corner : TileOutline(shape.Item(t))) {
                extent.x = std::max(extent.x, 2.0f * std::fabs(corner.x));
                extent.y = std::max(extent.y, 2.0f * std::fabs(corner.y));
                radius = std::max(radius, corner.Magnitude());
            }
        }
        entry.Add(Vec2(entryX - radius - snap.x, centreY - radius - snap.y));
        entry.Add(Vec2(entryX + radius + snap.x, centreY + radius + snap.y));
    }
    const float reach = entry.top;

    // Rows above that reach never show a tile: a landing there ends the game first.
    cells.top = reach;
    frame.grid = grid.Transformed(frame.origin, frame.scale);
    const Box& g = frame.grid;
    frame.plate = {g.left - kPlatePadding, g.bottom - kPlatePadding, g.right + kPlatePadding,
                   g.top + kPlatePadding};
    const Box& p = frame.plate;
    frame.shadow = {p.left - kShadowSpread, p.bottom - kShadowSpread * 1.6f,
                    p.right + kShadowSpread, p.top + kShadowSpread * 0.4f};
    frame.box = cells.Transformed(frame.origin, frame.scale);
    frame.box.Add(frame.shadow);
    frame.entry = entry.Transformed(frame.origin, frame.scale);
    frame.waterMarkY = frame.ToBoard({0.0f, logic.gameOverWaterMark}).y;
    frame.shapeExtent = extent;
    return frame;
}

}  // namespace tessfall::scene
