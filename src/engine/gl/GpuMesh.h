#pragma once

#include "engine/gl/GlApi.h"
#include "platform/Mesh.h"

namespace tessfall::engine {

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

    // Replaces the buffers' contents; GL_DYNAMIC_DRAW for meshes rebuilt often (text).
    void Upload(const Mesh& mesh, GLenum usage = GL_STATIC_DRAW);

    // Binds the buffers to the attribute slots of GlProgram; a missing array is fed a constant
    // ((0, 0, −1) normals, (0, 0) coordinates).
    void Bind() const;
    // Draws the index list as triangles; Bind first.
    void Draw() const;

    GLsizei IndexCount() const { return indexCount_; }

  private:
    void Release();

    GLuint positions_ = 0;
    GLuint normals_ = 0;
    GLuint uvs_ = 0;
    GLuint indices_ = 0;
    bool hasNormals_ = false;
    bool hasUvs_ = false;
    GLsizei indexCount_ = 0;
};

}  // namespace tessfall::engine
