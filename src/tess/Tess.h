#pragma once

#include "core/Vec2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessfall {

namespace tessdetail {
class BaseCenters;
}

// A periodic tiling of the plane by equal regular polygons: a rectangular repeat cell and the
// tiles whose centres lie in it. Everything geometric in the game is expressed in its terms.
//
// Units: real coordinates are world units, x right, y up; angles are radians, counter-clockwise.
// All real arithmetic is 32-bit float with every operation rounded to float. Two reals are equal
// within tolerance when |a - b| < 0.001 (strictly).
//
// Identity: the four built-in tessellations are built once, on first request, and are shared,
// unchanged, for the life of the process; every other object refers to its tessellation through a
// raw non-owning `const Tess*`. A Tess owns its base tiles and is neither copied nor moved, since
// its own tile group points back at it.
//
// Threads: the built-in tessellations and the two fall matchers are shared and immutable; any
// thread may ask for them at any time (the first asker builds one, the others wait for it) and
// read them. Every other object here (tiles, groups, coordinates, lists, mappings, custom
// tessellations) belongs to one thread at a time; several threads may only read one that no
// thread changes.
//
// Programming errors (an unsupported type, an index or tile number out of range, a missing
// tessellation) throw std::out_of_range or std::invalid_argument. Ordinary outcomes (a snap that
// fits nowhere, an empty group) are results.
class Tess {
  public:
    enum class TessTypes : int {
        Unknown = 0,
        Tri1 = 1,   // triangles with one vertical edge, in horizontal rows
        Tri2 = 2,   // Tri1 mirrored across y = x: triangles with one horizontal edge
        Hexa1 = 3,  // hexagons with a vertex up, in horizontal rows
        Hexa2 = 4,  // Hexa1 mirrored across y = x: hexagons with an edge up
    };

    static constexpr float angleTolerance = 0.001f;
    static constexpr float positionTolerance = 0.001f;
    static constexpr float weightTolerance = 0.001f;

    class Tile;
    class TessTile;
    class TileEdge;
    class TileGroup;
    class IntCoord;
    class IntCoordGroup;
    class CoordMatcher;
    class CoordMatcherVerticalFall;
    class CoordMatcherHorizontalFall;
    class IntCoordGroupList;
    class PlaygroundMapping;

    // One polygon in real coordinates. Only `center` is publicly writable; the other fields
    // change through the tile's own operations.
    class Tile {
      public:
        // Stores all six as given; the rotation is not normalised.
        Tile(const Tess* tess, Vec2 center, int symetryCount, int type, float weight,
             float rotation);
        // Same tessellation, centre and properties. Copying a TessTile gives a plain Tile
        // without edges.
        Tile(const Tile& tile) = default;
        Tile& operator=(const Tile& tile) = default;
        // The lattice tile `coord`: its real centre with the properties of its base tile.
        // Throws std::out_of_range when coord.tile is no base tile of its tessellation and
        // std::invalid_argument when coord has no tessellation.
        explicit Tile(const IntCoord& coord);
        virtual ~Tile() = default;

        // Not owned; null only for tiles built without a tessellation.
        const Tess* tess() const { return p_tess; }
        int symetryCount() const { return p_symetryCount; }  // 3 triangle, 6 hexagon
        int type() const { return p_type; }  // tiles of different kinds never correspond
        float weight() const { return p_weight; }
        // Radians. For a triangle one vertex points along it; for a hexagon one edge faces it.
        float rotation() const { return p_rotation; }

        // Type, symmetry count, weight and rotation equal (the last two within tolerance),
        // rotations compared as stored.
        bool EqualProperties(const Tile& t) const;
        // Centres less than 0.001 apart and EqualProperties.
        bool EqualsTile(const Tile& t) const;

        // Mirrors across y = x: centre (y, x), rotation π/2 − rotation, normalised.
        virtual void SwapXY();
        // Brings the rotation into [0, period) of the polygon's own symmetry; values within
        // 0.001 of a multiple of the period become exactly 0.
        void ConsolidateRotation();
        // Turns about the origin by `angle` radians.
        void Rotate(float angle);
        void RotateAround(Vec2 rotationCenter, float angle);

        Vec2 center;

