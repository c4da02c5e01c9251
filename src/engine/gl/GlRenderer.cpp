/*
 * Turns a list of meshes and labels into GL calls, redrawing and resending as little as it can.
 * Render brings GL to a known state, FindAreasToDraw picks the rectangles that differ from the
 * last frame, and each is drawn afresh by DrawArea or, where the same few items keep changing,
 * over a saved picture of the rest by DrawOverPicture. These paths end in DrawItems, which joins
 * neighbouring items into batches. The setters compare with state_ and skip calls that change
 * nothing, so code that touches GL behind them must correct state_ too.
 */
#include "engine/gl/GlRenderer.h"

#include "engine/scene/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace tessfall::engine {
namespace {

// "_SrcBlend" / "_DstBlend" values (BlendFactor) to GL blend factors.
GLenum ToGl(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    // Reached only for a value that none of the cases names.
    return GL_ONE;
}

// The inverse transpose of the world matrix's linear part, column-major, which carries normals
// through non-uniform scales; the identity when that part is singular (a zero scale).
void NormalMatrixOf(const Mat4& w, float out[9]) {
    const float a = w.at(0, 0), b = w.at(0, 1), c = w.at(0, 2);
    const float d = w.at(1, 0), e = w.at(1, 1), f = w.at(1, 2);
    const float g = w.at(2, 0), h = w.at(2, 1), i = w.at(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Written as a negated comparison so that a NaN determinant also takes the identity.
    if (!(std::fabs(det) > 1e-20f)) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, identity, sizeof identity);
        return;
    }
    // A scale of (2, 1, 1) has determinant 2 and gives the diagonal 0.5, 1, 1: normals shrink
    // along the axis the mesh is stretched on. Their length is not kept; the fragment shader
    // normalises.
    const float k = 1.0f / det;
    // (M⁻¹)ᵀ is the cofactor matrix over the determinant.
    const float n[9] = {(e * i - f * h) * k,  -(b * i - c * h) * k, (b * f - c * e) * k,
                        -(d * i - f * g) * k, (a * i - c * g) * k,  -(a * f - c * d) * k,
                        (d * h - e * g) * k,  -(a * h - b * g) * k, (a * e - b * d) * k};
    std::memcpy(out, n, sizeof n);
}

// True, after storing `value` in `cached`, when `value` differs from `cached` or `bit` of
// `known` was clear (nothing sent yet this frame); sets the bit.
template <std::size_t N>
bool Changed(std::uint32_t& known, std::uint32_t bit, float (&cached)[N], const float (&value)[N]) {
    // Comparing bytes lets a NaN match itself, so it is not sent again and again, while 0 and −0
    // count as different, which costs one spare upload at worst.
    if ((known & bit) != 0 && std::memcmp(cached, value, sizeof cached) == 0) {
        return false;
    }
    std::memcpy(cached, value, sizeof cached);
    known |= bit;
    return true;
}

// Copies of a mesh one batched call can draw: at most `batchSize`, and few enough that their
// vertices stay within 16-bit indices.
int BatchCopiesOf(const Mesh& mesh, int batchSize) {
    // The 1 keeps an empty mesh from dividing by zero. With 5000 vertices, 65536 / 5000 allows 13
    // copies; above 65536 vertices the result is 0, and BatchableRun then never finds a second
    // item.
    const std::size_t vertices = std::max<std::size_t>(1, mesh.positions.size());
    return static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(batchSize), 65536 / vertices));
}

// Float pairs compared by their bits, as the uniform cache does: equal bits, equal uniforms.
bool SameBits(Vec2 a, Vec2 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The keyword bits that decide uniforms and variants here. Materials that differ only in other
// bits can share a batch.
constexpr std::uint32_t kAlphaModeBits = Material::kAlphaTestBit | Material::kAlphaPremultiplyBit;

// The shader drops what is strictly below, so an alpha of exactly 0.5 stays.
constexpr float kAlphaTestCutoff = 0.5f;
// A fragment's alpha is never below this, so the test never drops anything.
constexpr float kNoCutoff = -1.0f;

}  // namespace

// Leaves `out` with an invalid program and its old locations on failure, so the caller must check
// the result before drawing with it.
bool GlRenderer::BuildProgram(Program& out, const char* vertex, const char* fragment,
                              const std::string& defines, std::string& error) {
    // GLSL wants the version line first, so the defines follow it. Both stages get the same
    // defines, which keeps their varyings matched.
    const std::string head = "#version 100\n" + defines;
    out.program = GlProgram::Build(head + vertex, head + fragment, error);
    if (!out.program.IsValid()) {
        return false;
    }
    const GlProgram& p = out.program;
    // A name the variant does not use gives −1, and GL ignores uploads to it. That lets the
    // drawing code set uniforms without asking which variant it has.
    out.mvp = p.UniformLocation("u_mvp");
    out.normalMatrix = p.UniformLocation("u_normalMatrix");
    out.color = p.UniformLocation("u_color");
    out.texture = p.UniformLocation("u_texture");
    out.texScale = p.UniformLocation("u_texScale");
    out.texOffset = p.UniformLocation("u_texOffset");
    out.toLight = p.UniformLocation("u_toLight");
    out.lightColor = p.UniformLocation("u_lightColor");
    out.ambient = p.UniformLocation("u_ambient");
    out.alphaCutoff = p.UniformLocation("u_alphaCutoff");
    out.premultiply = p.UniformLocation("u_premultiply");
    out.instances = p.UniformLocation("u_instances");
    return true;
}

