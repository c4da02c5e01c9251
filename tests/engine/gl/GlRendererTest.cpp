// The renderer against a real GLES2 context (a small SDL window; run under xvfb-run in CI):
// each case draws a few full-screen quads and reads back the centre pixel.

#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/scene/FrameRecord.h"
#include "engine/sdl/SdlWindow.h"
#include "support/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tessfall::engine {
namespace {

using testsupport::ColorNear;
using testsupport::Image;
using testsupport::Pixel;

constexpr int kSize = 64;

class GlRendererTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        SdlWindow::Options options;
        options.width = kSize;
        options.height = kSize;
        options.vsync = false;
        window_ = SdlWindow::Open(options, error).release();
        ASSERT_NE(window_, nullptr) << error;
        std::string warning;
        renderer_ = GlRenderer::Create(ReadFileBytes(TESSFALL_TEST_FONT), error, warning).release();
        ASSERT_NE(renderer_, nullptr) << error;
        EXPECT_TRUE(warning.empty()) << warning;
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        SDL_Quit();
    }

    void SetUp() override {
        ASSERT_NE(renderer_, nullptr);
        int w = 0, h = 0;
        window_->DrawableSize(w, h);
        view_.width = w;
        view_.height = h;
        // World x, y in −1..1 fill the viewport; the camera looks along +z from z = −10.
        view_.viewProjection = Mat4::Orthographic({0.0f, 0.0f, -10.0f}, 1.0f, 1.0f, 0.3f, 100.0f);
        view_.cameraPosition = {0.0f, 0.0f, -10.0f};
        view_.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
        view_.lighting = Lighting{};
    }

    // A full-screen quad at depth z with its own material, in the pass its queue selects.
    void AddQuad(const Material& material, float z = 0.0f) {
        materials_.push_back(std::make_unique<Material>(material));
        DrawItem item;
        item.world = Mat4::FromTransform({0.0f, 0.0f, z}, 0.0f, {1.0f, 1.0f, 1.0f});
        item.mesh = quad_.get();
        item.material = materials_.back().get();
        item.queue = material.ResolvedRenderQueue();
        item.transparent = material.IsTransparent();
        item.depth = z + 10.0f;
        list_.Add(item);
    }

    // Renders the list and returns the pixel at (x, y) of the viewport, 0..1 from its lower left.
    Pixel RenderAndRead(float x = 0.5f, float y = 0.5f) {
        list_.Sort();
        renderer_->Render(list_, view_);
        const Image image = Image::FromRgba(view_.width, view_.height,
                                            GlRenderer::ReadPixels(view_.width, view_.height));
        list_.Clear();
        return image.At(static_cast<int>(x * (view_.width - 1)),
                        static_cast<int>((1.0f - y) * (view_.height - 1)));  // top row first
    }

    static Material Unlit(Rgba color) {
        Material m;
        m.SetShader(ShaderKind::Unlit);
        m.SetColor(color);
        return m;
    }
    // What the game's render-mode switch writes for its four modes.
    static void SetMode(Material& m, int src, int dst, int zWrite, const char* keyword, int queue) {
        m.SetInt("_SrcBlend", src);
        m.SetInt("_DstBlend", dst);
        m.SetInt("_ZWrite", zWrite);
        for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) {
            m.DisableKeyword(k);
        }
        if (keyword != nullptr) {
            m.EnableKeyword(keyword);
        }
        m.SetRenderQueue(queue);
    }

    static SdlWindow* window_;
    static GlRenderer* renderer_;
    std::shared_ptr<Mesh> quad_ = MakeQuadMesh(2.0f, 2.0f);
    std::vector<std::unique_ptr<Material>> materials_;
    DrawList list_;
    FrameView view_;
};

SdlWindow* GlRendererTest::window_ = nullptr;
GlRenderer* GlRendererTest::renderer_ = nullptr;

void ExpectColor(Pixel p, Rgba expected, const std::string& what) {
    EXPECT_TRUE(ColorNear(p, expected)) << what;
}

TEST_F(GlRendererTest, ClearsToTheViewsColourAndDrawsAnOpaqueQuadOverIt) {
    view_.clearColor = {0.2f, 0.4f, 0.6f, 1.0f};
    ExpectColor(RenderAndRead(), {0.2f, 0.4f, 0.6f}, "nothing drawn");
    AddQuad(Unlit({0.9f, 0.1f, 0.3f}));
    ExpectColor(RenderAndRead(), {0.9f, 0.1f, 0.3f}, "opaque quad");
}

