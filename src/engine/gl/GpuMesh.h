#pragma once

#include "engine/gl/GlApi.h"
#include "platform/Mesh.h"

namespace tessfall::engine {

// Whether each attribute slot of GlProgram reads from a buffer (1) or from its constant (0), as
// last set; −1 where unknown (after another user of the context). Lets Bind skip the enable,
// disable and constant calls that would not change anything.
struct AttributeState {
    signed char fromBuffer[4] = {-1, -1, -1, -1};
};

// A Mesh uploaded into GL buffers: one per attribute array (positions, and normals and texture
// coordinates when the mesh has them) plus the index buffer. Owns the GL objects; movable, not
// copyable; needs the context current for upload, drawing and destruction.
class GpuMesh {
  public:
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    GpuMesh(GpuMesh&& other) noexcept;
    GpuMesh& operator=(GpuMesh&& other) noexcept;
    ~GpuMesh();

    // Replaces the buffers' contents; GL_DYNAMIC_DRAW for meshes rebuilt often (text). Leaves
    // the mesh's buffers bound to GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER.
    void Upload(const Mesh& mesh, GLenum usage = GL_STATIC_DRAW);

    // Uploads `copies` copies of the mesh one after the other, each vertex tagged with its
    // copy's number in GlProgram::kInstanceSlot, for the batched programs; missing normals and
    // coordinates are stored as the constants Bind would feed. Needs vertices × copies ≤ 65 536.
    void UploadBatched(const Mesh& mesh, int copies);

    // Binds the buffers to the attribute slots of GlProgram; a missing array is fed a constant
    // ((0, 0, −1) normals, (0, 0) coordinates). `attributes` is what the slots were set to
    // before and is updated.
    void Bind(AttributeState& attributes) const;
    // Draws the index list as triangles; Bind first.
    void Draw() const { Draw(indexCount_); }
    // Draws the first `indices` indices (a batched mesh: items × the mesh's index count).
    void Draw(GLsizei indices) const;

    GLsizei IndexCount() const { return indexCount_; }

  private:
    void Release();

    GLuint positions_ = 0;
    GLuint normals_ = 0;
    GLuint uvs_ = 0;
    GLuint indices_ = 0;
    GLuint instances_ = 0;  // batched meshes only
    bool hasNormals_ = false;
    bool hasUvs_ = false;
    GLsizei indexCount_ = 0;
};

}  // namespace tessfall::engine