      private:
        const Tess* p_tess;
        int p_symetryCount;
        int p_type;
        float p_weight;
        float p_rotation;
    };

    // The neighbour across an edge of a base tile: tile `TileNo()` of the cell offset by
    // (DeltaX(), DeltaY()) from the tile's own cell.
    class TileEdge {
      public:
        TileEdge(int deltaX, int deltaY, int tileNo);

        int DeltaX() const { return deltaX; }
        int DeltaY() const { return deltaY; }
        int TileNo() const { return tileNo; }

        // Exchanges the two cell offsets.
        void SwapXY();

        bool operator==(const TileEdge&) const = default;

      private:
        int deltaX;
        int deltaY;
        int tileNo;
    };

    // A tile of a tessellation's base cell with its edges. The edge order is the order in which
    // neighbours are listed everywhere, and so decides the order of generated shapes.
    class TessTile : public Tile {
      public:
        // Starts with no edges.
        TessTile(const Tess* tess, Vec2 center, int symetryCount, int type, float weight,
                 float rotation);

        // Tile::SwapXY, then every edge's offsets exchanged; edge order unchanged.
        void SwapXY() override;

        std::vector<TileEdge> edges;
    };

    // An ordered set of tiles of one tessellation, in real coordinates.
    //
    // Identity: tiles are held by shared pointer. Add stores the object it is given, so the
    // caller and the group share it; operations change tiles in place. The copy constructor,
    // copy assignment and the constructor from lattice coordinates make new tile objects.
    // No operation reorders the list.
    class TileGroup {
      public:
        explicit TileGroup(const Tess* tess);
        // Deep: a new plain Tile for every tile, in order.
        TileGroup(const TileGroup& tileGroup);
        TileGroup& operator=(const TileGroup& tileGroup);
        TileGroup(TileGroup&&) noexcept = default;
        TileGroup& operator=(TileGroup&&) noexcept = default;
        // A new Tile(coord) for each coordinate, in order.
        explicit TileGroup(const IntCoordGroup& coordGroup);
        // A new Tile(coord) for each of `coords`, in order; every coordinate needs a tessellation
        // (std::invalid_argument otherwise).
        TileGroup(const Tess* tess, const std::vector<IntCoord>& coords);

        // The values of a copy of `tileGroup`, or of TileGroup(tess, coords), written into this
        // group's own tile objects in place, as the tile operations change them (so holders
        // that share a tile see the change); new objects only when the count differs. For
        // owners that replace a group's contents every frame without allocating.
        void AssignFrom(const TileGroup& tileGroup);
        void AssignFrom(const Tess* tess, const std::vector<IntCoord>& coords);

        const Tess* tess() const { return p_tess; }
        int Count() const { return static_cast<int>(tiles.size()); }
        // Throws std::out_of_range outside 0 … Count() − 1.
        Tile& Item(int index);
        const Tile& Item(int index) const;
        // The shared object itself, for handing to another holder.
        std::shared_ptr<Tile> SharedItem(int index);

        // Appends the object itself. Throws std::invalid_argument for a null pointer.
        void Add(std::shared_ptr<Tile> tile);

        // Weighted centre; (0, 0) when the total weight is not positive.
        Vec2 Center() const;
        // Translates the group so that its weighted centre becomes `value`.
        void Center(Vec2 value);
        // Weighted centre to the origin, so that Rotate turns the group about itself.
        void CenterByWeight();
        // Centres the bounding box of the tile centres in the tessellation's cell.
        void CenterByEnvelope();

        void Translate(Vec2 translation);
        // Every tile turned about the origin, in order.
        void Rotate(float angle);
        void RotateAround(Vec2 rotationCenter, float angle);
        void SwapXY();

        // Extremes of the tile centres (not the polygons); 0 for an empty group.
        float MinX() const;
        float MaxX() const;
        float MinY() const;
        float MaxY() const;

        // Equal as sets regardless of order: same count, and every tile of either group equals
        // exactly one tile of the other (EqualsTile).
        bool EqualsTileGroup(const TileGroup& tg) const;

      private:
        const Tess* p_tess;
        std::vector<std::shared_ptr<Tile>> tiles;
    };