// A failed bake is not reported here: the message travels in glyphs.error, and Create turns it
// into a warning.
GlRenderer::Glyphs GlRenderer::BakeGlyphs(const std::vector<std::uint8_t>& fontData) {
    // 40 px from ascender to descender fits the glyph set into 512 × 256 with room to spare,
    // and stays sharp for labels up to about that many pixels tall.
    Glyphs glyphs;
    glyphs.atlas.Bake(fontData, 40.0f, 512, 256, glyphs.error);
    return glyphs;
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const std::vector<std::uint8_t>& fontData,
                                               std::string& error, std::string& warning) {
    return Create(BakeGlyphs(fontData), error, warning);
}

// `variant` is a set of bits and also the index into programs_ and built_. A batched variant
// writes batchSize_ into its source, so that must be set before the call and must not change
// afterwards.
bool GlRenderer::BuildVariant(int variant, std::string& error) {
    std::string defines;
    if ((variant & kBatchedVariant) != 0) {
        defines += "#define BATCH_SIZE " + std::to_string(batchSize_) + "\n";
    }
    if ((variant & kTexturedVariant) != 0) {
        defines += "#define TEXTURED\n";
    }
    if ((variant & kAlphaTestVariant) != 0) {
        defines += "#define ALPHA_TEST\n";
    }
    const bool lit = (variant & kLitVariant) != 0;
    const bool ok =
        BuildProgram(programs_[variant], lit ? shaders::kLitVertex : shaders::kUnlitVertex,
                     lit ? shaders::kLitFragment : shaders::kUnlitFragment, defines, error);
    // Failed is remembered as well, so ProgramFor does not compile a hopeless variant again at
    // each draw.
    built_[variant] = ok ? BuildState::Built : BuildState::Failed;
    return ok;
}

// The full variant, textured and alpha tested, can stand in for each leaner one: a white texel
// leaves the colour as it is, and a cutoff of −1 drops nothing. So it serves when variants are
// switched off or when the leaner one fails to build.
GlRenderer::Program& GlRenderer::ProgramFor(bool lit, bool batched, bool textured, bool alphaTest) {
    const int kind = (lit ? kLitVariant : 0) | (batched ? kBatchedVariant : 0);
    const int full = kind | kTexturedVariant | kAlphaTestVariant;
    if (!variants_) {
        return programs_[full];
    }
    const int variant =
        kind | (textured ? kTexturedVariant : 0) | (alphaTest ? kAlphaTestVariant : 0);
    // Leaner variants are compiled at first use, in the middle of a frame, and then kept.
    if (built_[variant] == BuildState::NotBuilt) {
        std::string ignored;
        BuildVariant(variant, ignored);
    }
    return programs_[built_[variant] == BuildState::Built ? variant : full];
}

// Picks the variant for a material. A source factor of One with a destination factor of Zero is
// plain overwriting; any other pair counts as blended.
GlRenderer::Program& GlRenderer::ProgramForMaterial(const Material& material, bool batched) {
    // Blended draws keep the texture (a white texel when there is none): a software rasteriser
    // may blend a sampled colour in 8-bit fixed point and a uniform one in floating point, a
    // unit apart.
    const bool blended =
        !(material.SrcBlend() == BlendFactor::One && material.DstBlend() == BlendFactor::Zero);
    return ProgramFor(material.Shader() == ShaderKind::Lit, batched,
                      material.MainTexture() != nullptr || blended,
                      (material.KeywordBits() & Material::kAlphaTestBit) != 0);
}

