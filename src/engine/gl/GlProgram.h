#pragma once

#include "engine/gl/GlApi.h"

#include <string>
#include <string_view>

namespace tessfall::engine {

// A linked shader program with the attribute and uniform locations the renderer uses. Owns its
// GL object; movable, not copyable; needs a current context for construction and destruction.
class GlProgram {
  public:
    // Attribute slots, bound before linking so every program shares them.
    static constexpr GLuint kPositionSlot = 0;
    static constexpr GLuint kNormalSlot = 1;
    static constexpr GLuint kUvSlot = 2;
    // Batched programs only: which item of the batch a vertex belongs to (0, 1, 2, ...).
    static constexpr GLuint kInstanceSlot = 3;
    static constexpr GLuint kSlotCount = 4;

    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    ~GlProgram();

    // Compiles and links; on failure returns an invalid program and puts the driver's message
    // into `error`.
    static GlProgram Build(std::string_view vertexSource, std::string_view fragmentSource,
                           std::string& error);

    bool IsValid() const { return id_ != 0; }
    GLuint Id() const { return id_; }

    // −1 when the program has no such active uniform (GL ignores uploads to −1).
    GLint UniformLocation(const char* name) const;

  private:
    GLuint id_ = 0;
};

// GLSL ES 1.00 sources of the renderer's two shaders, without their `#version` line. Both take a
// model-view-projection matrix, a colour, a premultiply switch (0 or 1: colour times alpha, for
// blending with One / OneMinusSrcAlpha); the lit one adds one directional light: ambient +
// (1 − ambient) × max(n · toLight, 0) × light colour, with normals carried by a normal matrix.
// Each is built in variants by defines, so a fragment does only the work its material asks for:
// - `#define TEXTURED`: the colour times a texture (coordinates × u_texScale + u_texOffset);
//   without it the colour alone, which is what a white texel would give.
// - `#define ALPHA_TEST`: fragments with alpha below u_alphaCutoff are dropped. Without it the
//   shader has no `discard`, so the depth test can drop a hidden fragment before it is shaded.
// - `#define BATCH_SIZE n`: up to n items of one mesh in one call: the mesh is repeated n times
//   with a_instance = 0 … n − 1, and item k's matrices and colour come from
//   u_instances[k × stride …]: the model-view-projection matrix's four columns, then (lit only)
//   the normal matrix's three columns in xyz, then the colour.
namespace shaders {
constexpr int kLitBatchStride = 8;    // vec4 per item
constexpr int kUnlitBatchStride = 5;  // vec4 per item
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;
// A texture drawn as it is onto a quad given in clip space (UnderPicture.h).
extern const char* const kPictureVertex;
extern const char* const kPictureFragment;
}  // namespace shaders

}  // namespace tessfall::engine