    // An integer lattice coordinate: base tile `tile` of cell (x, y). Equality compares x, y
    // and tile and ignores the tessellation. Groups share coordinate objects (IntCoordGroup).
    class IntCoord {
      public:
        IntCoord(const Tess* tess, int x, int y, int tile);
        IntCoord(const IntCoord& c) = default;
        IntCoord& operator=(const IntCoord& c) = default;
        // The lattice tile nearest to t's centre in t's tessellation; t's properties are not
        // compared (CheckProperties does that). Throws std::invalid_argument when t has no
        // tessellation or its centre lies beyond the integer lattice (not finite, too far).
        explicit IntCoord(const Tile& t);

        const Tess* tess() const { return p_tess; }

        // Centre of the tile in real coordinates. The functions below that read the base tile
        // throw std::out_of_range when `tile` is no base tile number.
        Vec2 RealCoord() const;
        // Whether a real tile placed here has the type, symmetry, weight and rotation of the
        // lattice tile.
        bool CheckProperties(const Tile& t) const;
        bool Equals(const IntCoord& c) const { return x == c.x && y == c.y && tile == c.tile; }
        bool operator==(const IntCoord& c) const { return Equals(c); }
        void Move(int deltaX, int deltaY);
        // One new coordinate per edge of the base tile, in edge order.
        IntCoordGroup Neighbours() const;

        int x;
        int y;
        int tile;

      private:
        const Tess* p_tess;
    };

    // An ordered set of lattice coordinates: a shape, a row, the play field.
    //
    // Identity: coordinates are held by shared pointer. Add and AddAll store the objects they
    // are given, so one coordinate object may belong to several groups, and Move on one group
    // moves it in all of them. The copy constructor, copy assignment and the snap make new
    // coordinate objects. Order is the order of addition and matters (drawing, neighbour lists,
    // shape generation).
    class IntCoordGroup {
      public:
        explicit IntCoordGroup(const Tess* tess);
        // Deep: a new copy of every coordinate, in order.
        IntCoordGroup(const IntCoordGroup& cg);
        IntCoordGroup& operator=(const IntCoordGroup& cg);
        IntCoordGroup(IntCoordGroup&&) noexcept = default;
        IntCoordGroup& operator=(IntCoordGroup&&) noexcept = default;
        // The snap of real tiles onto the lattice: tg moved by the first candidate shift of
        // `matcher` (from tg's first tile) that puts every tile on a lattice tile of its kind
        // and orientation, one coordinate per tile in tg's order; empty when none fits or tg is
        // empty. tg is not changed. Duplicates and field bounds are not tested.
        IntCoordGroup(const TileGroup& tg, const CoordMatcher& matcher);
        // New coordinate objects with the values of `coords`, in order.
        IntCoordGroup(const Tess* tess, const std::vector<IntCoord>& coords);

        // The values of a copy of `cg`, or of IntCoordGroup(tess, coords), written into this
        // group's own coordinate objects in place, as Move changes them; new objects only when
        // the count differs.
        void AssignFrom(const IntCoordGroup& cg);
        void AssignFrom(const Tess* tess, const std::vector<IntCoord>& coords);

        // The snap of the constructor above as plain values in `out` (cleared first; empty when
        // nothing fits), with `deltas` as scratch for the candidates. For callers that snap many
        // times over and reuse both vectors, so that a snap allocates nothing.
        static void SnapInto(const TileGroup& tg, const CoordMatcher& matcher,
                             std::vector<Vec2>& deltas, std::vector<IntCoord>& out);

        const Tess* tess() const { return p_tess; }
        int Count() const { return static_cast<int>(coords.size()); }
        // Throws std::out_of_range outside 0 … Count() − 1.
        IntCoord& Item(int index);
        const IntCoord& Item(int index) const;
        // The shared object itself, for handing to another holder.
        std::shared_ptr<IntCoord> SharedItem(int index);