// Gives null with `error` set only when one of the two full unbatched programs fails. Trouble with
// batches, pictures or glyphs costs just that feature and is added to `warning`.
std::unique_ptr<GlRenderer> GlRenderer::Create(const Glyphs& glyphs, std::string& error,
                                               std::string& warning) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    constexpr int kFull = kTexturedVariant | kAlphaTestVariant;
    if (!renderer->BuildVariant(kLitVariant | kFull, error) ||
        !renderer->BuildVariant(kFull, error)) {
        return nullptr;
    }
    // The batch's uniform array takes what the vertex stage has left after the few single
    // uniforms (8 vectors kept for them and the compiler's own use).
    GLint vectors = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &vectors);
    // Sized by the lit stride, the larger one, so unlit batches fit too. With 128 vectors, (128 −
    // 8) / 8 gives 15 items, unless kMaxBatch is lower.
    const int batch = std::min(kMaxBatch, (vectors - 8) / shaders::kLitBatchStride);
    if (batch >= 2) {
        // Set before building, because BuildVariant writes this number into the shader.
        renderer->batchSize_ = batch;
        std::string batchError;
        if (renderer->BuildVariant(kLitVariant | kBatchedVariant | kFull, batchError) &&
            renderer->BuildVariant(kBatchedVariant | kFull, batchError)) {
            // Four floats to a vector: a batch of 15 needs 15 × 8 × 4 = 480 floats. DrawBatch
            // writes into this without growing it.
            renderer->batchData_.resize(static_cast<std::size_t>(batch) * shaders::kLitBatchStride *
                                        4);
        } else {
            // Below 2, BatchableRun answers 1 for each item, so the batched programs are never
            // asked for.
            renderer->batchSize_ = 0;
            warning = "items are drawn one call each: " + batchError;
        }
    }
    // Pictures under changing items only where they are drawn back exactly and the depth test
    // keeps items apart as DrawsOver assumes; without them frames are drawn as before.
    GLint depthBits = 0, alphaBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    std::string pictureError;
    // Without a depth buffer nothing would keep the items drawn over a picture apart.
    if (depthBits > 0 && depthBits <= 32 && UnderPicture::Works(pictureError)) {
        if (BuildProgram(renderer->pictureProgram_, shaders::kPictureVertex,
                         shaders::kPictureFragment, "", pictureError)) {
            renderer->picturesWork_ = true;
            renderer->framebufferAlpha_ = alphaBits > 0;
            // Four steps of the depth buffer (device depth spans twice the buffer's range), and
            // room for the GPU's arithmetic differing from ours.
            renderer->depthMargin_ = 8.0f / std::ldexp(1.0f, depthBits) + 1e-6f;
        } else {
            warning += (warning.empty() ? "" : "; ") +
                       ("frames redraw what lies under changing items: " + pictureError);
        }
    }
    renderer->white_.Upload(Texture(1, 1, Rgba(1.0f, 1.0f, 1.0f, 1.0f)));
    if (glyphs.atlas.IsBaked()) {
        renderer->atlasTexture_.Upload(glyphs.atlas.Pixels());
        // The pixels are in the texture now; TextFor still needs the rest of the atlas to lay out
        // lines.
        renderer->atlas_ = glyphs.atlas.WithoutPixels();
    } else {
        warning += (warning.empty() ? "" : "; ") + ("text labels are not drawn: " + glyphs.error);
    }
    // The uploads above bound textures behind the cache; this brings GL and state_ back together.
    renderer->ResetState();
    return renderer;
}

// The programs delete their GL objects here, so the context must still be current.
GlRenderer::~GlRenderer() = default;

// Sets GL and the cache to the same starting point. Needed whenever someone else may have used the
// context.
void GlRenderer::ResetState() {
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clearing depth obeys the depth mask: it must be on.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    // The defaults of StateCache must describe exactly what the calls above set. If the two drift
    // apart, a setter takes a needed change for a repeat and skips it.
    state_ = StateCache{};
    // Uniform values live in the program objects, which nobody else uses; forgetting them once
    // a frame costs one upload of each.
    for (Program& p : programs_) {
        p.sent.known = 0;
    }
    pictureProgram_.sent.known = 0;
}

// Makes the program current, which must happen before its uniforms are set, since GL sends them to
// the current program.
void GlRenderer::UseProgram(Program& program, const FrameView& view) {
    if (state_.program == &program) {
        return;
    }
    glUseProgram(program.program.Id());
    state_.program = &program;
    // The sampler unit and the light hold for a whole frame, so a program gets them at its first
    // use and not again until ResetState clears the bit.
    if ((program.sent.known & UniformValues::kFrame) != 0) {
        return;
    }
    program.sent.known |= UniformValues::kFrame;
    glUniform1i(program.texture, 0);
    const Vec3 d = view.lighting.direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The light's direction is turned round and brought to unit length: (0, 0, 2) is divided by −2
    // and gives (0, 0, −1). A zero direction gets that same vector instead of a division by zero.
    const Vec3 toLight = length > 0.0f ? d / -length : Vec3(0.0f, 0.0f, -1.0f);
    glUniform3f(program.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(program.lightColor, view.lighting.color.r, view.lighting.color.g,
                view.lighting.color.b);
    glUniform1f(program.ambient, view.lighting.ambient);
}

// The program must be the current one. Values are cached per program, because GL keeps uniforms in
// the program object and they survive a switch to another.
void GlRenderer::SetMaterialUniforms(Program& program, const Rgba& color, Vec2 texScale,
                                     Vec2 texOffset, float alphaCutoff, float premultiply) {
    UniformValues& sent = program.sent;
    // Batched programs have no u_color: their colours come with u_instances, so there is nothing
    // to compare or send.
    if (program.color >= 0 && Changed(sent.known, UniformValues::kColor, sent.color,
                                      {color.r, color.g, color.b, color.a})) {
        glUniform4f(program.color, color.r, color.g, color.b, color.a);
    }
    // Scale and offset are cached as one group of four floats; a change in either sends both.
    if (Changed(sent.known, UniformValues::kTexTransform, sent.texTransform,
                {texScale.x, texScale.y, texOffset.x, texOffset.y})) {
        glUniform2f(program.texScale, texScale.x, texScale.y);
        glUniform2f(program.texOffset, texOffset.x, texOffset.y);
    }
    if (Changed(sent.known, UniformValues::kAlphaModes, sent.alphaModes,
                {alphaCutoff, premultiply})) {
        glUniform1f(program.alphaCutoff, alphaCutoff);
        glUniform1f(program.premultiply, premultiply);
    }
}

// Compares addresses, not contents. Whoever uploads into a GpuMesh again must set state_.mesh to
// null, or the new data would be drawn with the old bindings.
void GlRenderer::BindMesh(const GpuMesh& gpu) {
    if (state_.mesh != &gpu) {
        gpu.Bind(state_.attributes);
        state_.mesh = &gpu;
    }
}

// One and Zero switch blending off instead of setting factors.
void GlRenderer::SetBlend(BlendFactor src, BlendFactor dst) {
    const bool blend = !(src == BlendFactor::One && dst == BlendFactor::Zero);
    if (blend != state_.blend) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        state_.blend = blend;
    }
    const GLenum s = ToGl(src);
    const GLenum d = ToGl(dst);
    // With blending off the factors are neither sent nor cached, so state_.src and state_.dst
    // still tell what GL holds when blending comes back.
    if (blend && (s != state_.src || d != state_.dst)) {
        glBlendFunc(s, d);
        state_.src = s;
        state_.dst = d;
    }
}

