#pragma once

#include "engine/gl/GlProgram.h"
#include "engine/gl/GlTexture.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/gl/GpuMesh.h"
#include "engine/gl/ScreenRect.h"
#include "engine/gl/UnderPicture.h"
#include "engine/scene/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessfall::engine {

// The one renderer of desktop and web: draws a frame's sorted DrawList with OpenGL ES 2.0 /
// WebGL 1 (subset in GlApi.h). Per item it honours the material exactly as the render-mode
// switch leaves it: "_SrcBlend"/"_DstBlend" as the blend function (One/Zero switches blending
// off), "_ZWrite" as the depth mask, "_ALPHATEST_ON" as an alpha cut-off of 0.5,
// "_ALPHAPREMULTIPLY_ON" as colour × alpha; the list's order (opaque by queue, then transparent
// back to front) is the drawing order. Depth test LEQUAL, no face culling (tiles are seen from
// one side only). Text labels are drawn unlit from the glyph atlas with alpha blending and no
// depth write.
//
// Each item is drawn by the shader variant its material needs (GlProgram.h): with the texture
// only when it has one, and with the alpha cut-off's `discard` only when "_ALPHATEST_ON" is set,
// so the depth test drops hidden fragments of opaque items before they are shaded.
//
// Per-draw driver work is what a frame of many tiles costs (software WebGL above all), so:
// - GL state (program, blend, depth mask, texture, bound mesh and attribute arrays) and uniform
//   values are sent only when they change; every frame starts from a known state;
// - consecutive list items of the same mesh whose materials agree on everything but the colour
//   are drawn by one call of a batched program (up to BatchSize() items): the mesh repeated
//   that many times, each item's matrices and colour from a uniform array. A single call
//   draws its triangles in order, so the picture, depth and blending are those of one call per
//   item; the list's order is never changed.
//
// A frame whose view and items are all unchanged (FrameRecord.h) is not drawn while the picture
// drawn last is still shown (until ForgetPicture). Where the framebuffer keeps its picture from
// one frame to the next (SetPictureKept), a frame with the view unchanged redraws only the pixels
// its changed items cover now and the items it no longer draws covered before (the items
// matched in order with the previous frame's, FrameRecord.h), in a few rectangles:
// for each, the clear and every item are cut to it by the scissor, and items that cannot reach
// it are left out. Inside it every pixel gets exactly the fragments a whole frame gives it, in
// the same order, so the picture is that of a whole frame.
//
// When the same few items change frame after frame over a still scene (a menu button's pulse),
// the renderer copies the picture of the rest around them once (UnderPicture.h), where each of
// those few lies in front of everything under it (DrawsOver); the frames that follow copy that
// picture back into their rectangles and draw only the changing items over it, until an item
// of the picture changes or a rectangle leaves it.
//
// Meshes, textures and text layouts are uploaded on first use and again when their version
// (or text) changes; entries unused for kEvictAfterFrames frames are freed. Once warm a frame
// allocates nothing. Needs its GL context current for its whole life.
class GlRenderer final : public RenderDevice {
  public:
    static constexpr std::int64_t kEvictAfterFrames = 600;

    // Most items drawn by one batched call; fewer where the context has fewer vertex uniform
    // vectors or a mesh has too many vertices to repeat within 16-bit indices.
    static constexpr int kMaxBatch = 64;

    // Most rectangles a frame that changes parts of the picture is drawn in, each by a pass of
    // its own: more of them fit the changes closer and cost a clear and the calls of the items
    // that reach them each.
    static constexpr std::size_t kMaxAreas = 4;

    // Most changing items a frame draws over the picture of what lies under them: more, and
    // checking that each is in front of everything it covers costs more than the picture saves.
    static constexpr std::size_t kMaxOverItems = 16;

