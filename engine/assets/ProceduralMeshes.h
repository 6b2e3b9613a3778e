#pragma once
// Simple shapes built in code, with normals and texture coordinates, for pieces that need no
// hand-made art (effects, debug shapes, the backdrop, stand-ins). Every shape is centred on
// the origin unless its line says otherwise; front faces are clockwise seen from outside.
// They carry no vertex colours (white): the material colours them.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine {

class ProceduralMeshes {
public:
    /// Axis-aligned box of `size`, 24 vertices so each face has its own normal and 0..1 uvs.
    static MeshRef Box(glm::vec3 size);
    /// Cube with edges of `size`.
    static MeshRef Cube(float size = 1.0f);
    /// Flat rectangle in the x-z plane facing +y (ground, shadows): x by z = size.
    static MeshRef PlaneUp(glm::vec2 size = glm::vec2(1.0f));
    /// Flat rectangle in the x-y plane facing -z, towards a camera looking along +z.
    static MeshRef QuadFacingBack(glm::vec2 size = glm::vec2(1.0f));
    /// UV sphere; `segments` around (>= 3), `rings` from pole to pole (>= 2).
    static MeshRef Sphere(float radius = 0.5f, int segments = 24, int rings = 12);
    /// Capped cylinder along y, from -height/2 to +height/2.
    static MeshRef Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
    /// Cone along y: base disc at -height/2, tip at +height/2.
    static MeshRef Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    /// Ring lying in the x-z plane (around the y axis): tube of `tubeRadius` around a circle
    /// of `radius`.
    static MeshRef Torus(float radius = 0.4f, float tubeRadius = 0.1f, int segments = 32,
                         int tubeSegments = 12);
    /// Slab with rounded vertical edges, x by z = footprint, top face at y = 0, bottom at
    /// y = -height, so whatever stands on it stands on the origin.
    static MeshRef RoundedSlab(glm::vec2 footprint = glm::vec2(2.0f), float height = 0.3f,
                               float cornerRadius = 0.25f, int cornerSegments = 4);
    /// Two triangles covering clip space (-1..1, z = 0), uvs 0..1 with v up, clockwise on
    /// screen: a backdrop drawn first with no view or projection.
    static MeshRef BackdropQuad();
};

}  // namespace engine