// The mask governs glClear as well, so code that clears depth calls this with true first.
void GlRenderer::SetDepthWrite(bool write) {
    if (write != state_.depthWrite) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        state_.depthWrite = write;
    }
}

void GlRenderer::BindTexture(GLuint id) {
    if (id != state_.texture) {
        glBindTexture(GL_TEXTURE_2D, id);
        state_.texture = id;
    }
}

// Finds or uploads the mesh, and gives null when there is nothing to draw: the mesh is invalid or
// has no indices. Callers must handle that.
GlRenderer::MeshEntry* GlRenderer::MeshFor(const Mesh& mesh) {
    auto [it, inserted] = meshes_.try_emplace(mesh.id);
    MeshEntry& entry = it->second;
    if (inserted || entry.version != mesh.version) {
        entry.valid = mesh.IsValid();
        if (entry.valid) {
            entry.bounds = LocalBounds::Of(mesh.positions);
            entry.gpu.Upload(mesh);
            // The entry's GpuMesh keeps its address, so BindMesh would otherwise take the new data
            // for the mesh already bound.
            state_.mesh = nullptr;
            ++stats_.uploads;
        }
        // Recorded for an invalid mesh too, so it is checked once per version and not at each use.
        entry.version = mesh.version;
    }
    entry.lastUsed = frame_;
    return entry.valid && entry.gpu.IndexCount() > 0 ? &entry : nullptr;
}

// Builds the repeated mesh only when a batch first needs it, and again after MeshFor has seen a
// new version; so MeshFor must have run first. It holds as many copies as a batch may use, and
// shorter batches draw just the leading ones.
const GpuMesh& GlRenderer::BatchedMeshFor(MeshEntry& entry, const Mesh& mesh) {
    if (entry.copies == 0 || entry.batchedVersion != entry.version) {
        entry.copies = BatchCopiesOf(mesh, batchSize_);
        entry.batched.UploadBatched(mesh, entry.copies);
        entry.batchedVersion = entry.version;
        state_.mesh = nullptr;
        ++stats_.uploads;
    }
    return entry.batched;
}

// No texture means the white texel, which leaves the material's colour unchanged in a textured
// program.
GLuint GlRenderer::TextureFor(const Texture* texture) {
    if (texture == nullptr) {
        return white_.Id();
    }
    auto [it, inserted] = textures_.try_emplace(texture->id);
    TextureEntry& entry = it->second;
    if (inserted || entry.version != texture->version) {
        // Uploading binds the texture; the cache must not believe another one is bound.
        entry.gpu.Upload(*texture);
        state_.texture = entry.gpu.Id();
        entry.version = texture->version;
        ++stats_.uploads;
    }
    entry.lastUsed = frame_;
    return entry.gpu.Id();
}

// Keyed by the label's address, so text, height and alignment are compared each time; this also
// catches another label that now lives at the same address. Colour is missing on purpose: it is a
// uniform and needs no new geometry.
const GlRenderer::TextEntry& GlRenderer::TextFor(const TextLabel& label) {
    auto [it, inserted] = texts_.try_emplace(&label);
    TextEntry& entry = it->second;
    if (inserted || entry.text != label.Text() || entry.height != label.Height() ||
        entry.align != label.Align()) {
        entry.text.assign(label.Text());
        entry.height = label.Height();
        entry.align = label.Align();
        // Cleared and not replaced, so the vectors keep their storage from label to label.
        textScratch_.positions.clear();
        textScratch_.normals.clear();
        textScratch_.uvs.clear();
        textScratch_.indices.clear();
        atlas_.AppendLine(entry.text, entry.height, entry.align, textScratch_);
        entry.bounds = LocalBounds::Of(textScratch_.positions);
        entry.gpu.Upload(textScratch_, GL_DYNAMIC_DRAW);
        state_.mesh = nullptr;
        ++stats_.uploads;
    }
    entry.lastUsed = frame_;
    return entry;
}

// The order matters: the program comes first, as the uniforms go to the current one. TextureFor
// may upload, which binds a texture, but it records that in state_, so BindTexture still compares
// with the truth.
void GlRenderer::ApplyMaterialState(Program& program, const Material& material,
                                    const FrameView& view) {
    UseProgram(program, view);
    SetBlend(material.SrcBlend(), material.DstBlend());
    SetDepthWrite(material.ZWrite());
    BindTexture(TextureFor(material.MainTexture()));
    const std::uint32_t keywords = material.KeywordBits();
    SetMaterialUniforms(program, material.Color(), material.MainTextureScale(),
                        material.MainTextureOffset(),
                        (keywords & Material::kAlphaTestBit) != 0 ? kAlphaTestCutoff : kNoCutoff,
                        (keywords & Material::kAlphaPremultiplyBit) != 0 ? 1.0f : 0.0f);
}

