#pragma once
// Triangle mesh data on the CPU side: positions, normals, vertex colours, texture coordinates
// and indices. The renderer uploads it on first use and again whenever Version() changes;
// game code only ever touches this data, never GL.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class Mesh {
public:
    explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position; empty = flat shading from faces
    std::vector<glm::vec4> colors;   // one per position; empty = white
    std::vector<glm::vec2> uvs;      // one per position; empty = (0, 0)
    std::vector<uint32_t> indices;   // triangles, clockwise seen from the front (left-handed)

    /// Call after editing the arrays: recomputes bounds and tells the renderer to re-upload.
    void MarkChanged();
    /// Fills `normals` from the triangles (area weighted).
    void RecalculateNormals();
    const Bounds& LocalBounds() const { return bounds_; }
    uint64_t Version() const { return version_; }

    /// Opaque GPU-side state owned by the renderer (nullptr headless).
    std::shared_ptr<void> gpu;

private:
    std::string name_;
    Bounds bounds_;
    uint64_t version_ = 1;
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace engine