    struct FrameStats {
        // False when the frame changed nothing and the picture drawn before it is still shown:
        // nothing was drawn, and the backend must not present.
        bool drew = false;
        int drawCalls = 0;
        int batchedItems = 0;  // items drawn by batched calls (two or more items per call)
        int uploads = 0;       // meshes, textures and text layouts sent to GL this frame
        // The pixels drawn: the whole viewport's, fewer when only parts changed, 0 when not
        // drawn; and in how many rectangles (1 for a whole frame).
        std::int64_t redrawnPixels = 0;
        int areas = 0;
        // The frame took a picture of what lies under its changing items, or drew rectangles
        // by copying one back under them (how many).
        bool tookPicture = false;
        int pictureAreas = 0;
    };

    // The glyph atlas labels are drawn from, baked from a TrueType font, or why it could not
    // be. GL-free, so it can be baked on another thread (while the window opens) and once for
    // several renderers (a lost context restored).
    struct Glyphs {
        GlyphAtlas atlas;
        std::string error;  // empty when baked
    };
    static Glyphs BakeGlyphs(const std::vector<std::uint8_t>& fontData);

    // Compiles the shaders and uploads the glyph atlas (keeping no copy of its image). Null,
    // with the reason in `error`, when a shader does not build. Without baked glyphs labels are
    // not drawn, and where the batched programs do not build every item gets its own call;
    // `warning` says which and why, and everything else works.
    static std::unique_ptr<GlRenderer> Create(const Glyphs& glyphs, std::string& error,
                                              std::string& warning);
    // BakeGlyphs, then Create.
    static std::unique_ptr<GlRenderer> Create(const std::vector<std::uint8_t>& fontData,
                                              std::string& error, std::string& warning);

    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer() override;

    bool Render(const DrawList& list, const FrameView& view) override;
    void ForgetPicture() override {
        holdsPicture_ = false;
        under_.Forget();
    }
    void SetPictureKept(bool kept) override {
        pictureKept_ = kept;
        under_.Forget();
    }

    const FrameStats& LastFrameStats() const { return stats_; }
    const GlyphAtlas& Atlas() const { return atlas_; }
    // Items per batched call at most; 0 when the batched programs could not be built.
    int BatchSize() const { return batchSize_; }
    // On by default. Off, every item gets a call of its own: the picture must not change, which
    // is what tests and benchmarks compare.
    void SetBatching(bool on) { batching_ = on; }
    // On by default. Off, every item is drawn by the shaders with the texture and the alpha
    // test, whatever its material needs: again the picture must not change.
    void SetShaderVariants(bool on) { variants_ = on; }

    // The framebuffer's pixels, RGBA, top row first (as image files store them).
    static std::vector<std::uint8_t> ReadPixels(int width, int height);

  private:
    // The values last sent to a program's uniforms, so an unchanged one is not sent again. A
    // bit of `known` per group; all clear at the start of a frame.
    struct UniformValues {
        enum : std::uint32_t {
            kFrame = 1u << 0,  // sampler unit and light
            kNormalMatrix = 1u << 1,
            kColor = 1u << 2,
            kTexTransform = 1u << 3,  // scale, then offset
            kAlphaModes = 1u << 4,    // cut-off, then premultiply
        };
        std::uint32_t known = 0;
        float normalMatrix[9] = {};
        float color[4] = {};
        float texTransform[4] = {};
        float alphaModes[2] = {};
    };
    struct Program {
        GlProgram program;
        GLint mvp = -1, normalMatrix = -1, color = -1, texture = -1, texScale = -1, texOffset = -1,
              toLight = -1, lightColor = -1, ambient = -1, alphaCutoff = -1, premultiply = -1,
              instances = -1;
        UniformValues sent;
    };
    struct MeshEntry {
        GpuMesh gpu;
        std::uint32_t version = 0;
        bool valid = false;
        LocalBounds bounds;
        std::int64_t lastUsed = 0;
        // The mesh repeated `copies` times for batched calls, made on first need; stale when
        // batchedVersion != version.
        GpuMesh batched;
        std::uint32_t batchedVersion = 0;
        int copies = 0;
    };
    struct TextureEntry {
        GlTexture gpu;
        std::uint32_t version = 0;
        std::int64_t lastUsed = 0;
    };
    struct TextEntry {
        GpuMesh gpu;
        std::string text;
        float height = 0.0f;
        TextAlign align = TextAlign::Left;
        LocalBounds bounds;
        std::int64_t lastUsed = 0;
    };
    // The GL state last set, so unchanged state is not sent again; the defaults are what
    // ResetState sets. `mesh` is the mesh whose buffers and attribute pointers are bound; any
    // upload rebinds buffers and clears it.
    struct StateCache {
        const Program* program = nullptr;
        GLuint texture = 0;
        bool blend = false;
        GLenum src = GL_ONE, dst = GL_ZERO;
        bool depthWrite = true;
        const GpuMesh* mesh = nullptr;
        AttributeState attributes;
    };