void GlRenderer::DrawMesh(const DrawItem& item, const FrameView& view) {
    const Material& material = *item.material;
    const MeshEntry* entry = MeshFor(*item.mesh);
    if (entry == nullptr) {
        return;
    }
    Program& program = ProgramForMaterial(material, false);
    ApplyMaterialState(program, material, view);
    const Mat4 mvp = view.viewProjection * item.world;
    glUniformMatrix4fv(program.mvp, 1, GL_FALSE, mvp.m);
    // Unlit programs have no normal matrix, which saves computing one.
    if (program.normalMatrix >= 0) {
        float normalMatrix[9];
        NormalMatrixOf(item.world, normalMatrix);
        // The matrix ignores translation, so items that differ only in place share one upload.
        if (Changed(program.sent.known, UniformValues::kNormalMatrix, program.sent.normalMatrix,
                    normalMatrix)) {
            glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, normalMatrix);
        }
    }
    BindMesh(entry->gpu);
    entry->gpu.Draw();
    ++stats_.drawCalls;
}

// Counts how many items from `first` on can go into one batched call; 1 means draw it alone. Only
// neighbours are joined, so the order of the list is kept: with meshes A A A B A the runs are 3, 1
// and 1.
int GlRenderer::BatchableRun(const std::vector<DrawItem>& items, std::size_t first) {
    const DrawItem& head = items[first];
    if (!batching_ || batchSize_ < 2 || head.kind != DrawKind::Mesh ||
        MeshFor(*head.mesh) == nullptr) {
        return 1;
    }
    const int limit = BatchCopiesOf(*head.mesh, batchSize_);
    const Material& a = *head.material;
    int count = 1;
    for (std::size_t i = first + 1; i < items.size() && count < limit; ++i, ++count) {
        const DrawItem& next = items[i];
        if (next.kind != DrawKind::Mesh || next.mesh != head.mesh) {
            break;
        }
        const Material& b = *next.material;
        // What is compared here is set once for the whole call. World matrix and colour are absent
        // because each item brings its own through u_instances.
        if (&b != &a &&
            (b.Shader() != a.Shader() || b.SrcBlend() != a.SrcBlend() ||
             b.DstBlend() != a.DstBlend() || b.ZWrite() != a.ZWrite() ||
             b.MainTexture() != a.MainTexture() ||
             !SameBits(b.MainTextureScale(), a.MainTextureScale()) ||
             !SameBits(b.MainTextureOffset(), a.MainTextureOffset()) ||
             (b.KeywordBits() & kAlphaModeBits) != (a.KeywordBits() & kAlphaModeBits))) {
            break;
        }
    }
    return count;
}

// Expects a run that BatchableRun approved: the mesh is then known to be drawable, so MeshFor is
// dereferenced unchecked, and `count` fits both batchData_ and the copies in the repeated mesh.
void GlRenderer::DrawBatch(const DrawItem* items, int count, const FrameView& view) {
    const Material& material = *items[0].material;
    MeshEntry& entry = *MeshFor(*items[0].mesh);
    const GpuMesh& gpu = BatchedMeshFor(entry, *items[0].mesh);
    const bool lit = material.Shader() == ShaderKind::Lit;
    Program& program = ProgramForMaterial(material, true);
    ApplyMaterialState(program, material, view);
    // Must match the variant chosen above, as the shader finds item k by the same stride.
    const int stride = lit ? shaders::kLitBatchStride : shaders::kUnlitBatchStride;
    float* out = batchData_.data();
    for (int k = 0; k < count; ++k) {
        const DrawItem& item = items[k];
        const Mat4 mvp = view.viewProjection * item.world;
        std::memcpy(out, mvp.m, sizeof mvp.m);
        out += 16;
        if (lit) {
            float n[9];
            NormalMatrixOf(item.world, n);
            // A column takes a whole vec4, of which the shader reads xyz; the fourth float is only
            // filler.
            for (int column = 0; column < 3; ++column) {
                out[0] = n[column * 3];
                out[1] = n[column * 3 + 1];
                out[2] = n[column * 3 + 2];
                out[3] = 0.0f;
                out += 4;
            }
        }
        const Rgba c = item.material->Color();
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
        out += 4;
    }
    // The count is in vec4: three lit items send 3 × 8 = 24 vectors, or 96 floats.
    glUniform4fv(program.instances, count * stride, batchData_.data());
    BindMesh(gpu);
    // The copies follow one another in the index buffer, so three items of a 36-index mesh draw
    // the first 108 indices.
    gpu.Draw(count * gpu.IndexCount());
    ++stats_.drawCalls;
    stats_.batchedItems += count;
}

// Draws a label with the unlit textured program, its colour multiplied by the glyph atlas. Without
// a baked atlas, or for a line that gives no geometry, nothing is drawn.
void GlRenderer::DrawText(const DrawItem& item, const FrameView& view) {
    if (!atlas_.IsBaked()) {
        return;
    }
    const TextLabel& label = *item.text;
    const GpuMesh* gpu = &TextFor(label).gpu;
    if (gpu->IndexCount() == 0) {
        return;
    }
    Program& unlit = ProgramFor(false, false, true, false);
    UseProgram(unlit, view);
    SetBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    // Labels are tested against depth but leave none behind, so the clear parts of a glyph's quad
    // hide nothing drawn later.
    SetDepthWrite(false);
    BindTexture(atlasTexture_.Id());
    const Mat4 mvp = view.viewProjection * item.world;
    glUniformMatrix4fv(unlit.mvp, 1, GL_FALSE, mvp.m);
    SetMaterialUniforms(unlit, label.Color(), Vec2(1.0f, 1.0f), Vec2(0.0f, 0.0f), kNoCutoff, 0.0f);
    BindMesh(*gpu);
    gpu->Draw();
    ++stats_.drawCalls;
}

