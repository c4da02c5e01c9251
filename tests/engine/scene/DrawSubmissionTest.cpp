/*
 * Builds small scenes, runs a frame and reads back what the loop handed to the renderer: the
 * sorted draw list and the frame's view. The camera looks along +z from z = -10, so a smaller z is
 * nearer, and most tests recognise tiles by their z alone. The sorting rules come first, then what
 * is left out, what an item carries, and finally the camera's mapping between world, clip space
 * and screen.
 */
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

using testsupport::EngineFixture;

// The render-mode switch's alpha-faded settings.
void MakeFaded(Material& m) {
    // Factors 5 and 10 read back as SrcAlpha and OneMinusSrcAlpha, as the test of the items'
    // contents checks.
    m.SetInt("_SrcBlend", 5);
    m.SetInt("_DstBlend", 10);
    m.SetInt("_ZWrite", 0);
    m.EnableKeyword("_ALPHABLEND_ON");
    // Overwrites the queue, so a test that wants another one sets it after this call.
    m.SetRenderQueue(3000);
}

class DrawSubmissionTest : public EngineFixture {
  protected:
    // All tiles share one mesh with nothing put in it. That is enough to be submitted; only a null
    // mesh keeps a tile out.
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    SceneObject& Tile(const std::string& name, float z, bool faded = false) {
        SceneObject& o = scene().CreateObject(name);
        o.SetLocalPosition({0, 0, z});
        Renderer& r = o.AddRenderer();
        r.SetMesh(mesh);
        if (faded) {
            MakeFaded(r.GetMaterial());
        }
        return o;
    }
    // The drawn order as the objects' z positions.
    std::vector<float> DrawnDepths() {
        // Give tiles different z values when using this, as items of equal depth cannot be told
        // apart in the result.
        std::vector<float> z;
        for (const DrawItem& item : loop.LastDrawList().Items()) {
            z.push_back(item.world.Translation().z);
        }
        return z;
    }
};

TEST_F(DrawSubmissionTest, OpaqueFrontToBackThenTransparentBackToFront) {
    Tile("fadedNear", -2, true);
    Tile("opaqueFar", 3);
    Tile("fadedFar", 4, true);
    Tile("opaqueNear", -1);
    Tile("fadedMid", 1, true);
    Frames(1);
    // The opaque tiles come first, near to far (-1, 3), so near ones can hide far ones early. The
    // faded ones follow far to near (4, 1, -2), as blending needs what lies behind to be drawn
    // already.
    EXPECT_EQ(DrawnDepths(), (std::vector<float>{-1, 3, 4, 1, -2}));
    EXPECT_EQ(loop.LastDrawList().OpaqueCount(), 2);
    EXPECT_TRUE(backend.Renderer().OrderAlwaysValid());
}

TEST_F(DrawSubmissionTest, RenderQueuesOrderBeforeDepth) {
    Tile("early", 5, true).GetRenderer()->GetMaterial().SetRenderQueue(2600);
    Tile("late", -5, true).GetRenderer()->GetMaterial().SetRenderQueue(3500);
    Tile("cutout", 9).GetRenderer()->GetMaterial().SetRenderQueue(Material::kAlphaTestQueue);
    Tile("geometry", 10);
    Frames(1);
    // Alpha-tested items (2450) are opaque, after the plain geometry queue (2000).
    EXPECT_EQ(DrawnDepths(), (std::vector<float>{10, 9, 5, -5}));
    EXPECT_EQ(loop.LastDrawList().OpaqueCount(), 2);
}

TEST_F(DrawSubmissionTest, EqualDepthsKeepTheWalkOrderInBothPasses) {
    std::vector<const SceneObject*> walk;
    for (int i = 0; i < 40; ++i) {
        // Even tiles are opaque and odd ones faded, all at the same depth, so only their creation
        // order can decide within each pass.
        walk.push_back(&Tile("t", 0, i % 2 == 1));
    }
    Frames(1);
    const auto& items = loop.LastDrawList().Items();
    ASSERT_EQ(items.size(), 40u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items 0 to 19 are the even tiles, the rest the odd ones: item 3 is tile 6, item 20 is
        // tile 1 and item 39 is tile 39.
        const std::size_t expected = i < 20 ? 2 * i : 2 * (i - 20) + 1;
        // The material's address identifies the tile, since their depths are equal and each
        // renderer has its own material.
        EXPECT_EQ(items[i].material, &walk[expected]->GetRenderer()->GetMaterial()) << i;
    }
}