    // The shader variants (GlProgram.h): bit 0 alpha test, bit 1 textured, bit 2 batched, bit 3
    // lit. Those with the texture and the alpha test draw everything the others can, the same;
    // they are built at creation, the others on first use.
    static constexpr int kAlphaTestVariant = 1, kTexturedVariant = 2, kBatchedVariant = 4,
                         kLitVariant = 8, kVariants = 16;
    enum class BuildState : std::uint8_t { NotBuilt, Built, Failed };

    GlRenderer() = default;
    // `defines` go between the `#version` line and the shader's body.
    static bool BuildProgram(Program& out, const char* vertex, const char* fragment,
                             const std::string& defines, std::string& error);
    bool BuildVariant(int variant, std::string& error);
    // The variant's program, built now if it was not; the full variant of its kind when it
    // cannot be built.
    Program& ProgramFor(bool lit, bool batched, bool textured, bool alphaTest);
    Program& ProgramForMaterial(const Material& material, bool batched);

    // Sets every piece of GL state the renderer relies on (texture unit 0 active throughout)
    // and forgets the cache.
    void ResetState();
    void UseProgram(Program& program, const FrameView& view);
    // The uniforms of an item besides its matrices: colour, texture transform, alpha modes.
    static void SetMaterialUniforms(Program& program, const Rgba& color, Vec2 texScale,
                                    Vec2 texOffset, float alphaCutoff, float premultiply);
    void BindMesh(const GpuMesh& gpu);
    void SetBlend(BlendFactor src, BlendFactor dst);
    void SetDepthWrite(bool write);
    void BindTexture(GLuint id);
    MeshEntry* MeshFor(const Mesh& mesh);
    // The batched copy of a valid entry's mesh, uploaded when missing or stale.
    const GpuMesh& BatchedMeshFor(MeshEntry& entry, const Mesh& mesh);
    // How many items from `first` on can share one batched call with items[first]: the same
    // mesh and every piece of material state but the colour. 1 when batching does not apply.
    int BatchableRun(const std::vector<DrawItem>& items, std::size_t first);
    GLuint TextureFor(const Texture* texture);
    // The label's entry, its layout uploaded when new or changed.
    const TextEntry& TextFor(const TextLabel& label);
    void DrawMesh(const DrawItem& item, const FrameView& view);
    // Draws items[first, first + count) of one mesh and material state in one call.
    void DrawBatch(const DrawItem* items, int count, const FrameView& view);
    // The state every item of a mesh draw shares: program, blend, depth mask, texture, texture
    // transform and alpha modes; not the colour.
    void ApplyMaterialState(Program& program, const Material& material, const FrameView& view);
    void DrawText(const DrawItem& item, const FrameView& view);
    // The pixels an item can cover (ScreenRect.h); empty when it draws nothing.
    PixelRect RectOf(const DrawItem& item, const FrameView& view);
    // Sets areas_ to the parts of the viewport this frame must draw: when `partial` (the picture
    // kept, the view unchanged), the rectangles of the changed items now and of the previous
    // frame's items no item matches (FrameRecord.h), merged into a few; else the whole. Brings
    // itemRects_ up to date where the picture is kept.
    void FindAreasToDraw(const DrawList& list, const FrameView& view, bool partial);
    // Draws the items in their order, batching what can be batched.
    void DrawItems(const std::vector<DrawItem>& items, const FrameView& view);
    // Draws one area as a frame of its own: cleared, then the items that can reach it in their
    // order; only those marked in `only`, when given.
    void DrawArea(const PixelRect& area, const std::vector<DrawItem>& items, const FrameView& view,
                  const std::vector<std::uint8_t>* only);
    // What DrawsOver needs of items[i].
    LayeredItem Layer(const std::vector<DrawItem>& items, std::size_t i, const FrameView& view);
    // Every item of over_ lies in front of every item of the picture (inPicture_) it meets.
    bool OverIsOnTop(const std::vector<DrawItem>& items, const FrameView& view);
    // Brings the picture under the changing items up to date for a frame drawn in parts: follows
    // its items into this list, or, when the same items changed as in the frame before, takes a
    // new one (drawing its rectangle). False when no area is to be drawn from it; over_ is then
    // meaningless.
    bool UseUnderPicture(const DrawList& list, const FrameView& view);
    // Copies the picture back into `area` and draws the items of over_ that reach it, as they
    // would be drawn over it.
    void DrawOverPicture(const PixelRect& area, const std::vector<DrawItem>& items,
                         const FrameView& view);
    void Evict();