// The pixels an item can touch, or a default rectangle for one that DrawItems would skip. Not a
// pure query: it may upload the mesh or lay out the label to learn its bounds.
PixelRect GlRenderer::RectOf(const DrawItem& item, const FrameView& view) {
    const LocalBounds* bounds = nullptr;
    if (item.kind == DrawKind::Mesh) {
        const MeshEntry* entry = MeshFor(*item.mesh);
        bounds = entry != nullptr ? &entry->bounds : nullptr;
    } else if (atlas_.IsBaked()) {
        bounds = &TextFor(*item.text).bounds;
    }
    if (bounds == nullptr) {
        return {};
    }
    return ProjectBounds(*bounds, view.viewProjection * item.world, view.width, view.height);
}

// Fills areas_ with what must be redrawn. When partial, it also moves itemRects_ on from the
// previous frame's items to this one's, index for index with the list; DrawArea and the picture
// code rely on that match.
void GlRenderer::FindAreasToDraw(const DrawList& list, const FrameView& view, bool partial) {
    const std::vector<DrawItem>& items = list.Items();
    areas_.clear();
    if (partial) {
        // An unchanged item covers what its match covered and needs nothing redrawn. A changed
        // one needs its rectangle redrawn, and so does each previous item no item matches.
        matchedBefore_.assign(itemRects_.size(), 0);
        nextRects_.resize(items.size());
        for (std::size_t j = 0; j < items.size(); ++j) {
            const DrawItem& item = items[j];
            const auto before = static_cast<std::size_t>(item.previous);
            if (item.unchanged && item.previous >= 0 && before < itemRects_.size()) {
                nextRects_[j] = itemRects_[before];
                matchedBefore_[before] = 1;
            } else {
                // An item that moved adds two rectangles: its new one here and, since its old slot
                // stays unmatched, its old one in the loop below. Without the second, a trace
                // would stay where it was.
                nextRects_[j] = RectOf(item, view);
                AddToAreas(areas_, nextRects_[j], kMaxAreas);
            }
        }
        for (std::size_t i = 0; i < itemRects_.size(); ++i) {
            if (matchedBefore_[i] == 0) {
                AddToAreas(areas_, itemRects_[i], kMaxAreas);
            }
        }
        itemRects_.swap(nextRects_);
        return;
    }
    // A whole redraw needs no rectangles itself; they are computed only so that the next frame can
    // be partial.
    if (pictureKept_) {
        itemRects_.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            itemRects_[i] = RectOf(items[i], view);
        }
    }
    areas_.push_back(PixelRect::Whole(view.width, view.height));
}

// Draws in list order. A run is at least 1, so the loop always moves on, even past a mesh that
// cannot be drawn.
void GlRenderer::DrawItems(const std::vector<DrawItem>& items, const FrameView& view) {
    for (std::size_t i = 0; i < items.size();) {
        const int run = BatchableRun(items, i);
        if (run >= 2) {
            DrawBatch(&items[i], run, view);
        } else if (items[i].kind == DrawKind::Mesh) {
            DrawMesh(items[i], view);
        } else {
            DrawText(items[i], view);
        }
        i += static_cast<std::size_t>(run);
    }
}

// Clears one rectangle and redraws the items that reach it. The caller must have enabled the
// scissor test, or the clear would wipe the whole view. `only`, when given, holds a flag for each
// item and narrows the choice further.
void GlRenderer::DrawArea(const PixelRect& area, const std::vector<DrawItem>& items,
                          const FrameView& view, const std::vector<std::uint8_t>* only) {
    glScissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    SetDepthWrite(true);  // the clear of depth obeys the mask the last item left
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cutItems_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (itemRects_[i].Overlaps(area) && (only == nullptr || (*only)[i] != 0)) {
            cutItems_.push_back(items[i]);
        }
    }
    DrawItems(cutItems_, view);
}

// Gathers what DrawsOver needs to judge an item: rectangle, depth range and whether it overwrites
// what lies behind. The depth keeps its default when the item has no bounds, and a label never
// counts as replacing.
LayeredItem GlRenderer::Layer(const std::vector<DrawItem>& items, std::size_t i,
                              const FrameView& view) {
    const DrawItem& item = items[i];
    LayeredItem layered;
    layered.index = static_cast<int>(i);
    layered.rect = itemRects_[i];
    const LocalBounds* bounds = nullptr;
    if (item.kind == DrawKind::Mesh) {
        const MeshEntry* entry = MeshFor(*item.mesh);
        bounds = entry != nullptr ? &entry->bounds : nullptr;
        const Material& m = *item.material;
        layered.replaces =
            m.ZWrite() && m.SrcBlend() == BlendFactor::One && m.DstBlend() == BlendFactor::Zero;
    } else if (atlas_.IsBaked()) {
        bounds = &TextFor(*item.text).bounds;
    }
    if (bounds != nullptr) {
        layered.depth = ProjectDepth(*bounds, view.viewProjection * item.world);
    }
    return layered;
}