        // Appends the object itself. Throws std::invalid_argument for a null pointer.
        void Add(std::shared_ptr<IntCoord> coord);
        // Appends every member object of coordGroup, in its order; duplicates are kept.
        void AddAll(const IntCoordGroup& coordGroup);
        bool Contains(const IntCoord& coord) const;
        // Add unless Contains.
        void AddUnique(std::shared_ptr<IntCoord> coord);
        // Moves every member object in place.
        void Move(int deltaX, int deltaY);
        // The tiles outside the group sharing an edge with it, in order of first discovery.
        IntCoordGroup Neighbours() const;
        // Same shape up to a translation.
        bool EqualsTranslation(const IntCoordGroup& cg) const;
        // Same shape up to a translation and a turn by a multiple of 2π / symmetry count;
        // mirror images differ.
        bool EqualsRotation(const IntCoordGroup& cg) const;
        // Number of levels LevelsByDirection cuts the group into: rows spanned along (0, 1).
        int LevelCountByDirection(Vec2 direction) const;

      private:
        friend class IntCoordGroupList;  // levels hold the group's own coordinate objects

        // Holds every coordinate of `block` as its own object; see the definition.
        void AdoptBlock(std::shared_ptr<std::vector<IntCoord>> block);

        const Tess* p_tess;
        std::vector<std::shared_ptr<IntCoord>> coords;
    };

    // Proposes the candidate shifts that put a real tile onto a lattice tile of the same kind
    // and orientation. The base matcher lists them in base-tile order; the two fall matchers
    // order them by the least shift across the fall. Stateless.
    class CoordMatcher {
      public:
        CoordMatcher() = default;
        virtual ~CoordMatcher() = default;
        CoordMatcher(const CoordMatcher&) = delete;
        CoordMatcher& operator=(const CoordMatcher&) = delete;

        // One shift per matching base tile, in base-tile order; each component in
        // (−w/2, w/2] and (−h/2, h/2] of the cell. Empty when the tile's orientation is no
        // lattice orientation. Throws std::invalid_argument when the tile has no tessellation.
        // The order is the matcher's own (FindPotentialDeltasInto).
        std::vector<Vec2> findPotentialDeltas(const Tile& tile) const;
        // The same list written into `out` (cleared first), so that a caller can reuse storage.
        // Matchers order the list by overriding this.
        virtual void FindPotentialDeltasInto(const Tile& tile, std::vector<Vec2>& out) const;
    };

    // Prefers the least sideways (x) shift, then the least vertical one. Process-wide single
    // instance, made on first use and shared by every thread.
    class CoordMatcherVerticalFall : public CoordMatcher {
      public:
        static const CoordMatcherVerticalFall& getInstance();
        // The base list, stably sorted by Compare.
        void FindPotentialDeltasInto(const Tile& tile, std::vector<Vec2>& out) const override;
        // Negative when p goes first, positive when q does, 0 when equal within tolerance.
        static int Compare(Vec2 p, Vec2 q);

      private:
        CoordMatcherVerticalFall() = default;
    };

    // The twin of CoordMatcherVerticalFall with x and y exchanged.
    class CoordMatcherHorizontalFall : public CoordMatcher {
      public:
        static const CoordMatcherHorizontalFall& getInstance();
        void FindPotentialDeltasInto(const Tile& tile, std::vector<Vec2>& out) const override;
        static int Compare(Vec2 p, Vec2 q);

      private:
        CoordMatcherHorizontalFall() = default;
    };

    // An ordered list of coordinate groups: the shape catalogue, the levels of a group.
    //
    // Identity: groups are held by shared pointer; Add and AddAll store the objects themselves.
    // The copy constructor and copy assignment copy every group deeply.
    class IntCoordGroupList {
      public:
        explicit IntCoordGroupList(const Tess* tess);
        IntCoordGroupList(const IntCoordGroupList& list);
        IntCoordGroupList& operator=(const IntCoordGroupList& list);
        IntCoordGroupList(IntCoordGroupList&&) noexcept = default;
        IntCoordGroupList& operator=(IntCoordGroupList&&) noexcept = default;

        const Tess* tess() const { return p_tess; }
        int Count() const { return static_cast<int>(coordGroups.size()); }
        // Throws std::out_of_range outside 0 … Count() − 1.
        IntCoordGroup& Item(int index);
        const IntCoordGroup& Item(int index) const;
        std::shared_ptr<IntCoordGroup> SharedItem(int index);
        std::shared_ptr<const IntCoordGroup> SharedItem(int index) const;