TEST_F(GlRendererTest, HonoursEachRenderModeOfTheSwitch) {
    struct Case {
        const char* mode;
        int src, dst, zWrite;
        const char* keyword;
        int queue;
        Rgba color;     // drawn over the green background
        Rgba expected;  // the pixel
    };
    const Rgba green{0.0f, 1.0f, 0.0f};
    const Case cases[] = {
        {"opaque ignores alpha", 1, 0, 1, nullptr, -1, {1, 0, 0, 0.25f}, {1, 0, 0}},
        {"cutout keeps alpha at or over the cut-off",
         1,
         0,
         1,
         "_ALPHATEST_ON",
         2450,
         {1, 0, 0, 0.6f},
         {1, 0, 0}},
        {"cutout drops alpha under the cut-off",
         1,
         0,
         1,
         "_ALPHATEST_ON",
         2450,
         {1, 0, 0, 0.4f},
         green},
        {"fade blends by alpha",
         5,
         10,
         0,
         "_ALPHABLEND_ON",
         3000,
         {1, 0, 0, 0.25f},
         {0.25f, 0.75f, 0}},
        {"transparent premultiplies",
         1,
         10,
         0,
         "_ALPHAPREMULTIPLY_ON",
         3000,
         {1, 0, 1, 0.5f},
         {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        AddQuad(Unlit(green), 1.0f);
        Material m = Unlit(c.color);
        SetMode(m, c.src, c.dst, c.zWrite, c.keyword, c.queue);
        AddQuad(m, 0.0f);
        ExpectColor(RenderAndRead(), c.expected, c.mode);
    }
}

TEST_F(GlRendererTest, ANearerOpaqueQuadHidesAFartherOneOnlyWhileItWritesDepth) {
    // Opaque items are drawn front to back: the far quad comes second and fails the depth test
    // unless the near one left the depth buffer alone.
    for (const int zWrite : {1, 0}) {
        Material nearQuad = Unlit({1, 0, 0});
        nearQuad.SetInt("_ZWrite", zWrite);
        AddQuad(nearQuad, -1.0f);
        AddQuad(Unlit({0, 0, 1}), 1.0f);
        ExpectColor(RenderAndRead(), zWrite == 1 ? Rgba(1, 0, 0) : Rgba(0, 0, 1),
                    "_ZWrite " + std::to_string(zWrite));
    }
}

TEST_F(GlRendererTest, TransparentQuadsAreBlendedBackToFront) {
    // Two half-transparent quads, added near one first: drawn far one first, so the near one's
    // colour weighs more.
    Material nearQuad = Unlit({1, 0, 0, 0.5f});
    SetMode(nearQuad, 5, 10, 0, "_ALPHABLEND_ON", 3000);
    Material farQuad = Unlit({0, 0, 1, 0.5f});
    SetMode(farQuad, 5, 10, 0, "_ALPHABLEND_ON", 3000);
    AddQuad(nearQuad, -1.0f);
    AddQuad(farQuad, 1.0f);
    ExpectColor(RenderAndRead(), {0.5f, 0.0f, 0.25f}, "red over blue over black");
}

TEST_F(GlRendererTest, TheMainTextureOffsetScrollsARepeatingTexture) {
    // Two texels, red then green; the probe sits at u = 0.25 of the quad.
    auto texture = std::make_shared<Texture>(2, 1, Rgba(1, 0, 0));
    texture->SetPixel(1, 0, {0, 1, 0});
    texture->filter = TextureFilter::Nearest;
    texture->wrap = TextureWrap::Repeat;
    struct Case {
        float offset;
        Rgba expected;
    };
    for (const Case c : {Case{0.0f, {1, 0, 0}}, Case{0.5f, {0, 1, 0}}, Case{1.0f, {1, 0, 0}},
                         Case{-0.5f, {0, 1, 0}}}) {
        Material m = Unlit({1, 1, 1});
        m.SetTexture("_MainTex", texture);
        m.SetTextureOffset("_MainTex", {c.offset, 0.0f});
        AddQuad(m);
        ExpectColor(RenderAndRead(0.25f, 0.5f), c.expected, "offset " + std::to_string(c.offset));
    }
}

TEST_F(GlRendererTest, ATextureOfAnotherSizeIsClampedWhereWebGlCouldNotRepeatIt) {
    // Three texels are not a power of two: WebGL 1 cannot repeat them, so the renderer clamps on
    // every platform and the desktop looks as the web does. Shifted by a whole width, the probe
    // at u = 0.25 reads the last texel instead of wrapping to the first.
    auto texture = std::make_shared<Texture>(3, 1, Rgba(1, 0, 0));
    texture->SetPixel(1, 0, {0, 1, 0});
    texture->SetPixel(2, 0, {0, 0, 1});
    texture->filter = TextureFilter::Nearest;
    texture->wrap = TextureWrap::Repeat;
    Material m = Unlit({1, 1, 1});
    m.SetTexture("_MainTex", texture);
    AddQuad(m);
    ExpectColor(RenderAndRead(0.25f, 0.5f), {1, 0, 0}, "no offset");
    m.SetTextureOffset("_MainTex", {1.0f, 0.0f});
    AddQuad(m);
    ExpectColor(RenderAndRead(0.25f, 0.5f), {0, 0, 1}, "offset by one width");
}

TEST_F(GlRendererTest, EditedTexturesAndMeshesAreUploadedAgain) {
    auto texture = std::make_shared<Texture>(1, 1, Rgba(1, 0, 0));
    Material m = Unlit({1, 1, 1});
    m.SetTexture("_MainTex", texture);
    AddQuad(m);
    ExpectColor(RenderAndRead(), {1, 0, 0}, "first upload");
    texture->SetPixel(0, 0, {0, 0, 1});
    texture->MarkChanged();
    AddQuad(m);
    ExpectColor(RenderAndRead(), {0, 0, 1}, "after MarkChanged");

    // Shrinking the quad to the left half leaves the right half to the background.
    for (Vec3& p : quad_->positions) {
        p.x = p.x > 0.0f ? 0.0f : p.x;
    }
    quad_->MarkChanged();
    AddQuad(Unlit({1, 1, 0}));
    ExpectColor(RenderAndRead(0.75f, 0.5f), {0, 0, 0}, "right half after the edit");
    AddQuad(Unlit({1, 1, 0}));
    ExpectColor(RenderAndRead(0.25f, 0.5f), {1, 1, 0}, "left half after the edit");
}

// Items whose meshes, shaders, textures and colours alternate in one frame: nothing set for one
// item may leak into the next, and the same list drawn again after its colours changed (and
// after another user of the context) shows the new colours.
TEST_F(GlRendererTest, EachItemIsDrawnWithItsOwnStateWhateverCameBefore) {
    view_.lighting.direction = {0.0f, 0.0f, 1.0f};  // square on: lit colour = material colour
    const float ambient = view_.lighting.ambient;
    auto bare = std::make_shared<Mesh>();  // positions only: constant normal and uv
    bare->positions = quad_->positions;
    bare->indices = quad_->indices;
    auto away = std::make_shared<Mesh>(*quad_);  // normals turned from the light: ambient only
    for (Vec3& n : away->normals) {
        n = {0.0f, 0.0f, 1.0f};
    }
    auto red = std::make_shared<Texture>(1, 1, Rgba(1, 0, 0));
    auto green = std::make_shared<Texture>(1, 1, Rgba(0, 1, 0));
    struct Case {
        const char* what;
        bool lit;
        const Mesh* mesh;
        std::shared_ptr<Texture> texture;
        Rgba color;
        Vec2 at;       // centre, world units
        float factor;  // of colour × texel
    };
    const std::vector<Case> cases = {
        {"lit, red texture", true, quad_.get(), red, {1, 1, 1}, {-0.5f, -0.5f}, 1.0f},
        {"lit, normals away", true, away.get(), nullptr, {1, 0, 1}, {0.5f, -0.5f}, ambient},
        {"lit, bare mesh, green texture",
         true,
         bare.get(),
         green,
         {0.5f, 0.5f, 0.5f},
         {-0.5f, 0.5f},
         1.0f},
        {"unlit, quad, no texture", false, quad_.get(), nullptr, {1, 1, 0}, {0.5f, 0.5f}, 1.0f},
        {"unlit, bare mesh", false, bare.get(), nullptr, {0, 0, 1}, {0.0f, 0.0f}, 1.0f},
        {"lit, quad, no texture", true, quad_.get(), nullptr, {0, 1, 1}, {0.0f, -0.5f}, 1.0f},
    };
    for (int frame = 0; frame < 2; ++frame) {
        const auto colorOf = [frame](const Case& c) {
            return frame == 0 ? c.color : Rgba(c.color.b, c.color.r, c.color.g);
        };
        for (const Case& c : cases) {
            Material m = c.lit ? Material() : Unlit(c.color);
            m.SetColor(colorOf(c));
            if (c.texture) {
                m.SetTexture("_MainTex", c.texture);
            }
            materials_.push_back(std::make_unique<Material>(m));
            DrawItem item;
            item.world = Mat4::FromTransform({c.at.x, c.at.y, 0.0f}, 0.0f, {0.2f, 0.2f, 1.0f});
            item.mesh = c.mesh;
            item.material = materials_.back().get();
            item.depth = 10.0f;
            list_.Add(item);
        }
        list_.Sort();
        renderer_->Render(list_, view_);
        list_.Clear();
        const std::vector<std::uint8_t> pixels = GlRenderer::ReadPixels(view_.width, view_.height);
        for (const Case& c : cases) {
            const int px = static_cast<int>((c.at.x + 1.0f) * 0.5f * (view_.width - 1));
            const int row = static_cast<int>((1.0f - (c.at.y + 1.0f) * 0.5f) * (view_.height - 1));
            const std::size_t i = (static_cast<std::size_t>(row) * view_.width + px) * 4;
            const Rgba color = colorOf(c);
            const Rgba texel = c.texture ? c.texture->GetPixel(0, 0) : Rgba(1, 1, 1);
            const float k = c.factor;
            ExpectColor({pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f},
                        {k * color.r * texel.r, k * color.g * texel.g, k * color.b * texel.b},
                        std::string(c.what) + ", frame " + std::to_string(frame));
        }
        // Another user of the context between frames.
        glUseProgram(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// A field of tiles like a full well (one mesh, many colours, turned and unevenly scaled, some
// overlapping at equal depth), broken up by items that cannot join a batch, with faded tiles
// blended over it: drawn with batched calls it must match, pixel for pixel, the same list drawn
// one call per item.
TEST_F(GlRendererTest, BatchedCallsDrawExactlyWhatOneCallPerItemDraws) {
    ASSERT_GE(renderer_->BatchSize(), 2);
    std::shared_ptr<Mesh> bevel = MakeHexagonTileMesh(true);
    std::shared_ptr<Mesh> flat = MakeHexagonTileMesh(false);
    auto texture = std::make_shared<Texture>(2, 2, Rgba(1, 1, 1));
    texture->SetPixel(1, 0, {0.2f, 0.6f, 1.0f});
    const int side = 13;  // 169 tiles: several full batches and a partial one
    for (int i = 0; i < side * side; ++i) {
        const float x = -0.92f + 1.84f * static_cast<float>(i % side) / (side - 1);
        const float y = -0.92f + 1.84f * static_cast<float>(i / side) / (side - 1);
        Material m;
        m.SetShader(i % 17 == 5 ? ShaderKind::Unlit : ShaderKind::Lit);
        m.SetColor({static_cast<float>(i % 7) / 6.0f, static_cast<float>(i % 5) / 4.0f,
                    static_cast<float>(i % 3) / 2.0f});
        if (i % 23 == 11) {
            m.SetTexture("_MainTex", texture);
            m.SetTextureOffset("_MainTex", {0.5f, 0.0f});
        }
        const bool faded = i % 9 == 4;
        if (faded) {
            SetMode(m, static_cast<int>(BlendFactor::SrcAlpha),
                    static_cast<int>(BlendFactor::OneMinusSrcAlpha), 0, "_ALPHABLEND_ON",
                    Material::kTransparentQueue);
            m.SetColor({1.0f, 0.5f, 0.0f, 0.4f});
        }
        materials_.push_back(std::make_unique<Material>(m));
        DrawItem item;
        // Tiles 10 % wider than their spacing overlap their neighbours at equal depth.
        const float size = 0.085f * (faded ? 1.6f : 1.0f);
        item.world =
            Mat4::FromTransform({x, y, faded ? -0.5f : 0.0f}, static_cast<float>(i * 37 % 360),
                                {size * (1.0f + 0.3f * static_cast<float>(i % 4)), size, size});
        item.mesh = (i % 31 == 7) ? flat.get() : bevel.get();
        item.material = materials_.back().get();
        item.queue = m.ResolvedRenderQueue();
        item.transparent = m.IsTransparent();
        item.depth = faded ? 9.5f : 10.0f;
        list_.Add(item);
    }
    list_.Sort();
    std::vector<std::uint8_t> frames[2];
    int drawCalls[2] = {};
    for (int batched = 0; batched < 2; ++batched) {
        renderer_->SetBatching(batched == 1);
        renderer_->Render(list_, view_);
        frames[batched] = GlRenderer::ReadPixels(view_.width, view_.height);
        drawCalls[batched] = renderer_->LastFrameStats().drawCalls;
    }
    renderer_->SetBatching(true);
    list_.Clear();
    EXPECT_EQ(drawCalls[0], side * side);
    EXPECT_LT(drawCalls[1], side * side / 2);
    EXPECT_GT(renderer_->LastFrameStats().batchedItems, side * side / 2);
    const int differing = testsupport::DifferingPixels(frames[0], frames[1]);
    int coloured = 0;
    for (std::size_t i = 0; i < frames[0].size(); i += 4) {
        coloured += frames[0][i] + frames[0][i + 1] + frames[0][i + 2] > 0 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coloured, static_cast<int>(frames[0].size() / 4 / 3));  // the field was drawn
}

// Opaque, cut-out, faded and premultiplied items, lit and unlit, with and without a texture,
// overlapping at several depths: drawn by the shader variants each material needs (no texture
// without one, no discard without the alpha test) the picture must be, pixel for pixel, that
// of the full shaders.
TEST_F(GlRendererTest, ShaderVariantsDrawExactlyWhatTheFullShadersDraw) {
    std::shared_ptr<Mesh> bevel = MakeHexagonTileMesh(true);
    auto texture = std::make_shared<Texture>(2, 2, Rgba(1, 1, 1));
    texture->SetPixel(1, 0, {0.2f, 0.6f, 1.0f, 0.3f});
    texture->SetPixel(0, 1, {0.9f, 0.4f, 0.1f, 0.0f});
    texture->filter = TextureFilter::Nearest;
    const int side = 9;
    for (int i = 0; i < side * side; ++i) {
        const float x = -0.9f + 1.8f * static_cast<float>(i % side) / (side - 1);
        const float y = -0.9f + 1.8f * static_cast<float>(i / side) / (side - 1);
        Material m;
        m.SetShader(i % 2 == 0 ? ShaderKind::Lit : ShaderKind::Unlit);
        m.SetColor({static_cast<float>(i % 7) / 6.0f, static_cast<float>(i % 5) / 4.0f,
                    static_cast<float>(i % 3) / 2.0f, 0.7f});
        if (i % 3 != 0) {
            m.SetTexture("_MainTex", texture);
        }
        const int mode = i % 4;  // opaque, cut-out, faded, premultiplied
        const int one = static_cast<int>(BlendFactor::One);
        const int zero = static_cast<int>(BlendFactor::Zero);
        const int srcAlpha = static_cast<int>(BlendFactor::SrcAlpha);
        const int oneMinus = static_cast<int>(BlendFactor::OneMinusSrcAlpha);
        if (mode == 1) {
            SetMode(m, one, zero, 1, "_ALPHATEST_ON", Material::kAlphaTestQueue);
        } else if (mode == 2) {
            SetMode(m, srcAlpha, oneMinus, 0, "_ALPHABLEND_ON", Material::kTransparentQueue);
        } else if (mode == 3) {
            SetMode(m, one, oneMinus, 0, "_ALPHAPREMULTIPLY_ON", Material::kTransparentQueue);
        }
        materials_.push_back(std::make_unique<Material>(m));
        DrawItem item;
        const float z = -0.1f * static_cast<float>(i % 5);
        item.world =
            Mat4::FromTransform({x, y, z}, static_cast<float>(i * 29 % 360), {0.2f, 0.16f, 0.2f});
        item.mesh = bevel.get();
        item.material = materials_.back().get();
        item.queue = m.ResolvedRenderQueue();
        item.transparent = m.IsTransparent();
        item.depth = z + 10.0f;
        list_.Add(item);
    }
    AddQuad(Unlit({0.3f, 0.3f, 0.35f}), 0.5f);  // behind them all
    list_.Sort();
    std::vector<std::uint8_t> frames[2];
    for (int variants = 0; variants < 2; ++variants) {
        renderer_->SetShaderVariants(variants == 1);
        renderer_->Render(list_, view_);
        frames[variants] = GlRenderer::ReadPixels(view_.width, view_.height);
    }
    renderer_->SetShaderVariants(true);
    list_.Clear();
    const int differing = testsupport::DifferingPixels(frames[0], frames[1]);
    EXPECT_EQ(differing, 0);
}

// A frame whose view and items are all marked unchanged draws nothing (not even the clear)
// while the renderer's last picture is shown; one changed item, or a picture forgotten (a
// window uncovered), draws the whole frame.
TEST_F(GlRendererTest, AFrameThatChangesNothingIsNotDrawnUntilThePictureIsForgotten) {
    const auto frame = [&](bool viewUnchanged, bool itemUnchanged) {
        AddQuad(Unlit({0.9f, 0.1f, 0.3f}));
        AddQuad(Unlit({0.1f, 0.9f, 0.3f}), 0.5f);
        list_.Sort();
        view_.unchanged = viewUnchanged;
        list_.ItemAt(0).unchanged = true;
        list_.ItemAt(1).unchanged = itemUnchanged;
        const bool drew = renderer_->Render(list_, view_);
        EXPECT_EQ(drew, renderer_->LastFrameStats().drew);
        list_.Clear();
        return drew;
    };
    EXPECT_TRUE(frame(false, false));
    // Something else in the buffer: a frame that draws nothing leaves it so.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_FALSE(frame(true, true));
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 0);
    EXPECT_TRUE(ColorNear(Image::FromRgba(view_.width, view_.height,
                                          GlRenderer::ReadPixels(view_.width, view_.height))
                              .At(kSize / 2, kSize / 2),
                          {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(frame(true, false));
    EXPECT_TRUE(frame(false, true));
    EXPECT_FALSE(frame(true, true));
    renderer_->ForgetPicture();
    EXPECT_TRUE(frame(true, true));
    EXPECT_GT(renderer_->LastFrameStats().drawCalls, 0);
    view_.unchanged = false;
    ExpectColor(RenderAndRead(), {0.0f, 0.0f, 0.0f}, "an empty list, unmarked");
}

// Where the framebuffer keeps its picture, a frame that moves one small quad, fades another
// or changes a label's text redraws only around them (fewer calls, a smaller rectangle) and
// gives the picture a whole frame gives, and so does a quad added or taken away. The window
// is never swapped here, so its back buffer keeps each picture.
TEST_F(GlRendererTest, AKeptPictureRedrawsOnlyWhatChangedAsAWholeFrameWould) {
    renderer_->SetPictureKept(true);
    renderer_->SetBatching(false);  // a call per item, so the items left out show
    TextLabel label;
    label.SetHeight(0.3f);
    label.SetColor({1.0f, 0.8f, 0.0f});
    Material faded = Unlit({0.2f, 0.4f, 1.0f, 0.5f});
    SetMode(faded, static_cast<int>(BlendFactor::SrcAlpha),
            static_cast<int>(BlendFactor::OneMinusSrcAlpha), 0, "_ALPHABLEND_ON",
            Material::kTransparentQueue);
    // Kept from frame to frame, as the game keeps its objects: only what a frame changes is new.
    const Material back = Unlit({0.3f, 0.3f, 0.35f});
    const Material green = Unlit({0.1f, 0.9f, 0.3f});
    std::vector<Material> reds;
    for (int i = 0; i < 5; ++i) {
        reds.push_back(Unlit({0.9f, 0.1f * static_cast<float>(i), 0.3f}));
    }
    FrameRecord record;
    const auto frame = [&](float movedX, float fade, const char* text, int extra) {
        const auto add = [&](const Material& m, float x, float y, float z, float scale) {
            DrawItem item;
            item.world = Mat4::FromTransform({x, y, z}, 0.0f, {scale, scale, 1.0f});
            item.mesh = quad_.get();
            item.material = &m;
            item.queue = m.ResolvedRenderQueue();
            item.transparent = m.IsTransparent();
            item.depth = z + 10.0f;
            // What the frame loop stamps for the comparison with the frame before.
            item.meshId = quad_->id;
            item.stateId = m.StateId();
            list_.Add(item);
        };
        add(back, 0.0f, 0.0f, 0.5f, 1.0f);
        for (int i = 0; i < 4 + extra; ++i) {
            add(reds[static_cast<std::size_t>(i)], -0.7f + 0.45f * static_cast<float>(i), -0.6f,
                0.0f, 0.2f);
        }
        add(green, movedX, 0.1f, 0.0f, 0.2f);
        if (faded.Color().a != fade) {
            faded.SetColor({0.2f, 0.4f, 1.0f, fade});
        }
        add(faded, 0.5f, 0.3f, -0.5f, 0.2f);
        if (label.Text() != text) {
            label.SetText(text);
        }
        DrawItem item;
        item.world = Mat4::FromTransform({-0.6f, 0.6f, -1.0f}, 0.0f, {1.0f, 1.0f, 1.0f});
        item.kind = DrawKind::Text;
        item.text = &label;
        item.stateId = label.StateId();
        item.queue = Material::kTransparentQueue;
        item.transparent = true;
        item.depth = 9.0f;
        list_.Add(item);
        list_.Sort();
        record.Mark(list_, view_);
        EXPECT_TRUE(renderer_->Render(list_, view_));
        const GlRenderer::FrameStats stats = renderer_->LastFrameStats();
        const std::vector<std::uint8_t> part = GlRenderer::ReadPixels(view_.width, view_.height);
        renderer_->ForgetPicture();
        renderer_->Render(list_, view_);
        const std::vector<std::uint8_t> whole = GlRenderer::ReadPixels(view_.width, view_.height);
        list_.Clear();
        EXPECT_EQ(testsupport::DifferingPixels(part, whole), 0) << text;
        return stats;
    };
    const std::int64_t all = static_cast<std::int64_t>(view_.width) * view_.height;
    const int items = 8;
    EXPECT_EQ(frame(0.0f, 0.5f, "1", 0).redrawnPixels, all);
    for (const auto& [moved, fade, text] :
         {std::tuple{0.1f, 0.5f, "1"}, {0.1f, 0.8f, "1"}, {0.1f, 0.8f, "22"}, {-0.6f, 0.2f, "3"}}) {
        const GlRenderer::FrameStats stats = frame(moved, fade, text, 0);
        EXPECT_LT(stats.redrawnPixels, all / 2) << text;
        EXPECT_GT(stats.redrawnPixels, 0) << text;
        EXPECT_LT(stats.drawCalls, items) << text;
    }
    // A quad added, then taken away again: the others keep their match, so only its place is
    // redrawn.
    for (const int extra : {1, 0}) {
        const GlRenderer::FrameStats stats = frame(-0.6f, 0.2f, "3", extra);
        EXPECT_LT(stats.redrawnPixels, all / 8) << extra;
        EXPECT_GT(stats.redrawnPixels, 0) << extra;
    }
    view_.clearColor = {0.1f, 0.1f, 0.1f, 1.0f};  // another view: all of it
    EXPECT_EQ(frame(-0.6f, 0.2f, "3", 0).redrawnPixels, all);
    renderer_->SetPictureKept(false);
    renderer_->SetBatching(true);
}

// A button pulsing over a still scene, as the game-over menu's does: once the same items have
// changed twice running, the renderer takes the picture around them and then draws each frame
// by copying it back and drawing the button and its label over it, as a whole frame would. An
// item of the picture changing, or something in front of the button, rules the picture out.
TEST_F(GlRendererTest, ItemsThatKeepChangingAreDrawnOverAPictureOfWhatLiesUnderThem) {
    renderer_->SetPictureKept(true);
    renderer_->SetBatching(false);  // a call per item, so the items left out show
    // The whole frames to compare with come from a renderer of their own, which leaves this
    // one's picture alone.
    std::string error, warning;
    const std::unique_ptr<GlRenderer> whole =
        GlRenderer::Create(ReadFileBytes(TESSFALL_TEST_FONT), error, warning);
    ASSERT_NE(whole, nullptr) << error;
    TextLabel label;
    label.SetHeight(0.2f);
    label.SetColor({1.0f, 0.8f, 0.0f});
    label.SetText("GO");
    Material glass = Unlit({0.2f, 0.4f, 1.0f, 0.5f});
    SetMode(glass, static_cast<int>(BlendFactor::SrcAlpha),
            static_cast<int>(BlendFactor::OneMinusSrcAlpha), 0, "_ALPHABLEND_ON",
            Material::kTransparentQueue);
    const Material back = Unlit({0.3f, 0.3f, 0.35f});
    const Material button = Unlit({0.9f, 0.9f, 0.9f});
    std::vector<Material> tiles = {Unlit({0.9f, 0.1f, 0.3f}), Unlit({0.1f, 0.9f, 0.3f})};
    FrameRecord record;
    const auto frame = [&](float pulse, float glassZ) {
        const auto add = [&](DrawKind kind, const Material* m, float x, float y, float z,
                             float scale) {
            DrawItem item;
            item.world = Mat4::FromTransform({x, y, z}, 0.0f, {scale, scale, 1.0f});
            item.kind = kind;
            if (kind == DrawKind::Mesh) {
                item.mesh = quad_.get();
                item.material = m;
                item.queue = m->ResolvedRenderQueue();
                item.transparent = m->IsTransparent();
                item.meshId = quad_->id;
                item.stateId = m->StateId();
            } else {
                item.text = &label;
                item.stateId = label.StateId();
                item.queue = Material::kTransparentQueue;
                item.transparent = true;
            }
            item.depth = z + 10.0f;
            list_.Add(item);
        };
        add(DrawKind::Mesh, &back, 0.0f, 0.0f, 0.5f, 1.0f);
        add(DrawKind::Mesh, &tiles[0], -0.2f, 0.0f, 0.0f, 0.3f);
        add(DrawKind::Mesh, &tiles[1], 0.3f, 0.1f, 0.0f, 0.3f);
        add(DrawKind::Mesh, &glass, 0.1f, 0.0f, glassZ, 0.3f);
        add(DrawKind::Mesh, &button, 0.0f, 0.0f, -1.0f, 0.25f * pulse);
        add(DrawKind::Text, nullptr, -0.1f, 0.0f, -1.5f, pulse);
        list_.Sort();
        record.Mark(list_, view_);
        EXPECT_TRUE(renderer_->Render(list_, view_));
        const GlRenderer::FrameStats stats = renderer_->LastFrameStats();
        const std::vector<std::uint8_t> part = GlRenderer::ReadPixels(view_.width, view_.height);
        whole->ForgetPicture();
        whole->Render(list_, view_);
        const std::vector<std::uint8_t> wholePicture =
            GlRenderer::ReadPixels(view_.width, view_.height);
        list_.Clear();
        EXPECT_EQ(testsupport::DifferingPixels(part, wholePicture), 0) << pulse;
        return stats;
    };
    const auto pulse = [](int k) { return 1.0f + 0.05f * std::sin(0.7f * static_cast<float>(k)); };
    int k = 0;
    // The glass behind the button: the first change is drawn from the items; once it comes
    // again the picture is taken, then drawn back under the button and its label (a call each)
    // frame after frame.
    frame(pulse(k), 0.2f);
    EXPECT_FALSE(frame(pulse(++k), 0.2f).tookPicture);
    EXPECT_TRUE(frame(pulse(++k), 0.2f).tookPicture);
    for (int i = 0; i < 4; ++i) {
        const GlRenderer::FrameStats stats = frame(pulse(++k), 0.2f);
        EXPECT_GT(stats.pictureAreas, 0) << i;
        EXPECT_LE(stats.drawCalls, 3 * stats.pictureAreas) << i;
        EXPECT_FALSE(stats.tookPicture) << i;
    }
    // An item of the picture changes: that frame and the next are drawn from the items, then
    // the same change coming again takes a new picture.
    tiles[0].SetColor({0.9f, 0.5f, 0.3f});
    for (int i = 0; i < 2; ++i) {
        const GlRenderer::FrameStats stats = frame(pulse(++k), 0.2f);
        EXPECT_EQ(stats.pictureAreas, 0) << i;
        EXPECT_FALSE(stats.tookPicture) << i;
    }
    EXPECT_TRUE(frame(pulse(++k), 0.2f).tookPicture);
    EXPECT_GT(frame(pulse(++k), 0.2f).pictureAreas, 0);
    // The glass in front of the button, blended after it: the button cannot be drawn over a
    // picture that holds the glass, so none is used.
    frame(pulse(++k), -1.2f);
    for (int i = 0; i < 4; ++i) {
        const GlRenderer::FrameStats stats = frame(pulse(++k), -1.2f);
        EXPECT_FALSE(stats.tookPicture) << i;
        EXPECT_EQ(stats.pictureAreas, 0) << i;
        EXPECT_GT(stats.redrawnPixels, 0) << i;
    }
    renderer_->SetPictureKept(false);
    renderer_->SetBatching(true);
}

TEST_F(GlRendererTest, TheLitShaderShadesByTheLightsDirection) {
    Material m;
    m.SetColor({0.8f, 0.6f, 0.4f});
    const float ambient = view_.lighting.ambient;
    struct Case {
        Vec3 direction;  // the way the light travels
        float factor;    // of the material colour
    };
    // The quad faces the camera (−z): light travelling +z hits it square on; light travelling
    // −z comes from behind and leaves the ambient term only.
    for (const Case c : {Case{{0, 0, 1}, 1.0f}, Case{{0, 0, -1}, ambient},
                         Case{{0, 1, 1}, ambient + (1.0f - ambient) * std::sqrt(0.5f)}}) {
        view_.lighting.direction = c.direction;
        AddQuad(m);
        ExpectColor(RenderAndRead(), {0.8f * c.factor, 0.6f * c.factor, 0.4f * c.factor},
                    "factor " + std::to_string(c.factor));
    }
}

TEST_F(GlRendererTest, ALabelIsDrawnInItsColourOverTheScene) {
    TextLabel label;
    label.SetText("HH");
    label.SetHeight(1.6f);
    label.SetAlign(TextAlign::Center);
    label.SetColor({1.0f, 0.8f, 0.0f});
    DrawItem item;
    item.world = Mat4::FromTransform({0.0f, 0.0f, -1.0f}, 0.0f, {1.0f, 1.0f, 1.0f});
    item.kind = DrawKind::Text;
    item.text = &label;
    item.queue = Material::kTransparentQueue;
    item.transparent = true;
    item.depth = 9.0f;
    list_.Add(item);
    list_.Sort();
    renderer_->Render(list_, view_);
    list_.Clear();
    const std::vector<std::uint8_t> pixels = GlRenderer::ReadPixels(view_.width, view_.height);
    int labelColoured = 0;
    int other = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const bool black = pixels[i] < 3 && pixels[i + 1] < 3 && pixels[i + 2] < 3;
        // Anti-aliased edges blend toward black: red and green keep the colour's ratio.
        const bool label =
            pixels[i] > 200 && std::abs(pixels[i + 1] - 204) < 6 && pixels[i + 2] < 3;
        labelColoured += label ? 1 : 0;
        other += !black && !label && std::abs(pixels[i] * 0.8f - pixels[i + 1]) > 8 ? 1 : 0;
    }
    EXPECT_GT(labelColoured, 100);  // the vertical strokes of two H at 1.6 / 2 of the height
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace tessfall::engine
