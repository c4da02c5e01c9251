/*
 * Exercises the static tile pool: a request clones a template or takes a free repository entry,
 * then places the object under its parent, and UnuseInstance hides it and frees the entry. The
 * fixture has already run one frame, so its factory is registered and serves these static calls.
 * Clones carry their template's name, which tells the tests which template was picked, while
 * comparing pointers shows reuse. The repository's size tells whether a request added an object,
 * as handing one back keeps its entry.
 */
#include "ViewFixture.h"
#include "view/TilePrefabFactory.h"

#include <climits>
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

namespace tessfall::viewtest {
namespace {

using TilePrefabFactoryTest = ViewFixture;

const Tess* Tri1() {
    return Tess::GetTessType(Tess::TessTypes::Tri1);
}
const Tess* Hexa2() {
    return Tess::GetTessType(Tess::TessTypes::Hexa2);
}

// A tile is placed, handed back (hidden, keeping its place and colour), and the same object is
// handed out again for its template, placed and coloured anew.
TEST_F(TilePrefabFactoryTest, TilesAreHandedOutHiddenAndReused) {
    EXPECT_EQ(TilePrefabFactory::GetFactory(), factory);
    // The fixture's frame has already started the factory, which logs the number of four-tile
    // groups. The expected number is computed here by the same enumeration instead of being
    // written out, and the line must appear just once.
    const int tetrominoes = Tess::IntCoordGroupList::NTiles(Tri1(), 4).Count();
    EXPECT_EQ(backend.Log().Count("cnt:" + std::to_string(tetrominoes)), 1);

    SceneObject& field = scene().CreateObject("field");
    const Tess::IntCoord coord(Tri1(), 2, 3, 1);
    // Built from the same coordinate, this tile supplies the expected centre and rotation, while
    // the factory is given the bare coordinate.
    const Tess::Tile tile(coord);
    const Rgba red{1.0f, 0.0f, 0.0f, 1.0f};
    SceneObject* a = TilePrefabFactory::CreateTile(coord, TileForm::Bevel, red, &field);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "triBevel");
    EXPECT_TRUE(a->IsActiveSelf());  // the template is inactive; its clones are not
    EXPECT_TRUE(a->GetRenderer()->IsEnabled());
    EXPECT_EQ(a->GetParent(), &field);
    EXPECT_EQ(a->LocalPosition(), Vec3(tile.center.x, tile.center.y, 0.0f));
    // Tile rotations are in radians and the scene object's are in degrees, hence the conversion
    // and the tolerance.
    EXPECT_NEAR(a->LocalRotationZ(), tile.rotation() * 180.0f / std::numbers::pi_v<float>, 1e-4f);
    EXPECT_EQ(a->LocalScale(), Vec3(0.98f, 0.98f, 0.98f));
    EXPECT_EQ(a->GetRenderer()->GetMaterial().Color(), red);
    ASSERT_EQ(TilePrefabFactory::GetRepository().size(), 1u);

    TilePrefabFactory::UnuseInstance(a);
    EXPECT_FALSE(a->GetRenderer()->IsEnabled());
    EXPECT_EQ(a->GetParent(), &field);
    EXPECT_EQ(a->GetRenderer()->GetMaterial().Color(), red);
    // The entry stays in the repository with its flag cleared; that is what lets the next request
    // for this template find the object.
    EXPECT_FALSE(TilePrefabFactory::GetRepository()[0].used);

    SceneObject& other = scene().CreateObject("other");
    const Rgba blue{0.0f, 0.0f, 1.0f, 1.0f};
    // Passing a Tile takes the other overload, which has to draw on the same pool as the
    // coordinate one.
    const Tess::Tile origin(Tess::IntCoord(Tri1(), 0, 0, 0));
    SceneObject* b = TilePrefabFactory::CreateTile(origin, TileForm::Bevel, blue, &other);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->GetRenderer()->IsEnabled());
    EXPECT_EQ(b->GetParent(), &other);
    EXPECT_EQ(b->LocalPosition(), Vec3(origin.center.x, origin.center.y, 0.0f));
    EXPECT_EQ(b->GetRenderer()->GetMaterial().Color(), blue);

    // Another form or tiling is another template.
    SceneObject* flat = TilePrefabFactory::CreateTile(origin, TileForm::Flat, blue, &other);
    SceneObject* hexagon = TilePrefabFactory::CreateTile(Tess::IntCoord(Hexa2(), 1, 1, 0),
                                                         TileForm::Flat, blue, &other);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(hexagon, nullptr);
    EXPECT_EQ(flat->GetName(), "triFlat");
    EXPECT_EQ(hexagon->GetName(), "hexaFlat");
    EXPECT_EQ(hexagon->LocalScale(), Vec3(0.9f, 0.9f, 0.9f));
    // Four requests have been made, but the second bevel triangle reused the first, which leaves
    // three entries: triBevel, triFlat and hexaFlat.
    EXPECT_EQ(TilePrefabFactory::GetRepository().size(), 3u);
}