        // Appends the object itself. Throws std::invalid_argument for a null pointer.
        void Add(std::shared_ptr<IntCoordGroup> cg);
        // Appends every group object of `list`, in order.
        void AddAll(const IntCoordGroupList& list);
        // Appends cg unless a listed group equals it up to translation and rotation.
        void AddUniqueRotation(std::shared_ptr<IntCoordGroup> cg);

        // All connected shapes of n tiles, once per rotation class, in generation order (a
        // shape's index is its id in the game). Empty for n < 1. Rebuilt on every call.
        static IntCoordGroupList NTiles(const Tess* tess, int n);
        // The group cut into levels across `direction`, lowest first; coordinates whose
        // projections lie within 0.001 of a level's first projection join it. The levels hold
        // the group's own coordinate objects, in input order.
        static IntCoordGroupList LevelsByDirection(const IntCoordGroup& group, Vec2 direction);

      private:
        const Tess* p_tess;
        std::vector<std::shared_ptr<IntCoordGroup>> coordGroups;
    };

    // The well: a block of cells whose every tile has a dense index, with a presence flag for
    // the tiles inside the field. index = coef0 + tile + coefX × ((x − minCoordX) + coefY ×
    // (y − minCoordY)): tile fastest, then column, then row. Built once per game.
    class PlaygroundMapping {
      public:
        // sizeX × sizeY cells from cell (0, 0), every tile present. Throws
        // std::invalid_argument for negative sizes or an index count beyond 32 bits.
        PlaygroundMapping(const Tess* tess, int sizeX, int sizeY);
        // The cells that cover the real rectangle, with the tiles whose centres lie in it
        // (widened by 0.001) present. The block starts at the lowest cell the rectangle reaches
        // (cell (0, 0) for the game's wells). An inverted rectangle gives an empty block.
        // Throws std::invalid_argument for bounds that are not finite or a block too large to
        // index.
        PlaygroundMapping(const Tess* tess, float minRealX, float minRealY, float maxRealX,
                          float maxRealY);

        const Tess* tess() const { return p_tess; }
        int IndexCount() const { return static_cast<int>(presence.size()); }

        // Index of a coordinate; the range is not tested (Contains is the test). Wraps like
        // 32-bit two's-complement arithmetic rather than overflowing.
        int CoordToInt(const IntCoord& coord) const;
        std::vector<int> CoordToInt(const IntCoordGroup& coordGroup) const;
        // Coordinate of an index; the range is not tested. Throws std::out_of_range for a
        // mapping of no cells, where no index has a coordinate.
        IntCoord IntToCoord(int i) const;
        // 0 ≤ i < IndexCount() and present.
        bool Contains(int i) const;
        // Inside the block, a base tile number, and present.
        bool Contains(const IntCoord& c) const;
        // Every present index's coordinate, in index order.
        IntCoordGroup AllCoords() const;

        // The box of the present tile centres after construction.
        float minRealX = 0.0f;
        float minRealY = 0.0f;
        float maxRealX = 0.0f;
        float maxRealY = 0.0f;
        int minCoordX = 0;
        int minCoordY = 0;
        int maxCoordX = -1;
        int maxCoordY = -1;
        int coefX = 0;  // number of base tiles
        int coefY = 0;  // number of cell columns
        int coef0 = 0;  // index of the first tile
        // One flag per index, 1 present, 0 not; bytes rather than bits so that a copy compares
        // with one memcmp and a lookup needs no bit arithmetic.
        std::vector<std::uint8_t> presence;

      private:
        void Init(int deltaX, int deltaY, int sizeX, int sizeY);
        void InitMinMaxReal();

        const Tess* p_tess;
    };

    // The cached built-in tessellation of a type, built on first request; the same object for
    // every later request, from any thread. Throws std::invalid_argument for Unknown and
    // std::out_of_range for a value outside the enumeration.
    static const Tess* GetTessType(TessTypes tessType);

    // An empty tessellation (no base tiles, type Unknown) for custom tilings.
    Tess(Vec2 cellSize, int symetryCount);
    Tess(const Tess&) = delete;
    Tess& operator=(const Tess&) = delete;

