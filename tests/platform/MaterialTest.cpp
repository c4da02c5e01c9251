/*
 * Checks Material, Mesh, Texture and ColorText directly, with no scene or renderer set up. The
 * Material tests write properties by string name and read them back by name and through typed
 * getters, covering defaults, fallbacks and copies. The rest cover mesh ids and validity, pixel
 * bounds and clamping, and the text form of colours.
 */
#include "platform/ColorText.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

namespace tessfall {
namespace {

struct ModeCase {
    // Used as the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // Plain integers as passed to SetInt; the blend ones are compared with BlendFactor's numeric
    // values, so renumbering that enum breaks these cases.
    int src, dst, zwrite;
    const char* keyword;  // null: none
    int queue;
    bool transparent;
};

class RenderModeTest : public ::testing::TestWithParam<ModeCase> {};

// The values the render-mode switch writes, read back through the renderer's typed views.
TEST_P(RenderModeTest, NamedPropertiesReachTheTypedViews) {
    const ModeCase& c = GetParam();
    Material m;
    // Switching each keyword on and off first means the Opaque case, which sets none, also proves
    // that disabling clears the bits.
    for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) {
        m.EnableKeyword(k);
        m.DisableKeyword(k);
    }
    m.SetInt("_SrcBlend", c.src);
    m.SetInt("_DstBlend", c.dst);
    m.SetInt("_ZWrite", c.zwrite);
    if (c.keyword != nullptr) {
        m.EnableKeyword(c.keyword);
    }
    m.SetRenderQueue(c.queue);

    EXPECT_EQ(static_cast<int>(m.SrcBlend()), c.src);
    EXPECT_EQ(static_cast<int>(m.DstBlend()), c.dst);
    EXPECT_EQ(m.ZWrite(), c.zwrite != 0);
    EXPECT_EQ(m.GetInt("_ZWrite"), c.zwrite);
    EXPECT_EQ(m.IsTransparent(), c.transparent);
    EXPECT_EQ(m.KeywordBits() != 0, c.keyword != nullptr);
    if (c.keyword != nullptr) {
        EXPECT_TRUE(m.IsKeywordEnabled(c.keyword));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RenderModeTest,
    ::testing::Values(ModeCase{"Opaque", 1, 0, 1, nullptr, -1, false},
                      ModeCase{"Cutout", 1, 0, 1, "_ALPHATEST_ON", 2450, false},
                      ModeCase{"Fade", 5, 10, 0, "_ALPHABLEND_ON", 3000, true},
                      ModeCase{"Transparent", 1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialTest, TheMainColourIsTheColorProperty) {
    Material m;
    EXPECT_EQ(m.Color(), Rgba(1, 1, 1, 1));
    m.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(m.GetColor("_Color"), Rgba(0.1f, 0.2f, 0.3f, 0.4f));
    // Writing by name after writing through the unnamed setter checks both directions, so the two
    // cannot be separate values.
    m.SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(m.Color(), Rgba(0, 0, 1, 1));
}

TEST(MaterialTest, OtherNamesReadBackWithoutChangingDrawing) {
    Material m;
    m.SetInt("_Mode", 2);
    m.SetColor("_EmissionColor", {1, 0, 0, 1});
    m.EnableKeyword("_EMISSION");
    m.SetTextureOffset("_DetailTex", {0.5f, 0.5f});
    EXPECT_EQ(m.GetInt("_Mode"), 2);
    EXPECT_EQ(m.GetInt("_Unknown"), 0);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Rgba(1, 0, 0, 1));
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.GetTextureOffset("_DetailTex"), Vec2(0.5f, 0.5f));
    // The keyword is enabled here, yet it must not appear in the bits, unlike the three keywords
    // of the render modes.
    EXPECT_EQ(m.KeywordBits(), 0u);
    EXPECT_EQ(m.MainTextureOffset(), Vec2(0, 0));
    EXPECT_EQ(m.Color(), Rgba(1, 1, 1, 1));
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

TEST(MaterialTest, BlendValuesOutsideTheTableReadAsOne) {
    Material m;
    // One value above the table and one below it, so both ends of the range check are exercised.
    m.SetInt("_SrcBlend", 42);
    m.SetInt("_DstBlend", -3);
    EXPECT_EQ(m.SrcBlend(), BlendFactor::One);
    EXPECT_EQ(m.DstBlend(), BlendFactor::One);
}

TEST(MaterialTest, MainTextureOffsetAndTextureAreShared) {
    auto tex = std::make_shared<Texture>(2, 2, Rgba{1, 0, 0, 1});
    Material m;
    m.SetTexture("_MainTex", tex);
    m.SetTextureOffset("_MainTex", {0.5f, -0.45f});
    Material copy = m;
    EXPECT_EQ(copy.MainTexture(), tex.get());
    EXPECT_EQ(copy.GetTextureOffset("_MainTex"), Vec2(0.5f, -0.45f));
    // The copy holds the same texture object but an offset of its own, so resetting it must leave
    // the original at (0.5, -0.45).
    copy.SetTextureOffset("_MainTex", {0, 0});
    EXPECT_EQ(m.MainTextureOffset(), Vec2(0.5f, -0.45f));
}

TEST(MeshTest, CopiesGetFreshIdentitiesAndValidityIsChecked) {
    Mesh a;
    a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    a.indices = {0, 1, 2};
    EXPECT_TRUE(a.IsValid());
    Mesh b = a;
    EXPECT_NE(a.id, b.id);
    // Three positions allow indices 0 to 2, so 3 is the first one out of range.
    b.indices = {0, 1, 3};
    EXPECT_FALSE(b.IsValid());
    // Two indices do not make a whole triangle.
    b.indices = {0, 1};
    EXPECT_FALSE(b.IsValid());
    // Good indices again, so that the single normal for three positions is the only thing wrong.
    b.indices = {0, 1, 2};
    b.normals = {{0, 0, -1}};
    EXPECT_FALSE(b.IsValid());
}

TEST(TextureTest, PixelsClampAndIgnoreOutOfRangeWrites) {
    Texture t(3, 2, {0, 0, 0, 1});
    t.SetPixel(2, 1, {2.0f, -1.0f, 0.5f, 1});
    // On a texture 3 wide, x runs from 0 to 2; this write and the next fall just outside on either
    // side.
    t.SetPixel(3, 0, {1, 1, 1, 1});
    t.SetPixel(-1, 0, {1, 1, 1, 1});
    const Rgba p = t.GetPixel(2, 1);
    EXPECT_EQ(p.r, 1.0f);
    EXPECT_EQ(p.g, 0.0f);
    // The tolerance is one step of an 8-bit channel, because 0.5 × 255 = 127.5 falls between two
    // steps.
    EXPECT_NEAR(p.b, 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(t.GetPixel(0, 0), Rgba(0, 0, 0, 1));
    // A read outside gives zero alpha too, which tells it apart from the opaque black fill.
    EXPECT_EQ(t.GetPixel(5, 5), Rgba(0, 0, 0, 0));
}

TEST(ColorTextTest, ComponentsAreShortestDecimals) {
    EXPECT_EQ(ColorText({1, 0.5f, 0, 1}), "rgba(1, 0.5, 0, 1)");
    // 0.1f and 0.3f are not exact in binary, so printing their full expansion would fail here.
    EXPECT_EQ(ColorText({0.1f, 0.25f, 0.75f, 0.3f}), "rgba(0.1, 0.25, 0.75, 0.3)");
}

}  // namespace
}  // namespace tessfall