TEST_F(TilePrefabFactoryTest, TheOldestFreeObjectOfATemplateIsTakenFirst) {
    const Tess::Tile tile(Tess::IntCoord(Tri1(), 0, 0, 0));
    SceneObject* first = TilePrefabFactory::CreateTile(tile, TileForm::Flat, {}, nullptr);
    SceneObject* second = TilePrefabFactory::CreateTile(tile, TileForm::Flat, {}, nullptr);
    SceneObject* third = TilePrefabFactory::CreateTile(tile, TileForm::Flat, {}, nullptr);
    // Handing back third before second separates age from the order of return: a queue of returned
    // objects would give out third next, but second is expected because it was made earlier. The
    // first object stays in use throughout, so it must not be handed out.
    TilePrefabFactory::UnuseInstance(third);
    TilePrefabFactory::UnuseInstance(second);
    EXPECT_EQ(TilePrefabFactory::CreateTile(tile, TileForm::Flat, {}, nullptr), second);
    EXPECT_EQ(TilePrefabFactory::CreateTile(tile, TileForm::Flat, {}, nullptr), third);
    EXPECT_NE(first, second);
    EXPECT_EQ(TilePrefabFactory::GetRepository().size(), 3u);
}

TEST_F(TilePrefabFactoryTest, ANumberShowsTheLastDigitOfItsMagnitude) {
    struct Case {
        int number;
        TileForm form;
        const char* name;
    };
    // INT_MIN is -2147483648, so its digit is 8. Its magnitude doesn't fit in an int, so negating
    // the number before taking the remainder would overflow.
    for (const Case& c :
         {Case{-47, TileForm::Flat, "flat7"}, Case{10, TileForm::Flat, "flat0"},
          Case{3, TileForm::Bevel, "bevel3"}, Case{INT_MIN, TileForm::Bevel, "bevel8"}}) {
        SceneObject& parent = scene().CreateObject("number");
        SceneObject* digit = TilePrefabFactory::CreateNumber(c.number, c.form, &parent);
        ASSERT_NE(digit, nullptr) << c.number;
        EXPECT_EQ(digit->GetName(), c.name);
        EXPECT_EQ(digit->GetParent(), &parent);
        EXPECT_EQ(digit->LocalPosition(), Vec3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(digit->LocalScale(), Vec3(1.0f, 1.0f, 1.0f));
    }
}

TEST_F(TilePrefabFactoryTest, WithoutATemplateNothingIsMade) {
    // This tiling is made on the spot and the factory has no template for it, so the request must
    // give null even though the form is a known one.
    const Tess squares(Vec2(1.0f, 1.0f), 4);
    const Tess::Tile square(&squares, Vec2(0.5f, 0.5f), 4, 0, 1.0f, 0.0f);
    EXPECT_EQ(TilePrefabFactory::CreateTile(square, TileForm::Bevel, {}, nullptr), nullptr);
    const Tess::Tile triangle(Tess::IntCoord(Tri1(), 0, 0, 0));
    // Here the tiling has templates and the form is what matches none, so this covers the other
    // half of the template choice.
    EXPECT_EQ(TilePrefabFactory::CreateTile(triangle, static_cast<TileForm>(2), {}, nullptr),
              nullptr);
    // The last digit of 15 is 5, the slot cleared here. The change takes effect after the factory
    // has started, so templates are looked up at each request.
    factory->numberFlat[5] = nullptr;
    EXPECT_EQ(TilePrefabFactory::CreateNumber(15, TileForm::Flat, nullptr), nullptr);

    // A group keeps a null for the tile without a template.
    Tess::TileGroup group(Tri1());
    group.Add(std::make_shared<Tess::Tile>(triangle));
    group.Add(std::make_shared<Tess::Tile>(square));
    // Results keep the group's order and length, so objects[i] belongs to tile i and callers must
    // allow for null entries.
    const auto objects = TilePrefabFactory::CreateTileGroup(group, TileForm::Flat, {}, nullptr);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NE(objects[0], nullptr);
    EXPECT_EQ(objects[1], nullptr);
    // Of all the requests above, just the group's triangle succeeded; a failed one must leave no
    // entry in the pool.
    EXPECT_EQ(TilePrefabFactory::GetRepository().size(), 1u);
}

TEST_F(TilePrefabFactoryTest, HandingBackAListHidesItsObjectsAndEmptiesIt) {
    const Tess::IntCoordGroup shape = Tess::IntCoordGroupList::NTiles(Hexa2(), 4).Item(0);
    std::vector<SceneObject*> objects =
        TilePrefabFactory::CreateTileGroup(shape, TileForm::Bevel, {}, nullptr);
    ASSERT_EQ(objects.size(), 4u);
    SceneObject& stranger = scene().CreateObject("stranger");
    stranger.AddRenderer();
    // The list overload clears the vector it is given, so the pointers are copied first to check
    // the objects afterwards.
    std::vector<SceneObject*> kept = objects;
    // A null and an object the pool never made must both be skipped without stopping the
    // hand-back, yet they leave the list with the rest.
    objects.push_back(nullptr);
    objects.push_back(&stranger);
    TilePrefabFactory::UnuseInstance(objects);
    EXPECT_TRUE(objects.empty());
    for (SceneObject* object : kept) {
        EXPECT_FALSE(object->GetRenderer()->IsEnabled());
    }
    EXPECT_TRUE(stranger.GetRenderer()->IsEnabled());  // not the pool's
    for (const auto& item : TilePrefabFactory::GetRepository()) {
        EXPECT_FALSE(item.used);
    }
}

TEST_F(TilePrefabFactoryTest, AGroupListIsLaidOutFiveToARow) {
    const Tess::IntCoordGroupList all = Tess::IntCoordGroupList::NTiles(Hexa2(), 4);
    // Item(k) is read for k up to 6 below, so a shorter list has to end the test here. Seven
    // groups fill one row of five and put two in the next.
    ASSERT_GE(all.Count(), 7);
    Tess::IntCoordGroupList seven(Hexa2());
    for (int k = 0; k < 7; ++k) {
        seven.Add(std::make_shared<Tess::IntCoordGroup>(all.Item(k)));
    }
    SceneObject& parent = scene().CreateObject("catalogue");
    TilePrefabFactory::CreateTileGroupList(seven, TileForm::Flat, {}, &parent);
    ASSERT_EQ(parent.ChildCount(), 28);
    // Group k is expected at (k % 5 * 10, k / 5 * 10); for k = 6 that is (10, 10).
    const Vec2 expected[] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {0, 10}, {10, 10}};
    for (int k = 0; k < 7; ++k) {
        Vec2 sum;
        for (int t = 0; t < 4; ++t) {
            // Groups are parented one after another, four tiles each, so group k owns children 4k
            // to 4k + 3; the last group has 24 to 27.
            sum += parent.GetChild(4 * k + t).LocalPosition().XY();
        }
        // Equal tiles: the weighted centre is the mean of the tile centres.
        EXPECT_NEAR(sum.x / 4.0f, expected[k].x, 1e-4f) << k;
        EXPECT_NEAR(sum.y / 4.0f, expected[k].y, 1e-4f) << k;
    }
}

