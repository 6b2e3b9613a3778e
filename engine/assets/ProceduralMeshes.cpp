/*
 * Builds simple shapes as indexed triangle meshes with normals and texture coordinates. Each shape
 * function works out its vertices, hands triangles to a local Builder together with a rough
 * outward direction, and returns the mesh from Done. Vertices are repeated wherever normals or uvs
 * must differ at one position, as at hard edges and texture seams. The shapes are centred on the
 * origin except the rounded slab, whose top lies at y = 0 with its body below. Round shapes raise
 * too small segment counts to a workable minimum.
 */
#include "engine/assets/ProceduralMeshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Collects vertices and triangles. Each triangle is given with the direction it must face,
// and its winding is fixed from that, so no shape below has to get the order right by hand.
class Builder {
public:
    explicit Builder(std::string name) : mesh_(std::make_shared<Mesh>(std::move(name))) {}

    // Positions, normals and uvs are parallel arrays, so all three must grow together; the
    // returned index is valid in each.
    uint32_t Vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        mesh_->positions.push_back(position);
        mesh_->normals.push_back(normal);
        mesh_->uvs.push_back(uv);
        return static_cast<uint32_t>(mesh_->positions.size() - 1);
    }

    /// Drops slivers (the poles of a sphere, zero-radius corners): they draw nothing.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, glm::vec3 facing) {
        const std::vector<glm::vec3>& p = mesh_->positions;
        // The cross product's length is twice the triangle's area, so the test below drops areas
        // under about 5e-8. The limit is absolute and does not scale with the shape.
        const glm::vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(n, n) < 1e-14f) {
            return;
        }
        // Only the sign of the dot product counts, so `facing` need not be normalised or exact,
        // merely on the right side. Swapping two corners reverses the winding, which leaves
        // triangles counter-clockwise when seen from the side they face.
        if (glm::dot(n, facing) < 0.0f) {
            std::swap(b, c);
        }
        mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    }

    /// Quad a-b-c-d given in order round its edge.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, glm::vec3 facing) {
        // The halves are checked separately, so a quad with one collapsed edge still yields its
        // one real triangle.
        Triangle(a, b, c, facing);
        Triangle(a, c, d, facing);
    }

    glm::vec3 Position(uint32_t i) const { return mesh_->positions[i]; }

    // Hands over the Builder's own pointer, so nothing may be added afterwards.
    MeshRef Done() {
        mesh_->MarkChanged();
        return std::move(mesh_);
    }

private:
    MeshRef mesh_;
};

// A flat disc of vertices `ring` (already added) around `centre`, facing `normal`.
void Cap(Builder& b, const std::vector<glm::vec3>& ring, glm::vec3 centre, glm::vec3 normal,
         float radius) {
    // Maps the disc's x and z extent to 0..1, so it suits caps lying flat in the xz plane: the
    // centre gets 0.5 and a point one radius along +x gets u = 1.
    const auto uvOf = [&](glm::vec3 p) {
        return glm::vec2(0.5f + (p.x - centre.x) / (2 * radius),
                         0.5f + (p.z - centre.z) / (2 * radius));
    };
    // The rim is added again with the cap's own normal instead of reusing the side's vertices,
    // which keeps the edge between side and cap sharp.
    const uint32_t mid = b.Vertex(centre, normal, glm::vec2(0.5f));
    uint32_t first = b.Vertex(ring[0], normal, uvOf(ring[0]));
    uint32_t prev = first;
    for (std::size_t i = 1; i < ring.size(); ++i) {
        const uint32_t cur = b.Vertex(ring[i], normal, uvOf(ring[i]));
        b.Triangle(mid, prev, cur, normal);
        prev = cur;
    }
    // Closes the fan, so `ring` must not repeat its first point at the end.
    b.Triangle(mid, prev, first, normal);
}

// Unit direction in the xz plane: angle 0 is +x and a quarter turn is +z.
glm::vec3 Around(float angle) {
    return glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
}

}  // namespace