TEST_F(DrawSubmissionTest, HiddenThingsAreNotSubmitted) {
    Tile("shown", 0);
    Tile("rendererOff", 1).GetRenderer()->SetEnabled(false);
    Tile("inactive", 2).SetActive(false);
    Tile("noMesh", 3).GetRenderer()->SetMesh(nullptr);
    Tile("culledLayer", 4).SetLayer(8);
    // A label without text has nothing to draw. It sits at z 0, so if submitted it would show up
    // as a second 0.
    scene().CreateObject("emptyLabel").AddTextLabel();
    // Clears only the bit of layer 8, so the other layers stay visible.
    loop.GetMainCamera().SetCullingMask(~(1u << 8));
    Frames(1);
    EXPECT_EQ(DrawnDepths(), (std::vector<float>{0}));
}

TEST_F(DrawSubmissionTest, ItemsCarryTheWorldMatrixMaterialLayerAndText) {
    SceneObject& parent = scene().CreateObject("parent");
    parent.SetLocalPosition({1, 2, 0});
    SceneObject& tile = Tile("tile", -0.5f, true);
    // Parenting keeps the local position set before it: the parent's (1, 2, 0) is added to (0, 0,
    // -0.5) to give the world position expected below.
    tile.SetParent(&parent);
    tile.SetLayer(8);
    tile.GetRenderer()->GetMaterial().SetColor("_Color", {0.5f, 0.5f, 0.5f, 0.25f});
    tile.GetRenderer()->GetMaterial().SetTextureOffset("_MainTex", {0.25f, -0.45f});
    SceneObject& label = scene().CreateObject("label");
    label.SetParent(&parent);
    label.AddTextLabel().SetText("Score");
    Frames(1);

    const auto& items = loop.LastDrawList().Items();
    ASSERT_EQ(items.size(), 2u);
    const DrawItem& text = items[0];  // z 0 is farther than -0.5: drawn first
    const DrawItem& mesh = items[1];
    EXPECT_EQ(text.kind, DrawKind::Text);
    EXPECT_EQ(text.text->Text(), "Score");
    EXPECT_TRUE(text.transparent);
    EXPECT_EQ(mesh.kind, DrawKind::Mesh);
    EXPECT_EQ(mesh.layer, 8);
    EXPECT_EQ(mesh.world.Translation(), Vec3(1, 2, -0.5f));
    // Depth is measured from the camera: -0.5 - (-10) = 9.5.
    EXPECT_FLOAT_EQ(mesh.depth, 9.5f);
    EXPECT_EQ(mesh.material->SrcBlend(), BlendFactor::SrcAlpha);
    EXPECT_EQ(mesh.material->DstBlend(), BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(mesh.material->ZWrite());
    EXPECT_EQ(mesh.material->KeywordBits(), Material::kAlphaBlendBit);
    EXPECT_EQ(mesh.material->Color().a, 0.25f);
    EXPECT_EQ(mesh.material->MainTextureOffset(), Vec2(0.25f, -0.45f));
}

TEST_F(DrawSubmissionTest, TheFrameViewMapsTheCameraBoxToClipSpace) {
    loop.GetMainCamera().SetPosition({1, 2, -10});
    loop.GetMainCamera().SetOrthographicSize(4);
    Frames(1);
    const FrameView& view = backend.Renderer().LastView();
    EXPECT_EQ(view.width, 1080);
    EXPECT_EQ(view.height, 1920);
    // The orthographic size is half the height, and the screen's aspect gives the width: 4 * 1080
    // / 1920 = 2.25.
    const float halfWidth = 4.0f * 1080.0f / 1920.0f;
    // The top right corner of the near plane, 0.3 ahead of the camera, is the world point (3.25,
    // 6, -9.7) and has to land on (1, 1, -1).
    const Vec3 corner = view.viewProjection.TransformPoint({1 + halfWidth, 2 + 4, -10 + 0.3f});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.z, -1.0f, 1e-5f);
    // The far plane, 1000 ahead, maps to depth 1.
    EXPECT_NEAR(view.viewProjection.TransformPoint({1, 2, -10 + 1000}).z, 1.0f, 1e-4f);
}

TEST_F(DrawSubmissionTest, ScreenToWorldAndBackAgree) {
    loop.GetMainCamera().SetPosition({3, -1, -10});
    Frames(1);
    const Camera& cam = loop.GetMainCamera();
    // The middle pixel at distance 0 is the camera's own position, including its z.
    EXPECT_EQ(cam.ScreenToWorld({540, 960, 0}), Vec3(3, -1, -10));
    const Vec3 topRight = cam.ScreenToWorld({1080, 1920, 0});
    // Half the height is 5 here, so the right edge is 3 + 2.8125 and the top edge -1 + 5 = 4.
    EXPECT_FLOAT_EQ(topRight.x, 3 + 5 * 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(topRight.y, 4);
    const Vec3 back = cam.WorldToScreen(cam.ScreenToWorld({123, 456, 0}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
}

}  // namespace
}  // namespace tessfall::engine