// Items drawn over a picture no longer meet the depth of what is in it. So each must be shown to
// lie on top of the picture's items it overlaps; a single doubtful pair rules the picture out.
bool GlRenderer::OverIsOnTop(const std::vector<DrawItem>& items, const FrameView& view) {
    for (const std::size_t o : over_) {
        const LayeredItem over = Layer(items, o, view);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (inPicture_[i] != 0 && itemRects_[i].Overlaps(over.rect) &&
                !DrawsOver(over, Layer(items, i, view), depthMargin_)) {
                return false;
            }
        }
    }
    return true;
}

// Decides whether this frame can be built on a picture of the unchanged items. It first tries to
// carry the existing one on; failing that, it takes a new one when the same items have changed in
// two frames running. True means under_ is usable and over_ lists the items to draw on it, in list
// order; false sends each area to DrawArea.
bool GlRenderer::UseUnderPicture(const DrawList& list, const FrameView& view) {
    const std::vector<DrawItem>& items = list.Items();
    changed_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].unchanged || items[i].previous < 0) {
            changed_.push_back(i);
        }
    }
    // changed_ holds indices, so the two frames can be compared only if the list kept its length.
    const bool repeated = !changed_.empty() && changed_ == changedBefore_ &&
                          items.size() == list.PreviousItems().size();
    changedBefore_.swap(changed_);  // changed_ now holds the frame before's
    if (!picturesWork_) {
        return false;
    }
    over_.clear();
    if (under_.Taken()) {
        // The picture's items must all be here and unchanged; the others that reach it are drawn
        // over it.
        nextInPicture_.assign(items.size(), 0);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const DrawItem& item = items[i];
            const auto before = static_cast<std::size_t>(item.previous);
            // inPicture_ is still indexed by the previous frame's items here, hence the lookup
            // through `before`. The swap below turns it to this frame's order, which OverIsOnTop
            // expects.
            if (item.unchanged && item.previous >= 0 && before < inPicture_.size() &&
                inPicture_[before] != 0) {
                nextInPicture_[i] = 1;
                ++kept;
            } else if (itemRects_[i].Overlaps(under_.Rect())) {
                over_.push_back(i);
            }
        }
        inPicture_.swap(nextInPicture_);
        // If the picture was made of 5 items and one has gone or changed, only 4 are kept and the
        // picture is stale.
        if (kept == pictureItems_ && over_.size() <= kMaxOverItems && OverIsOnTop(items, view)) {
            return true;
        }
        // Does not return: a new picture may still be taken in this same frame.
        under_.Forget();
        over_.clear();
    }
    if (!repeated || changedBefore_.size() > kMaxOverItems) {
        return false;
    }
    // The same items changed twice running: take the picture around them, with room for them to
    // grow (a pulse) before a rectangle leaves it.
    PixelRect around;
    for (const PixelRect& area : areas_) {
        around = around.Union(area);
    }
    // Changes 100 pixels wide get 25 more on each side; 20 pixels wide would give 5, so the
    // minimum of 8 applies. The result is then cut to the view.
    const int growX = std::max(8, (around.x1 - around.x0) / 4);
    const int growY = std::max(8, (around.y1 - around.y0) / 4);
    around = PixelRect{std::max(0, around.x0 - growX), std::max(0, around.y0 - growY),
                       std::min(view.width, around.x1 + growX),
                       std::min(view.height, around.y1 + growY)};
    if (around.Empty()) {
        return false;
    }
    inPicture_.assign(items.size(), 0);
    pictureItems_ = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!itemRects_[i].Overlaps(around)) {
            continue;
        }
        // The search needs sorted indices, which the filling loop gives by running upward. After
        // the swap, changedBefore_ holds this frame's changes.
        const bool changed = std::binary_search(changedBefore_.begin(), changedBefore_.end(), i);
        if (changed) {
            over_.push_back(i);
        } else {
            inPicture_[i] = 1;
            ++pictureItems_;
        }
    }
    if (!OverIsOnTop(items, view)) {
        return false;
    }
    // Draws only the unchanged items, so that Take copies them without the changing ones on top.
    DrawArea(around, items, view, &inPicture_);
    under_.Take(around, view.width, view.height, framebufferAlpha_, 1.0f - depthMargin_);
    // Take works behind the cache, so the cache is told which texture is bound now and made to
    // forget the mesh.
    state_.texture = under_.Texture();
    state_.mesh = nullptr;
    SetDepthWrite(true);
    // The scissor is still set to `around`, so only its depth is cleared. The changed items then
    // compete with each other alone; OverIsOnTop has shown that they cover the rest.
    glClear(GL_DEPTH_BUFFER_BIT);
    cutItems_.clear();
    for (const std::size_t o : over_) {
        cutItems_.push_back(items[o]);
    }
    DrawItems(cutItems_, view);
    stats_.tookPicture = true;
    return true;
}

