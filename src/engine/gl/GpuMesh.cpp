#include "engine/gl/GpuMesh.h"

#include "engine/gl/GlProgram.h"

#include <utility>

namespace tessfall::engine {
namespace {

template <class T>
void Fill(GLuint buffer, GLenum target, const std::vector<T>& data, GLenum usage) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), usage);
}

}  // namespace

GpuMesh::GpuMesh(GpuMesh&& other) noexcept
    : positions_(std::exchange(other.positions_, 0)),
      normals_(std::exchange(other.normals_, 0)),
      uvs_(std::exchange(other.uvs_, 0)),
      indices_(std::exchange(other.indices_, 0)),
      hasNormals_(other.hasNormals_),
      hasUvs_(other.hasUvs_),
      indexCount_(std::exchange(other.indexCount_, 0)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    if (this != &other) {
        Release();
        positions_ = std::exchange(other.positions_, 0);
        normals_ = std::exchange(other.normals_, 0);
        uvs_ = std::exchange(other.uvs_, 0);
        indices_ = std::exchange(other.indices_, 0);
        hasNormals_ = other.hasNormals_;
        hasUvs_ = other.hasUvs_;
        indexCount_ = std::exchange(other.indexCount_, 0);
    }
    return *this;
}

GpuMesh::~GpuMesh() {
    Release();
}

void GpuMesh::Release() {
    const GLuint buffers[] = {positions_, normals_, uvs_, indices_};
    if (positions_ != 0) {
        glDeleteBuffers(4, buffers);
    }
    positions_ = normals_ = uvs_ = indices_ = 0;
    indexCount_ = 0;
}

void GpuMesh::Upload(const Mesh& mesh, GLenum usage) {
    if (positions_ == 0) {
        GLuint buffers[4];
        glGenBuffers(4, buffers);
        positions_ = buffers[0];
        normals_ = buffers[1];
        uvs_ = buffers[2];
        indices_ = buffers[3];
    }
    static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Vec2) == 2 * sizeof(float));
    Fill(positions_, GL_ARRAY_BUFFER, mesh.positions, usage);
    hasNormals_ = !mesh.normals.empty();
    hasUvs_ = !mesh.uvs.empty();
    if (hasNormals_) {
        Fill(normals_, GL_ARRAY_BUFFER, mesh.normals, usage);
    }
    if (hasUvs_) {
        Fill(uvs_, GL_ARRAY_BUFFER, mesh.uvs, usage);
    }
    Fill(indices_, GL_ELEMENT_ARRAY_BUFFER, mesh.indices, usage);
    indexCount_ = static_cast<GLsizei>(mesh.indices.size());
}

void GpuMesh::Bind(AttributeState& attributes) const {
    // A slot's pointer is taken from the buffer bound at glVertexAttribPointer time, so each
    // buffer is bound just before its pointer is set.
    const auto fromBuffer = [&attributes](GLuint slot, GLuint buffer, GLint size) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        if (attributes.fromBuffer[slot] != 1) {
            glEnableVertexAttribArray(slot);
            attributes.fromBuffer[slot] = 1;
        }
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    fromBuffer(GlProgram::kPositionSlot, positions_, 3);
    if (hasNormals_) {
        fromBuffer(GlProgram::kNormalSlot, normals_, 3);
    } else if (attributes.fromBuffer[GlProgram::kNormalSlot] != 0) {
        glDisableVertexAttribArray(GlProgram::kNormalSlot);
        glVertexAttrib3f(GlProgram::kNormalSlot, 0.0f, 0.0f, -1.0f);
        attributes.fromBuffer[GlProgram::kNormalSlot] = 0;
    }
    if (hasUvs_) {
        fromBuffer(GlProgram::kUvSlot, uvs_, 2);
    } else if (attributes.fromBuffer[GlProgram::kUvSlot] != 0) {
        glDisableVertexAttribArray(GlProgram::kUvSlot);
        glVertexAttrib2f(GlProgram::kUvSlot, 0.0f, 0.0f);
        attributes.fromBuffer[GlProgram::kUvSlot] = 0;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
}

void GpuMesh::Draw() const {
    if (indexCount_ > 0) {
        glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
    }
}

}  // namespace tessfall::engine
