/*
 * Keeps a mesh in GL buffers and draws it as indexed triangles. UploadBatched builds the repeated
 * geometry on the CPU, sends it through Upload and adds a buffer of copy numbers; Bind then
 * connects the buffers to the attribute slots for Draw. The four mesh buffers are generated and
 * deleted together, so positions_ alone tells whether they exist, while instances_ is tracked
 * separately.
 */
#include "engine/gl/GpuMesh.h"

#include "engine/gl/GlProgram.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tessfall::engine {
namespace {

// Replaces the buffer's whole storage, so the size may change between uploads, and leaves the
// buffer bound to target.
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
      instances_(std::exchange(other.instances_, 0)),
      hasNormals_(other.hasNormals_),
      hasUvs_(other.hasUvs_),
      indexCount_(std::exchange(other.indexCount_, 0)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    if (this != &other) {
        // The old buffers must go before their names are overwritten, or nothing could delete them
        // any more.
        Release();
        positions_ = std::exchange(other.positions_, 0);
        normals_ = std::exchange(other.normals_, 0);
        uvs_ = std::exchange(other.uvs_, 0);
        indices_ = std::exchange(other.indices_, 0);
        instances_ = std::exchange(other.instances_, 0);
        hasNormals_ = other.hasNormals_;
        hasUvs_ = other.hasUvs_;
        indexCount_ = std::exchange(other.indexCount_, 0);
    }
    return *this;
}

GpuMesh::~GpuMesh() {
    Release();
}

// Zeroing the names makes a second call do nothing and lets a later Upload generate new buffers.
void GpuMesh::Release() {
    const GLuint buffers[] = {positions_, normals_, uvs_, indices_};
    if (positions_ != 0) {
        glDeleteBuffers(4, buffers);
    }
    if (instances_ != 0) {
        glDeleteBuffers(1, &instances_);
    }
    positions_ = normals_ = uvs_ = indices_ = instances_ = 0;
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
    // The vectors are handed to GL as raw floats and Bind uses stride 0, so padding in either type
    // would shift each vertex after the first.
    static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Vec2) == 2 * sizeof(float));
    Fill(positions_, GL_ARRAY_BUFFER, mesh.positions, usage);
    // Set anew on each upload: a mesh without normals leaves the old normal buffer in place, and
    // this flag keeps Bind from reading it.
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

void GpuMesh::UploadBatched(const Mesh& mesh, int copies) {
    const std::size_t vertices = mesh.positions.size();
    const auto n = static_cast<std::size_t>(copies);
    Mesh batched;
    batched.positions.reserve(vertices * n);
    batched.normals.reserve(vertices * n);
    batched.uvs.reserve(vertices * n);
    batched.indices.reserve(mesh.indices.size() * n);
    std::vector<float> instance;
    instance.reserve(vertices * n);
    for (std::size_t copy = 0; copy < n; ++copy) {
        for (std::size_t v = 0; v < vertices; ++v) {
            batched.positions.push_back(mesh.positions[v]);
            batched.normals.push_back(mesh.normals.empty() ? Vec3(0.0f, 0.0f, -1.0f)
                                                           : mesh.normals[v]);
            batched.uvs.push_back(mesh.uvs.empty() ? Vec2(0.0f, 0.0f) : mesh.uvs[v]);
            instance.push_back(static_cast<float>(copy));
        }
        for (const std::uint16_t index : mesh.indices) {
            // Shifts the index to its own copy's vertices: index 3 of a 4-vertex mesh becomes 11
            // in copy 2. The cast to 16 bits is what limits the total vertex count.
            batched.indices.push_back(static_cast<std::uint16_t>(index + copy * vertices));
        }
    }
    Upload(batched);
    if (instances_ == 0) {
        glGenBuffers(1, &instances_);
    }
    Fill(instances_, GL_ARRAY_BUFFER, instance, GL_STATIC_DRAW);
    // Upload has just counted the indices of all copies; this puts back the count for one. For a
    // quad it is 6, so three items are drawn with Draw(18), and Draw() without a count draws a
    // single copy.
    indexCount_ = static_cast<GLsizei>(mesh.indices.size());
}

void GpuMesh::Bind(AttributeState& attributes) const {
    // A slot's pointer is taken from the buffer bound at glVertexAttribPointer time, so each
    // buffer is bound just before its pointer is set.
    const auto fromBuffer = [&attributes](GLuint slot, GLuint buffer, GLint size) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // An unknown state of -1 also differs from 1, so the array is then enabled for certain.
        // The pointer below is set regardless, since the slot may still refer to another mesh's
        // buffer.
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
        // The constant belongs to the context and outlasts this mesh, so it is set only when the
        // slot leaves its array or its state is unknown. Code that changes these slots elsewhere
        // must update AttributeState or reset it to -1.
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
    if (instances_ != 0) {
        fromBuffer(GlProgram::kInstanceSlot, instances_, 1);
    } else if (attributes.fromBuffer[GlProgram::kInstanceSlot] != 0) {
        // Unused by the unbatched programs, but an enabled array must stay within its buffer.
        glDisableVertexAttribArray(GlProgram::kInstanceSlot);
        attributes.fromBuffer[GlProgram::kInstanceSlot] = 0;
    }
    // This binding is not tracked in AttributeState, so it is made every time; Draw reads its
    // indices from it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
}

// The null pointer is byte offset 0 in the bound index buffer. A count of 0 or less issues no GL
// call.
void GpuMesh::Draw(GLsizei indices) const {
    if (indices > 0) {
        glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr);
    }
}

}  // namespace tessfall::engine
