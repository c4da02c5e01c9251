// What the frame loop tells its renderer about each frame: an item drawn exactly as the one at
// its place in the previous frame is marked unchanged, and a frame whose view and items are
// all unchanged shows the previous picture (the null renderer counts those "still" frames).
// Each thing the renderer draws from, changed alone, marks the frame changed.

#include "engine/scene/FrameRecord.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

using testsupport::EngineFixture;

class StillFrameTest : public EngineFixture {
  protected:
    StillFrameTest() {
        mesh = std::make_shared<Mesh>();
        mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->indices = {0, 1, 2};
        texture = std::make_shared<Texture>(2, 2, Rgba(1, 1, 1));
        tile = &scene().CreateObject("tile");
        tile->AddRenderer().SetMesh(mesh);
        tile->GetRenderer()->GetMaterial().SetTexture("_MainTex", texture);
        other = &scene().CreateObject("other");
        other->SetLocalPosition({2, 0, 1});
        other->AddRenderer().SetMesh(mesh);
        label = &scene().CreateObject("label").AddTextLabel();
        label->SetText("12");
    }

    Material& TileMaterial() { return tile->GetRenderer()->GetMaterial(); }
    bool LastStill() { return backend.Renderer().LastFrameStill(); }
    // The items of the latest frame that were marked unchanged.
    int UnchangedItems() const {
        int n = 0;
        for (const DrawItem& item : loop.LastDrawList().Items()) {
            n += item.unchanged ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;
    SceneObject* tile = nullptr;
    SceneObject* other = nullptr;
    TextLabel* label = nullptr;
};

TEST_F(StillFrameTest, AFrameThatChangesNothingIsStillAndItsComponentsStillRun) {
    struct Counter : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    Counter& counter = scene().CreateObject("counter").AddComponent<Counter>();
    Frames(1);
    EXPECT_FALSE(LastStill());  // the first frame draws everything
    EXPECT_EQ(UnchangedItems(), 0);
    Frames(3);
    EXPECT_TRUE(LastStill());
    EXPECT_EQ(UnchangedItems(), 3);
    EXPECT_EQ(backend.Renderer().StillFrames(), 3);
    EXPECT_EQ(backend.Renderer().FramesRendered(), 4);
    EXPECT_EQ(counter.updates, 4);
}

// Each change, made alone after two still frames, marks that frame changed (and only the items
// it touches), and the frame after it is still again.
TEST_F(StillFrameTest, EachThingDrawnFromMarksTheFrameChanged) {
    struct Change {
        std::string what;
        std::function<void()> make;
        int unchangedItems;  // in the changed frame; -1 when the view changed
    };
    const std::vector<Change> changes = {
        {"moved",
         [&] {
             tile->SetLocalPosition({0.5f, 0, 0});
         },
         2},
        {"turned", [&] { tile->SetLocalRotationZ(30.0f); }, 2},
        {"scaled",
         [&] {
             other->SetLocalScale({1, 2, 1});
         },
         2},
        {"recoloured",
         [&] {
             TileMaterial().SetColor({1, 0, 0, 1});
         },
         2},
        {"faded by a unit of alpha",
         [&] {
             TileMaterial().SetColor({1, 0, 0, 0.99f});
         },
         2},
        {"mesh edited", [&] { mesh->MarkChanged(); }, 1},  // both objects share it
        {"mesh replaced", [&] { other->GetRenderer()->SetMesh(std::make_shared<Mesh>(*mesh)); }, 2},
        {"texture edited", [&] { texture->MarkChanged(); }, 2},
        {"texture replaced",
         [&] { TileMaterial().SetTexture("_MainTex", std::make_shared<Texture>(*texture)); }, 2},
        {"texture scrolled",
         [&] {
             TileMaterial().SetTextureOffset("_MainTex", {0.25f, 0});
         },
         2},
        {"texture scaled",
         [&] {
             TileMaterial().SetTextureScale("_MainTex", {2, 1});
         },
         2},
        {"shader", [&] { TileMaterial().SetShader(ShaderKind::Unlit); }, 2},
        {"blending", [&] { TileMaterial().SetInt("_DstBlend", 10); }, 2},
        {"depth write", [&] { TileMaterial().SetInt("_ZWrite", 0); }, 2},
        {"alpha test", [&] { TileMaterial().EnableKeyword("_ALPHATEST_ON"); }, 2},
        {"text", [&] { label->SetText("13"); }, 2},
        {"text colour",
         [&] {
             label->SetColor({0, 1, 0, 1});
         },
         2},
        {"text height", [&] { label->SetHeight(2.0f); }, 2},
        {"text alignment", [&] { label->SetAlign(TextAlign::Right); }, 2},
        {"camera moved",
         [&] {
             loop.GetMainCamera().SetPosition({0, 1, -10});
         },
         -1},
        {"camera zoomed", [&] { loop.GetMainCamera().SetOrthographicSize(6.0f); }, -1},
        {"clear colour",
         [&] {
             loop.GetMainCamera().SetClearColor({0, 0, 1, 1});
         },
         -1},
        {"light", [&] { loop.GetLighting().ambient = 0.2f; }, -1},
        {"screen size",
         [&] {
             ScreenMetrics m = backend.GetScreenMetrics();
             m.width = 800;
             backend.SetScreenMetrics(m);
         },
         -1},
    };
    for (const Change& change : changes) {
        Frames(2);
        ASSERT_TRUE(LastStill()) << "before " << change.what;
        change.make();
        Frames(1);
        EXPECT_FALSE(LastStill()) << change.what;
        if (change.unchangedItems >= 0) {
            EXPECT_EQ(UnchangedItems(), change.unchangedItems) << change.what;
        }
        Frames(1);
        EXPECT_TRUE(LastStill()) << "after " << change.what;
    }
}

TEST_F(StillFrameTest, ItemsComingOrGoingMarkTheFrameChanged) {
    Frames(2);
    ASSERT_TRUE(LastStill());
    other->GetRenderer()->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(LastStill());
    EXPECT_EQ(UnchangedItems(), 2);  // the tile and the label still draw as they did
    Frames(1);
    EXPECT_TRUE(LastStill());
    other->SetActive(false);
    other->GetRenderer()->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(LastStill());  // still not drawn
    label->SetText("");        // an empty label draws nothing
    Frames(1);
    EXPECT_FALSE(LastStill());
    scene().CreateObject("new").AddRenderer().SetMesh(mesh);
    Frames(1);
    EXPECT_FALSE(LastStill());
    EXPECT_EQ(UnchangedItems(), 1);  // only the tile: the new object and the label are new
}

// A list that gained or lost items is matched with the previous one in order: each item is
// matched to a previous one that draws the same, later items to later ones, and the items around
// a change keep their match. Items here are told apart by their place along x.
TEST(FrameRecordTest, AListOfAnotherLengthIsMatchedInOrder) {
    const auto itemsOf = [](DrawList& list, const std::string& letters) {
        list.Clear();
        for (const char c : letters) {
            DrawItem item;
            item.world =
                Mat4::FromTransform({static_cast<float>(c), 0.0f, 0.0f}, 0.0f, {1.0f, 1.0f, 1.0f});
            list.Add(item);
        }
        list.Sort();  // all at one depth: the order they were added in
    };
    // After `from`, `to`: per item of `to`, the index in `from` of its match, or '-'.
    struct Case {
        std::string from;
        std::string to;
        std::string matches;
    };
    const std::string many(40, 'a');
    const std::vector<Case> cases = {
        {"abcde", "abXYcde", "01--234"},  // items added in the middle
        {"abcde", "ade", "034"},          // removed in the middle
        {"abcd", "ab", "01"},             // removed at the end
        {"abc", "XYabc", "--012"},        // added at the start
        {"abcde", "aXYZde", "0---34"},    // two changed into three
        {"abcde", "aXcYZe", "0-2--4"},    // changed, kept, changed and added
        {"ab", "", ""},
        {"", "ab", "--"},
        {"abc", "xyzw", "----"},  // nothing in common
    };
    for (const Case& c : cases) {
        DrawList list;
        FrameRecord record;
        FrameView view;
        itemsOf(list, c.from);
        record.Mark(list, view);
        itemsOf(list, c.to);
        EXPECT_TRUE(record.Mark(list, view)) << c.from << " to " << c.to;
        std::string matches;
        for (const DrawItem& item : list.Items()) {
            EXPECT_EQ(item.unchanged, item.previous >= 0);
            matches += item.previous >= 0 ? static_cast<char>('0' + item.previous) : '-';
        }
        EXPECT_EQ(matches, c.matches) << c.from << " to " << c.to;
        EXPECT_FALSE(ShowsPreviousPicture(list, view)) << c.from << " to " << c.to;
    }
}

// Past the look-ahead the match may miss items that stayed, but never matches two items that
// draw differently, nor out of order: what it matches is still exact.
TEST(FrameRecordTest, AFarChangeLeavesTheMatchExact) {
    const auto add = [](DrawList& list, float x) {
        DrawItem item;
        item.world = Mat4::FromTransform({x, 0.0f, 0.0f}, 0.0f, {1.0f, 1.0f, 1.0f});
        list.Add(item);
    };
    DrawList list;
    FrameRecord record;
    FrameView view;
    const int kept = 50;
    const int added = static_cast<int>(FrameRecord::kLookAhead) + 10;
    for (int i = 0; i < kept; ++i) {
        add(list, static_cast<float>(i));
    }
    list.Sort();
    record.Mark(list, view);
    list.Clear();
    add(list, 0.0f);
    for (int i = 0; i < added; ++i) {
        add(list, 1000.0f + static_cast<float>(i));
    }
    for (int i = 1; i < kept; ++i) {
        add(list, static_cast<float>(i));
    }
    list.Sort();
    record.Mark(list, view);
    int last = -1;
    for (const DrawItem& item : list.Items()) {
        if (item.previous < 0) {
            continue;
        }
        EXPECT_GT(item.previous, last);
        EXPECT_EQ(item.world.Translation().x, static_cast<float>(item.previous));
        last = item.previous;
    }
    EXPECT_EQ(list.Items()[0].previous, 0);
}

// Setting a value a material or a label already has changes nothing drawn: the frame stays
// still.
TEST_F(StillFrameTest, AValueSetAgainChangesNothing) {
    Frames(2);
    ASSERT_TRUE(LastStill());
    label->SetText("12");
    label->SetColor(label->Color());
    label->SetHeight(label->Height());
    TileMaterial().SetColor(TileMaterial().Color());
    TileMaterial().SetTexture("_MainTex", texture);
    TileMaterial().SetInt("_ZWrite", 1);
    TileMaterial().DisableKeyword("_ALPHATEST_ON");
    TileMaterial().SetColor("_EmissionColor", {1, 0, 0, 1});  // not drawn
    tile->SetLocalPosition(tile->LocalPosition());
    Frames(1);
    EXPECT_TRUE(LastStill());
}

}  // namespace
}  // namespace tessfall::engine