MeshRef ProceduralMeshes::Box(glm::vec3 size) {
    Builder b("box");
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            // t1 and t2 reach from the face's centre to its edges along the other two axes. For
            // size (2, 4, 6) and axis 0 they are (0, 2, 0) and (0, 0, 3), with the centre at (1,
            // 0, 0) or (-1, 0, 0). Each face has four vertices of its own, 24 in all, so its
            // normal stays flat.
            glm::vec3 t1(0.0f), t2(0.0f);
            t1[(axis + 1) % 3] = h[(axis + 1) % 3];
            t2[(axis + 2) % 3] = h[(axis + 2) % 3];
            const glm::vec3 c = n * h[axis];
            const uint32_t v0 = b.Vertex(c - t1 - t2, n, {0, 0});
            const uint32_t v1 = b.Vertex(c + t1 - t2, n, {1, 0});
            const uint32_t v2 = b.Vertex(c + t1 + t2, n, {1, 1});
            const uint32_t v3 = b.Vertex(c - t1 + t2, n, {0, 1});
            b.Quad(v0, v1, v2, v3, n);
        }
    }
    return b.Done();
}

MeshRef ProceduralMeshes::Cube(float size) {
    return Box(glm::vec3(size));
}

MeshRef ProceduralMeshes::PlaneUp(glm::vec2 size) {
    Builder b("plane");
    const glm::vec3 n(0, 1, 0);
    const float x = size.x * 0.5f, z = size.y * 0.5f;
    // C++ leaves open in which order these arguments are evaluated, so the vertices may be stored
    // in any order; each returned index still belongs to its own corner.
    b.Quad(b.Vertex({-x, 0, -z}, n, {0, 0}), b.Vertex({x, 0, -z}, n, {1, 0}),
           b.Vertex({x, 0, z}, n, {1, 1}), b.Vertex({-x, 0, z}, n, {0, 1}), n);
    return b.Done();
}

MeshRef ProceduralMeshes::QuadFacingBack(glm::vec2 size) {
    Builder b("quad");
    const glm::vec3 n(0, 0, -1);
    const float x = size.x * 0.5f, y = size.y * 0.5f;
    b.Quad(b.Vertex({-x, -y, 0}, n, {0, 0}), b.Vertex({x, -y, 0}, n, {1, 0}),
           b.Vertex({x, y, 0}, n, {1, 1}), b.Vertex({-x, y, 0}, n, {0, 1}), n);
    return b.Done();
}

MeshRef ProceduralMeshes::Sphere(float radius, int segments, int rings) {
    Builder b("sphere");
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // One extra column so the seam gets its own uvs (u = 1 next to u = 0).
    const int columns = segments + 1;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the top pole at i = 0 to the bottom pole at i = rings, so v falls from 1 to 0.
        // With 8 segments and 4 rings that makes 5 rows of 9 vertices.
        const float theta = std::numbers::pi_v<float> * static_cast<float>(i) / rings;
        for (int j = 0; j <= segments; ++j) {
            const float phi = kTau * static_cast<float>(j) / segments;
            const glm::vec3 n = Around(phi) * std::sin(theta) + glm::vec3(0, std::cos(theta), 0);
            b.Vertex(n * radius, n,
                     {static_cast<float>(j) / segments, 1.0f - static_cast<float>(i) / rings});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const auto at = [&](int r, int c) { return static_cast<uint32_t>(r * columns + c); };
            const uint32_t a = at(i, j), c = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
            // The sphere is centred on the origin, so the sum of the corner positions points
            // outwards. In the top row a and e coincide, and only the triangle a-c-d is left of
            // the quad.
            const glm::vec3 out = b.Position(a) + b.Position(c) + b.Position(d) + b.Position(e);
            b.Quad(a, c, d, e, out);
        }
    }
    return b.Done();
}