    Vec2 CellSize() const { return cellSize; }
    float SymetryCount() const { return static_cast<float>(symetryCount); }
    TessTypes tessType() const { return p_tessType; }
    // The base cell's tiles; a tile's number is its index here. Every element is a TessTile.
    const TileGroup& tiles() const { return p_tiles; }
    int TileCount() const { return p_tiles.Count(); }
    // Base tile number k with its edges. Throws std::out_of_range for k outside the tiles.
    const TessTile& BaseTile(int k) const;
    // Appends a base tile (a custom tiling's building step). Throws std::invalid_argument for a
    // null tile or one of another tessellation.
    void AddTile(std::shared_ptr<TessTile> tile);

    // How many levels the base tiles form along `direction`: rows of one cell along (0, 1).
    int PatternLevelCount(Vec2 direction) const;

  private:
    friend class tessdetail::BaseCenters;  // reads nearestSearchExit

    // Throws the std::out_of_range of an indexed accessor; kept out of line so that the
    // accessors below, called per tile in the fall's loops, inline to a compare and a load.
    [[noreturn]] static void IndexOutOfRange(int index, std::size_t count, const char* operation);

    void SwapXY();
    // Sets nearestSearchExit from the base tiles as they now are.
    void InitNearestSearchExit();
    // A built-in tessellation as the cache keeps it: its type set, its search exit worked out.
    static std::unique_ptr<const Tess> BuiltIn(std::unique_ptr<Tess> built, TessTypes tessType);
    static std::unique_ptr<Tess> Tri1();
    static std::unique_ptr<Tess> Tri2();
    static std::unique_ptr<Tess> Hexa1();
    static std::unique_ptr<Tess> Hexa2();

    Vec2 cellSize;
    int symetryCount;
    TessTypes p_tessType = TessTypes::Unknown;
    TileGroup p_tiles;
    std::vector<std::shared_ptr<TessTile>> baseTiles;  // the same objects as p_tiles, typed
    // Squared distance (world units squared) below which the nearest-tile search may stop:
    // (a quarter of the least distance between two lattice tile centres)^2. Set for the
    // built-in tessellations, which never change; 0 (never stop early) for custom tilings,
    // whose caller may still move the tiles it added.
    float nearestSearchExit = 0.0f;
};

// A negative index converts to a size beyond any count, so one comparison checks both ends.
inline Tess::Tile& Tess::TileGroup::Item(int index) {
    if (static_cast<std::size_t>(index) >= tiles.size()) {
        IndexOutOfRange(index, tiles.size(), "TileGroup::Item");
    }
    return *tiles[static_cast<std::size_t>(index)];
}

inline const Tess::Tile& Tess::TileGroup::Item(int index) const {
    if (static_cast<std::size_t>(index) >= tiles.size()) {
        IndexOutOfRange(index, tiles.size(), "TileGroup::Item");
    }
    return *tiles[static_cast<std::size_t>(index)];
}

// The index arithmetic in 32-bit two's complement without signed overflow, inline: the rules'
// collision tests run it for every tile of every snap.
inline int Tess::PlaygroundMapping::CoordToInt(const IntCoord& coord) const {
    const auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    const std::uint32_t cells =
        (u(coord.x) - u(minCoordX)) + u(coefY) * (u(coord.y) - u(minCoordY));
    return static_cast<int>((u(coef0) + u(coord.tile)) + u(coefX) * cells);
}

inline bool Tess::PlaygroundMapping::Contains(int i) const {
    return i >= 0 && i < IndexCount() && presence[static_cast<std::size_t>(i)] != 0;
}

inline bool Tess::PlaygroundMapping::Contains(const IntCoord& c) const {
    return minCoordX <= c.x && c.x <= maxCoordX && minCoordY <= c.y && c.y <= maxCoordY &&
           0 <= c.tile && c.tile < coefX && Contains(CoordToInt(c));
}

inline const Tess::TessTile& Tess::BaseTile(int k) const {
    if (static_cast<std::size_t>(k) >= baseTiles.size()) {
        IndexOutOfRange(k, baseTiles.size(), "Tess::BaseTile");
    }
    return *baseTiles[static_cast<std::size_t>(k)];
}

}  // namespace tessfall