// Several engines in one process: the pool follows the factory that started last and is
// emptied when it goes, so nothing in it points into a scene that is gone.
TEST_F(TilePrefabFactoryTest, ThePoolNeverOutlivesItsScene) {
    const Tess::Tile tile(Tess::IntCoord(Tri1(), 0, 0, 0));
    ASSERT_NE(TilePrefabFactory::CreateTile(tile, TileForm::Flat, {}, nullptr), nullptr);
    {
        // The loop is declared after the backend it runs on, so at the end of this block the loop
        // and its scene are destroyed first.
        engine::HeadlessBackend otherBackend;
        engine::FrameLoop other(otherBackend);
        SceneObject& holder = other.GetScene().CreateObject("factory");
        auto& second = holder.AddComponent<TilePrefabFactory>();
        SceneObject& triangle = other.GetScene().CreateObject("otherTriangle");
        triangle.AddRenderer();
        second.triFlat = &triangle;
        // The second factory takes over when this frame starts it. The tile made in the fixture's
        // scene must leave the pool then, or the next request could hand out an object of another
        // scene.
        other.RunFrame();
        EXPECT_EQ(TilePrefabFactory::GetFactory(), &second);
        EXPECT_TRUE(TilePrefabFactory::GetRepository().empty());
        SceneObject* made = TilePrefabFactory::CreateTile(tile, TileForm::Flat, {}, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), "otherTriangle");
    }
    // The fixture's factory still exists but doesn't become current again. With none registered, a
    // request returns null.
    EXPECT_EQ(TilePrefabFactory::GetFactory(), nullptr);
    EXPECT_TRUE(TilePrefabFactory::GetRepository().empty());
    EXPECT_EQ(TilePrefabFactory::CreateTile(tile, TileForm::Flat, {}, nullptr), nullptr);
}

}  // namespace
}  // namespace tessfall::viewtest