// Redraws one area lying inside the picture: the saved picture once, plus the over_ items that
// reach the area.
void GlRenderer::DrawOverPicture(const PixelRect& area, const std::vector<DrawItem>& items,
                                 const FrameView& view) {
    glScissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    SetDepthWrite(true);
    // Colour needs no clear: each pixel of the area gets either a leading item or the copy.
    glClear(GL_DEPTH_BUFFER_BIT);
    // The items that replace what they cover and lead the list are drawn before the copy, which
    // then fills, by the depth test, only the pixels none of them wrote: where one did, it
    // would have replaced the picture anyway. The copy lies just in front of the cleared depth
    // and behind all of them, and writes colour only: the items after it meet the depth they
    // would meet over the picture's farther one.
    const float copyDepth = 1.0f - depthMargin_;
    cutItems_.clear();
    bool leading = true;
    std::size_t first = 0;
    for (const std::size_t o : over_) {
        if (!itemRects_[o].Overlaps(area)) {
            continue;
        }
        if (leading) {
            const LayeredItem layered = Layer(items, o, view);
            // The item must be nearer than the copy by more than the margin, or the copy could win
            // the depth test and paint over it. Once one item fails, the later ones count as not
            // leading, which keeps the order: opaque, opaque, label gives `first` = 2, and the
            // label is drawn after the copy.
            leading = layered.replaces && layered.depth.known &&
                      layered.depth.farthest + depthMargin_ < copyDepth;
            first += leading ? 1 : 0;
        }
        cutItems_.push_back(items[o]);
    }
    if (first > 0) {
        afterCopy_.assign(cutItems_.begin() + static_cast<std::ptrdiff_t>(first), cutItems_.end());
        cutItems_.resize(first);
        DrawItems(cutItems_, view);
    } else {
        afterCopy_.swap(cutItems_);
    }
    UseProgram(pictureProgram_, view);
    SetBlend(BlendFactor::One, BlendFactor::Zero);
    SetDepthWrite(false);
    BindTexture(under_.Texture());
    BindMesh(under_.Quad());
    under_.Quad().Draw();
    ++stats_.drawCalls;
    DrawItems(afterCopy_, view);
}

// Draws the frame and returns true, or returns false without a GL call when the picture on the
// screen already shows this list. The steps depend on one another: state first, then areas, then
// drawing.
bool GlRenderer::Render(const DrawList& list, const FrameView& view) {
    ++frame_;
    stats_ = FrameStats{};
    const std::vector<DrawItem>& items = list.Items();
    if (holdsPicture_ && ShowsPreviousPicture(list, view)) {
        return false;
    }
    stats_.drew = true;
    // Another user of the context (a screenshot, an overlay, a debugger) may have changed any
    // state between frames: every frame starts from a known one.
    ResetState();
    glViewport(0, 0, view.width, view.height);
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    // Drawing only parts needs the old pixels still in place, an unchanged view, and rectangles
    // that match the previous list item for item. If one of these is missing, the whole view is
    // redrawn.
    FindAreasToDraw(list, view,
                    pictureKept_ && holdsPicture_ && view.unchanged &&
                        itemRects_.size() == list.PreviousItems().size());
    // No areas at all also counts as cut, and then the loop below draws nothing.
    const bool cut = areas_.size() != 1 || areas_[0] != PixelRect::Whole(view.width, view.height);
    if (!cut) {
        // This path does not carry the picture's item flags or the list of changes forward, so
        // both start afresh.
        under_.Forget();
        changedBefore_.clear();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawItems(items, view);
        stats_.redrawnPixels = areas_[0].Area();
    } else {
        // Each area is drawn as a frame of its own, with the items that can reach it in their
        // order (leaving out the others changes no pixel of it, even inside a batch); or, inside
        // the picture under the changing items, from it.
        glEnable(GL_SCISSOR_TEST);
        // Called once, before the loop, since it may draw a picture that covers all the areas.
        const bool fromPicture = UseUnderPicture(list, view);
        if (stats_.tookPicture) {
            stats_.redrawnPixels += under_.Rect().Area();
        }
        for (const PixelRect& area : areas_) {
            // An area that only partly lies in the picture is drawn from scratch.
            if (fromPicture && under_.Rect().Contains(area)) {
                if (!stats_.tookPicture) {  // taking it drew the area already
                    DrawOverPicture(area, items, view);
                    stats_.redrawnPixels += area.Area();
                    ++stats_.pictureAreas;
                }
                continue;
            }
            DrawArea(area, items, view, nullptr);
            stats_.redrawnPixels += area.Area();
        }
        glDisable(GL_SCISSOR_TEST);
    }
    stats_.areas = static_cast<int>(areas_.size());
    if (frame_ % kEvictAfterFrames == 0) {
        Evict();
    }
    holdsPicture_ = true;
    return true;
}

// Drops meshes, textures and label geometry not used for kEvictAfterFrames frames. Items that
// stayed on the screen without being redrawn can lose theirs too; the next lookup uploads them
// again.
void GlRenderer::Evict() {
    const std::int64_t oldest = frame_ - kEvictAfterFrames;
    std::erase_if(meshes_, [oldest](const auto& e) { return e.second.lastUsed < oldest; });
    std::erase_if(textures_, [oldest](const auto& e) { return e.second.lastUsed < oldest; });
    std::erase_if(texts_, [oldest](const auto& e) { return e.second.lastUsed < oldest; });
    // A freed texture or mesh may have been the bound one; its ids can be reused by the next
    // upload.
    BindTexture(0);
    state_.mesh = nullptr;
}

// Reads the current framebuffer as RGBA bytes, top row first. GL delivers the bottom row first, so
// the rows are turned over: with a height of 3, the first row returned is GL's row 2.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) {
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    // Rows are packed without padding, so rowBytes is the exact distance between them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes,
                    rowBytes);
    }
    return topDown;
}

}  // namespace tessfall::engine
