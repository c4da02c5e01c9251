// What the frame loop tells its renderer about each frame: an item drawn exactly as the one at
// its place in the previous frame is marked unchanged, and a frame whose view and items are
// all unchanged shows the previous picture (the null renderer counts those "still" frames).
// Each thing the renderer draws from, changed alone, marks the frame changed.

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
    EXPECT_EQ(UnchangedItems(), 0);  // the list is shorter: nothing is matched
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