MeshRef ProceduralMeshes::Cylinder(float radius, float height, int segments) {
    Builder b("cylinder");
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    std::vector<glm::vec3> top, bottom;
    for (int j = 0; j <= segments; ++j) {
        const float u = static_cast<float>(j) / segments;
        const glm::vec3 n = Around(kTau * u);
        b.Vertex(n * radius + glm::vec3(0, h, 0), n, {u, 1});
        b.Vertex(n * radius - glm::vec3(0, h, 0), n, {u, 0});
        // The last column repeats the first with u = 1 for the texture seam; the cap rings leave
        // it out because Cap closes the circle itself.
        if (j < segments) {
            top.push_back(n * radius + glm::vec3(0, h, 0));
            bottom.push_back(n * radius - glm::vec3(0, h, 0));
        }
    }
    for (int j = 0; j < segments; ++j) {
        // Vertices were added in pairs, top at 2j and bottom at 2j + 1, so segment 3 joins 6, 8, 9
        // and 7. This relies on the side being added before the caps.
        const auto t = static_cast<uint32_t>(2 * j);
        const glm::vec3 out = Around(kTau * (j + 0.5f) / segments);
        b.Quad(t, t + 2, t + 3, t + 1, out);
    }
    Cap(b, top, {0, h, 0}, {0, 1, 0}, radius);
    Cap(b, bottom, {0, -h, 0}, {0, -1, 0}, radius);
    return b.Done();
}

MeshRef ProceduralMeshes::Cone(float radius, float height, int segments) {
    Builder b("cone");
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    std::vector<glm::vec3> base;
    // The slanted side's normal leans up by the cone's slope; the tip gets one vertex per
    // segment so each strip keeps its own direction.
    const auto slant = [&](float angle) {
        // Height and radius trade places to make the normal perpendicular to the side: with radius
        // 3 and height 4 it is 0.8 outwards and 0.6 up, while the side runs 3 out and 4 down.
        return glm::normalize(Around(angle) * height + glm::vec3(0, radius, 0));
    };
    for (int j = 0; j < segments; ++j) {
        const float a0 = kTau * static_cast<float>(j) / segments;
        const float a1 = kTau * static_cast<float>(j + 1) / segments;
        const float am = 0.5f * (a0 + a1);
        // Segments share no vertices, but neighbours compute the same normal at their common base
        // angle, so the shading runs on smoothly there.
        const uint32_t p0 = b.Vertex(Around(a0) * radius - glm::vec3(0, h, 0), slant(a0),
                                     {static_cast<float>(j) / segments, 0});
        const uint32_t p1 = b.Vertex(Around(a1) * radius - glm::vec3(0, h, 0), slant(a1),
                                     {static_cast<float>(j + 1) / segments, 0});
        const uint32_t tip =
            b.Vertex({0, h, 0}, slant(am), {(static_cast<float>(j) + 0.5f) / segments, 1});
        b.Triangle(p0, p1, tip, slant(am));
        // Only the starting angle goes in, since the end of this segment is the start of the next.
        base.push_back(Around(a0) * radius - glm::vec3(0, h, 0));
    }
    Cap(b, base, {0, -h, 0}, {0, -1, 0}, radius);
    return b.Done();
}

MeshRef ProceduralMeshes::Torus(float radius, float tubeRadius, int segments, int tubeSegments) {
    Builder b("torus");
    segments = std::max(segments, 3);
    tubeSegments = std::max(tubeSegments, 3);
    // Both directions carry an extra row or column for their seam: i runs round the main ring, j
    // round the tube, and a vertex sits at i * columns + j.
    const int columns = tubeSegments + 1;
    for (int i = 0; i <= segments; ++i) {
        const glm::vec3 dir = Around(kTau * static_cast<float>(i) / segments);
        for (int j = 0; j <= tubeSegments; ++j) {
            const float theta = kTau * static_cast<float>(j) / tubeSegments;
            const glm::vec3 n = dir * std::cos(theta) + glm::vec3(0, std::sin(theta), 0);
            b.Vertex(dir * radius + n * tubeRadius, n,
                     {static_cast<float>(i) / segments, static_cast<float>(j) / tubeSegments});
        }
    }
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < tubeSegments; ++j) {
            const auto at = [&](int r, int c) { return static_cast<uint32_t>(r * columns + c); };
            const uint32_t a = at(i, j), c = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
            // Facing away from the tube's centre line at this quad.
            const glm::vec3 mid =
                Around(kTau * (i + 0.5f) / segments) * radius * std::cos(kTau / segments * 0.5f);
            // The average of two neighbouring ring centres lies on the chord between them, closer
            // to the axis than the circle, hence the cosine in `mid`. With 4 segments it is at
            // about 0.707 of the radius; subtracting it leaves just the offset across the tube,
            // which points outwards on the inner side too.
            const glm::vec3 out =
                (b.Position(a) + b.Position(c) + b.Position(d) + b.Position(e)) * 0.25f - mid;
            b.Quad(a, c, d, e, out);
        }
    }
    return b.Done();
}