    Program programs_[kVariants];
    BuildState built_[kVariants] = {};
    int batchSize_ = 0;
    bool batching_ = true;
    bool variants_ = true;
    std::vector<float> batchData_;  // u_instances of one batched call; sized once
    GlTexture white_;
    GlyphAtlas atlas_;
    GlTexture atlasTexture_;
    std::unordered_map<std::uint64_t, MeshEntry> meshes_;
    std::unordered_map<std::uint64_t, TextureEntry> textures_;
    std::unordered_map<const TextLabel*, TextEntry> texts_;
    Mesh textScratch_;
    StateCache state_;
    FrameStats stats_;
    std::int64_t frame_ = 0;
    // The picture last drawn is shown: a frame that changes nothing need not be drawn.
    bool holdsPicture_ = false;
    // The framebuffer still holds that picture when a frame begins: a part can be redrawn.
    bool pictureKept_ = false;
    // Per item of the list drawn last, the pixels it could cover; kept while pictureKept_.
    std::vector<PixelRect> itemRects_;
    std::vector<PixelRect> nextRects_;         // this frame's while they are found, reused
    std::vector<std::uint8_t> matchedBefore_;  // per item of itemRects_: matched now, reused
    std::vector<PixelRect> areas_;             // this frame's, reused
    std::vector<DrawItem> cutItems_;           // the items that reach one of them, reused
    std::vector<DrawItem> afterCopy_;          // those drawn after a copied picture, reused
    // The picture under the changing items, when the context can draw one back exactly.
    UnderPicture under_;
    Program pictureProgram_;
    bool picturesWork_ = false;
    bool framebufferAlpha_ = false;
    float depthMargin_ = 0.0f;  // device depth the depth buffer may round away
    // Per item of the list drawn last: drawn into the picture; and how many are.
    std::vector<std::uint8_t> inPicture_;
    std::vector<std::uint8_t> nextInPicture_;
    std::size_t pictureItems_ = 0;
    std::vector<std::size_t> over_;  // the items drawn over the picture, in list order
    // The indices of the items changed in this frame and the one before.
    std::vector<std::size_t> changed_;
    std::vector<std::size_t> changedBefore_;
};

}  // namespace tessfall::engine
