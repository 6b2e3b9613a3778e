#pragma once
// A voxel model read from the game's `.vox.txt` text format, and the mesher that turns it into
// a triangle mesh. All of the game's art is drawn this way, by hand, in a text editor.
//
// The format, one statement per line; '#' starts a comment anywhere on a line:
//
//   name fox                 # optional; the mesh's name (default: the file's stem)
//   size 12 16 10            # required: W (x), H (y), D (z) in voxels, each 1..256
//   scale 0.0625             # world units per voxel (default 0.0625 = 16 voxels per unit)
//   pivot 6 0 5              # model origin in voxel units (default: bottom centre W/2 0 D/2)
//   anchor seat 6 12 5       # a named point in voxel units (muzzle, seat, blade ...)
//   p o ff8c1a               # palette: one character, a colour as 6 hex digits ...
//   p w 255 255 255 200      # ... or as three numbers 0..255, then an optional alpha 0..255
//   p f ffcc00 emissive      # `emissive`: lit by itself (no shading, no darkened corners)
//   layer 0                  # layers from the bottom up: y = 0, 1, ... H-1, in order
//   ..oooo..                 # D rows of W characters, '.' = empty; the first row is the
//   ...                      # front (z = D-1), the last the back (z = 0); x grows to the right
//
// Header and palette lines come before the first layer. Errors name the file and the line.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace engine {

struct VoxelColor {
    glm::vec4 rgba{1.0f};  // components 0..1
    bool emissive = false;
};

class VoxelModel {
public:
    static constexpr int kMaxSize = 256;

    /// An empty model of `size` voxels (each 1..kMaxSize); fill it with AddColor and Set.
    VoxelModel(std::string name, glm::ivec3 size, float scale, glm::vec3 pivot);

    /// Parses `.vox.txt` text. On failure returns nullopt and sets `error` to
    /// "<source>:<line>: <reason>" (or "<source>: <reason>" for whole-file faults).
    static std::optional<VoxelModel> Parse(std::string_view text, const std::string& source,
                                           std::string& error);
    /// Reads and parses a file; an unreadable file fails with "<path>: cannot read the file".
    static std::optional<VoxelModel> Load(const std::string& path, std::string& error);

    /// Adds a palette colour and returns its index for Set(); -1 once 255 colours are used.
    int AddColor(const VoxelColor& color);
    /// Fills voxel (x, y, z) with palette colour `colorIndex`, or empties it with -1.
    void Set(int x, int y, int z, int colorIndex);
    /// Palette index at (x, y, z); -1 when empty or outside the model.
    int At(int x, int y, int z) const;
    /// Names a point of the model, in voxel units like the pivot.
    void SetAnchor(const std::string& anchorName, glm::vec3 voxelPosition);

    /// The header values: name, size in voxels, world units per voxel, pivot in voxel units.
    const std::string& Name() const { return name_; }
    glm::ivec3 Size() const { return size_; }
    float Scale() const { return scale_; }
    glm::vec3 Pivot() const { return pivot_; }
    /// The colours, in the order they were declared.
    const std::vector<VoxelColor>& Palette() const { return palette_; }
    /// How many voxels are filled.
    int FilledCount() const;
    /// True when every filled voxel glows (the bullet): draw it unlit.
    bool AllEmissive() const;
    /// Anchors converted to mesh coordinates (pivot removed, scaled).
    std::map<std::string, glm::vec3> Anchors() const;
    /// Layer y printed back in file order (front row first), palette entries as '0'..'9',
    /// 'a'..: for eyeballing a model in a terminal.
    std::string LayerText(int y) const;

    /// Greedy mesh of the visible faces: flat normals, palette colours with soft corner
    /// darkening, clockwise front faces, centred on the pivot and scaled.
    MeshRef BuildMesh() const;

private:
    int Index(int x, int y, int z) const { return x + size_.x * (z + size_.z * y); }

    std::string name_;
    glm::ivec3 size_;
    float scale_;
    glm::vec3 pivot_;
    std::vector<VoxelColor> palette_;
    std::vector<uint8_t> cells_;  // 0 = empty, else palette index + 1
    std::map<std::string, glm::vec3> anchors_;
};

}  // namespace engine