MeshRef ProceduralMeshes::RoundedSlab(glm::vec2 footprint, float height, float cornerRadius,
                                      int cornerSegments) {
    Builder b("rounded_slab");
    cornerSegments = std::max(cornerSegments, 1);
    const glm::vec2 half = footprint * 0.5f;
    // The radius can't exceed half the shorter side: a 4 x 2 footprint with radius 3 gets 1, which
    // makes its short ends half circles.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
    // The outline runs round the four corner arcs; neighbouring arcs end and start with the
    // same outward direction, so the straight edges between them come out flat.
    struct Point {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Point> outline;
    // In the order of the quadrants that Around sweeps, so each quarter arc bulges away from its
    // own centre.
    const glm::vec2 centres[4] = {{half.x - r, half.y - r},
                                  {-(half.x - r), half.y - r},
                                  {-(half.x - r), -(half.y - r)},
                                  {half.x - r, -(half.y - r)}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int k = 0; k <= cornerSegments; ++k) {
            const float angle =
                kTau * 0.25f *
                (static_cast<float>(corner) + static_cast<float>(k) / cornerSegments);
            const glm::vec3 n = Around(angle);
            const glm::vec3 centre(centres[corner].x, 0, centres[corner].y);
            // With r = 0 the points of a corner coincide but keep different normals; the side
            // quads between them have no area and are dropped, leaving a sharp corner.
            outline.push_back({centre + n * r, n});
        }
    }
    const float perimeter = [&] {
        float length = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            length += glm::length(outline[(i + 1) % outline.size()].position - outline[i].position);
        }
        // The floor keeps the divisions by `perimeter` below from dividing by zero.
        return std::max(length, 1e-6f);
    }();
    float along = 0;
    std::vector<uint32_t> sideTop, sideBottom;
    // One step past the end repeats the first point with u = 1, so the texture does not run
    // backwards across the last quad.
    for (std::size_t i = 0; i <= outline.size(); ++i) {
        const Point& p = outline[i % outline.size()];
        sideTop.push_back(b.Vertex(p.position, p.normal, {along / perimeter, 1}));
        sideBottom.push_back(
            b.Vertex(p.position - glm::vec3(0, height, 0), p.normal, {along / perimeter, 0}));
        along += glm::length(outline[(i + 1) % outline.size()].position - p.position);
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // On a straight edge both normals are equal, and on an arc their sum points between them,
        // so it faces outwards in either case.
        const glm::vec3 out = outline[i].normal + outline[(i + 1) % outline.size()].normal;
        b.Quad(sideTop[i], sideTop[i + 1], sideBottom[i + 1], sideBottom[i], out);
    }
    for (float y : {0.0f, -height}) {
        const glm::vec3 n(0, y == 0.0f ? 1.0f : -1.0f, 0);
        const uint32_t mid = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::vector<uint32_t> ring;
        for (const Point& p : outline) {
            const glm::vec3 q = p.position + glm::vec3(0, y, 0);
            // Cap is not used here because it scales both axes by one radius; dividing by each
            // side of the footprint fits the texture to the whole rectangle.
            ring.push_back(b.Vertex(q, n, {0.5f + q.x / footprint.x, 0.5f + q.z / footprint.y}));
        }
        for (std::size_t i = 0; i < ring.size(); ++i) {
            // A fan from the centre is enough because the outline is convex; the modulo joins the
            // last point to the first.
            b.Triangle(mid, ring[i], ring[(i + 1) % ring.size()], n);
        }
    }
    return b.Done();
}

MeshRef ProceduralMeshes::BackdropQuad() {
    Builder b("backdrop");
    const glm::vec3 n(0, 0, -1);
    // The same geometry and uvs as QuadFacingBack with size 2 x 2, under its own mesh name.
    b.Quad(b.Vertex({-1, -1, 0}, n, {0, 0}), b.Vertex({1, -1, 0}, n, {1, 0}),
           b.Vertex({1, 1, 0}, n, {1, 1}), b.Vertex({-1, 1, 0}, n, {0, 1}), n);
    return b.Done();
}

}  // namespace engine
