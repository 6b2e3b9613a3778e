// Voxel models, their meshes, the shapes built in code and the model library: that a
// designer's mistake in a model file is reported with its file and line, that meshes face
// outwards with exactly the visible surface, and that every model the game ships is sane.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/ModelLibrary.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/assets/VoxelModel.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Follows a model from its text to the screen's triangles: VoxelModel::Parse makes a grid of
// palette indices, BuildMesh turns the grid into a mesh, and ModelLibrary finds, caches or
// replaces models by name. The helpers measure a mesh from its raw indices and positions, and
// ExpectFacesOutward combines them to compare it with the grid it came from, for small hand-made
// grids and shipped files alike. ParseOk records a failure without stopping the test, so callers
// assert on its result before using it. The library tests change process-wide state, namely an
// environment variable, the log sink and the model cache, which their fixture sets up and puts
// back.
std::optional<VoxelModel> ParseOk(const std::string& text) {
    std::string error;
    std::optional<VoxelModel> model = VoxelModel::Parse(text, "test.vox.txt", error);
    EXPECT_TRUE(model) << error;
    return model;
}

// Here t is the position of the triangle's first entry in the index list, so it goes up in steps
// of three. The result is not normalised: its length is twice the triangle's area, which Area
// uses, and it is zero for a triangle with no area.
glm::vec3 TriangleNormal(const Mesh& mesh, std::size_t t) {
    const glm::vec3 a = mesh.positions[mesh.indices[t]];
    const glm::vec3 b = mesh.positions[mesh.indices[t + 1]];
    const glm::vec3 c = mesh.positions[mesh.indices[t + 2]];
    return glm::cross(b - a, c - a);  // clockwise front faces: this points out of the front
}

// Takes the same t as TriangleNormal. The average of the corners lies strictly inside the
// triangle, so it never sits on the outline of the face being tested.
glm::vec3 Centroid(const Mesh& mesh, std::size_t t) {
    return (mesh.positions[mesh.indices[t]] + mesh.positions[mesh.indices[t + 1]] +
            mesh.positions[mesh.indices[t + 2]]) /
           3.0f;
}

// Half the length of each cross product, summed. The condition t + 2 < size leaves out an
// incomplete triangle at the end instead of reading past the list.
float Area(const Mesh& mesh) {
    float area = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        area += 0.5f * glm::length(TriangleNormal(mesh, t));
    }
    return area;
}

// Counts, for each filled voxel, the sides whose neighbour is empty. Two voxels side by side give
// 2 * 6 - 2 = 10, and a 3x3x3 cube with an empty middle gives 54 outside plus 6 in the cavity. At
// the edge of the grid this asks for coordinates such as -1, so At must answer below 0 outside the
// grid.
int ExposedFaces(const VoxelModel& m) {
    int faces = 0;
    const glm::ivec3 s = m.Size();
    for (int y = 0; y < s.y; ++y) {
        for (int z = 0; z < s.z; ++z) {
            for (int x = 0; x < s.x; ++x) {
                if (m.At(x, y, z) < 0) {
                    continue;
                }
                faces += (m.At(x + 1, y, z) < 0) + (m.At(x - 1, y, z) < 0) +
                         (m.At(x, y + 1, z) < 0) + (m.At(x, y - 1, z) < 0) +
                         (m.At(x, y, z + 1) < 0) + (m.At(x, y, z - 1) < 0);
            }
        }
    }
    return faces;
}

// Every triangle must sit between a filled voxel behind it and an empty one in front of it,
// wound clockwise as seen from that empty side, and the faces together must cover exactly the
// visible voxel faces. This holds for any shape, hollow or not, so it checks the shipped art.
void ExpectFacesOutward(const VoxelModel& model, const Mesh& mesh) {
    // A failed ASSERT leaves only this helper, not the test that called it. The sizes come first
    // because the loop reads a normal through the same index as a position.
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
    // Wrong triangles are counted and reported once per model, so a badly wound large model gives
    // one message and not thousands.
    int wrong = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 n = glm::normalize(TriangleNormal(mesh, t));
        const glm::vec3 vertexNormal = mesh.normals[mesh.indices[t]];
        // Undoes the placing of the mesh to get back to voxel coordinates. With scale 0.5 and
        // pivot height 0, a top face at y = 0.5 gives 0.5 / 0.5 + 0 = 1. Half a voxel along the
        // normal is 1.5, which floors to layer 1 and must be empty; half a voxel back is 0.5,
        // layer 0, and must be filled. In a merged face the centroid may fall on a line between
        // voxels, but both neighbours then belong to that same face.
        const glm::vec3 q = Centroid(mesh, t) / model.Scale() + model.Pivot();
        const glm::vec3 front = glm::floor(q + n * 0.5f);
        const glm::vec3 back = glm::floor(q - n * 0.5f);
        const bool ok = glm::dot(n, vertexNormal) > 0.999f &&
                        model.At(int(front.x), int(front.y), int(front.z)) < 0 &&
                        model.At(int(back.x), int(back.y), int(back.z)) >= 0;
        wrong += !ok;
    }
    EXPECT_EQ(wrong, 0) << model.Name() << ": triangles not facing out of the model";
    // Dividing by the area of one voxel side turns the surface into a number of voxel faces,
    // whatever the scale and however the faces were merged. A missing face makes the sum too small
    // and a doubled one too large, neither of which the direction check above would see.
    const float faceArea = model.Scale() * model.Scale();
    EXPECT_NEAR(Area(mesh) / faceArea, static_cast<float>(ExposedFaces(model)), 0.01f)
        << model.Name();
}

// ---------------------------------------------------------------------------- parsing

TEST(VoxelModelParse, ReadsHeaderPaletteAndLayersWithFrontRowFirst) {
    // Mixes both kinds of line end, comments and a blank line on purpose; none of them may change
    // the result.
    const auto model = ParseOk(
        "# a comment line\r\n"
        "name crate   # trailing comment\r\n"
        "size 3 2 2\n"
        "scale 0.5\n"
        "pivot 1.5 0 1\n"
        "anchor top 1.5 2 1\n"
        "p a ff8000\n"
        "p b 0 128 255 64\n"
        "p c ffffff emissive\n"
        "\n"
        "layer 0\n"
        "ab.\n"  // front row: z = 1
        "..c\n"  // back row: z = 0
        "layer 1\n"
        "...\n"
        "a..\n");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Name(), "crate");
    EXPECT_EQ(model->Size(), glm::ivec3(3, 2, 2));
    // Cells hold the palette index in order of declaration, so a is 0, b is 1 and c is 2, with -1
    // for empty. The first text row of a layer is the highest z: the 'a' that opens layer 0 is at
    // z = 1, while the one in the last row of layer 1 is at z = 0.
    EXPECT_EQ(model->At(0, 0, 1), 0);
    EXPECT_EQ(model->At(1, 0, 1), 1);
    EXPECT_EQ(model->At(2, 0, 0), 2);
    EXPECT_EQ(model->At(0, 1, 0), 0);
    EXPECT_EQ(model->At(2, 0, 1), -1);
    EXPECT_EQ(model->FilledCount(), 4);
    ASSERT_EQ(model->Palette().size(), 3u);
    // Both colour notations end as fractions of 255: the hex pair 80 is 128, and the decimal form
    // takes a fourth number as alpha.
    EXPECT_NEAR(model->Palette()[0].rgba.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(model->Palette()[1].rgba.b, 1.0f, 1e-6f);
    EXPECT_NEAR(model->Palette()[1].rgba.a, 64.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(model->Palette()[1].emissive);
    EXPECT_TRUE(model->Palette()[2].emissive);
    EXPECT_FALSE(model->AllEmissive());
    const auto anchors = model->Anchors();
    ASSERT_EQ(anchors.count("top"), 1u);
    // Anchors come out in mesh space: (1.5, 2, 1) less the pivot (1.5, 0, 1) is (0, 2, 0), and
    // times the scale 0.5 that is (0, 1, 0).
    EXPECT_EQ(anchors.at("top"), glm::vec3(0.0f, 1.0f, 0.0f));
    // The text form shows palette indices in place of the file's letters and keeps the front row
    // first.
    EXPECT_EQ(model->LayerText(0), "01.\n..2\n");
}

// The name drops the whole ending .vox.txt and not only the last part. The pivot is half the width
// and half the depth at height 0, here 4 / 2 = 2 and 2 / 2 = 1.
TEST(VoxelModelParse, DefaultsToFileStemSixteenthScaleAndBottomCentrePivot) {
    const auto model = ParseOk("size 4 1 2\np a ffffff\nlayer 0\naaaa\naaaa\n");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Name(), "test");
    EXPECT_FLOAT_EQ(model->Scale(), 0.0625f);
    EXPECT_EQ(model->Pivot(), glm::vec3(2.0f, 0.0f, 1.0f));
}

TEST(VoxelModelParse, ReportsFileLineAndReason) {
    const std::string head = "size 2 1 1\np a ff0000\n";  // lines 1-2
    struct Case {
        std::string text;
        std::string message;
    };
    // The position depends on the kind of mistake. A wrong line is reported where it stands; a
    // layer with too few rows is reported at its own 'layer' line, although that shows only at the
    // next layer or at the end; and something missing from the file as a whole has no line number.
    const std::vector<Case> cases = {
        {head + "layer 0\naaa\n", "test.vox.txt:4: row has 3 columns, expected 2"},
        {head + "layer 0\nab\n", "test.vox.txt:4: 'b' at column 2 is not in the palette"},
        {head + "layer 0\naa\naa\n", "test.vox.txt:5: layer 0 has more than 1 rows"},
        {head + "layer 0\na a\n", "test.vox.txt:4: a row holds W characters with no spaces"},
        {head + "layer 0\naa\np b 000000\n", "test.vox.txt:5: 'p' must come before the first"},
        {head + "layer 1\n", "test.vox.txt:3: layer 1 is out of order, expected layer 0"},
        {head + "layer 0\naa\nlayer 1\naa\n", "test.vox.txt:5: layer 1 is above the height 1"},
        {head + "layer\n", "test.vox.txt:3: layer needs its number"},
        {head, "test.vox.txt: no layers"},
        {head + "layer 0\n..\n", "test.vox.txt: has no filled voxels"},
        {"size 2 2 2\np a ff0000\nlayer 0\naa\n", "test.vox.txt:3: layer 0 has 1 rows, expected 2"},
        {"size 2 2 2\np a ff0000\nlayer 0\naa\naa\n", "test.vox.txt: has 1 layers, expected 2"},
        {"size 2 1 2\np a ff0000\nlayer 0\naa\nlayer 1\n",
         "test.vox.txt:3: layer 0 has 1 rows, expected 2"},
        {"p a ff0000\nlayer 0\n", "test.vox.txt:2: layer comes before the size line"},
        {"p a ff0000\n", "test.vox.txt: no size line"},
        {"size 2 1\n", "test.vox.txt:1: size needs three whole numbers W H D"},
        {"size 0 1 1\n", "test.vox.txt:1: size 0 is outside 1..256"},
        {"size 2 1 999\n", "test.vox.txt:1: size 999 is outside 1..256"},
        {"size 1 1 1\nsize 1 1 1\n", "test.vox.txt:2: size given twice"},
        {"scale -1\n", "test.vox.txt:1: scale needs one number above 0"},
        {"scale inf\n", "test.vox.txt:1: scale needs one number above 0"},
        {"pivot 1 nan 1\n", "test.vox.txt:1: pivot needs three numbers x y z"},
        {"anchor muzzle 1 2\n", "test.vox.txt:1: anchor needs a name and three numbers"},
        {"anchor a 0 0 0\nanchor a 1 1 1\n", "test.vox.txt:2: anchor 'a' given twice"},
        {"p a\n", "test.vox.txt:1: p needs a character and a colour"},
        {"p ab ff0000\n", "test.vox.txt:1: palette key must be one character, got 'ab'"},
        {"p . ff0000\n", "test.vox.txt:1: '.' cannot be a palette key"},
        {"p a ff0000\np a 00ff00\n", "test.vox.txt:2: palette key 'a' given twice"},
        {"p a ff00zz\n", "test.vox.txt:1: colour 'ff00zz' is neither 6 hex digits nor three"},
        {"p a 255 0 256\n", "test.vox.txt:1: colour '255' is neither"},
        {"p a ff0000 300\n", "test.vox.txt:1: alpha '300' is not a number 0..255"},
        {"p a ff0000 emissive glow\n", "test.vox.txt:1: unexpected 'glow' after the colour"},
        {"colour a ff0000\n", "test.vox.txt:1: unknown statement 'colour'"},
        {"aaaa\n", "test.vox.txt:1: unknown statement 'aaaa' (rows go after a 'layer N' line)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(VoxelModel::Parse(c.text, "test.vox.txt", error)) << c.text;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
    }
}

TEST(VoxelModelParse, UnreadableFileNamesThePathAndAnEmptyOneWhatIsMissing) {
    std::string error;
    EXPECT_FALSE(VoxelModel::Load("/nonexistent/dir/fox.vox.txt", error));
    EXPECT_EQ(error, "/nonexistent/dir/fox.vox.txt: cannot read the file");
    // A folder exists and on some systems even opens like a file, with only the read failing. It
    // must give the read error and not pass for an empty model.
    EXPECT_FALSE(VoxelModel::Load(fs::temp_directory_path().string(), error));
    EXPECT_THAT(error, HasSubstr("cannot read the file"));
    // An empty file is readable: it is reported for what it lacks.
    const fs::path empty = fs::temp_directory_path() / "orvanta-empty.vox.txt";
    // The temporary stream creates the file and closes it in this statement, so it exists with no
    // content before Load looks at it.
    std::ofstream(empty).close();
    EXPECT_FALSE(VoxelModel::Load(empty.string(), error));
    EXPECT_EQ(error, empty.string() + ": no size line");
    fs::remove(empty);
}

// ---------------------------------------------------------------------------- meshing

TEST(VoxelMesher, MergesABlockIntoSixQuadsScaledAroundThePivot) {
    // The corners follow (voxel - pivot) * scale: x runs from (0 - 1) * 0.5 = -0.5 to (2 - 1) *
    // 0.5 = 0.5, and z from -0.25 to 0.25.
    const auto model = ParseOk("size 2 1 1\nscale 0.5\npivot 1 0 0.5\np a ffffff\nlayer 0\naa\n");
    ASSERT_TRUE(model);
    const MeshRef mesh = model->BuildMesh();
    // Six quads of two triangles, 36 indices and 24 vertices. Without merging, the 10 visible
    // voxel faces would need 60 indices. Vertices are not shared between sides, as each side has
    // its own normal.
    EXPECT_EQ(mesh->indices.size(), 6u * 6u);
    EXPECT_EQ(mesh->positions.size(), 6u * 4u);
    EXPECT_EQ(mesh->LocalBounds().min, glm::vec3(-0.5f, 0.0f, -0.25f));
    EXPECT_EQ(mesh->LocalBounds().max, glm::vec3(0.5f, 0.5f, 0.25f));
    ExpectFacesOutward(*model, *mesh);
    // Comparing with the centre works here because a block is convex; a hollow or bent model needs
    // the voxel lookup of ExpectFacesOutward.
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        const glm::vec3 out = Centroid(*mesh, t) - mesh->LocalBounds().Center();
        EXPECT_GT(glm::dot(TriangleNormal(*mesh, t), out), 0.0f);
    }
}

// The pivot at 1.5 on each axis puts the origin in the middle of the cavity, which the count of
// inward triangles below depends on.
TEST(VoxelMesher, HollowShellHasInnerFacesLookingIntoTheCavity) {
    VoxelModel shell("shell", {3, 3, 3}, 1.0f, {1.5f, 1.5f, 1.5f});
    const int grey = shell.AddColor({glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), false});
    for (int y = 0; y < 3; ++y) {
        for (int z = 0; z < 3; ++z) {
            for (int x = 0; x < 3; ++x) {
                shell.Set(x, y, z, grey);
            }
        }
    }
    // An index of -1 empties the cell again, leaving 26 filled voxels around a closed hole.
    shell.Set(1, 1, 1, -1);
    const MeshRef mesh = shell.BuildMesh();
    // Six outer sides and the six faces of the cavity; nothing for the touching voxels.
    EXPECT_EQ(mesh->indices.size(), 12u * 6u);
    ExpectFacesOutward(shell, *mesh);
    // Seen from the origin, an outer face points the same way as its centroid and a cavity face
    // the opposite way, giving a negative product. Six cavity faces of two triangles make 12.
    int inward = 0;
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        inward += glm::dot(TriangleNormal(*mesh, t), Centroid(*mesh, t)) < 0.0f;
    }
    EXPECT_EQ(inward, 12);
}

// The palette colour is white, so a vertex colour is the shading factor itself. The same shape is
// built twice, and only the emissive flag differs.
TEST(VoxelMesher, DarkensCornersNextToWallsButNotGlowingVoxels) {
    // A floor of two voxels (x = 0, 1) with a wall voxel standing on x = 1.
    for (bool glowing : {false, true}) {
        VoxelModel m("corner", {2, 2, 1}, 1.0f, {0, 0, 0});
        const int floor = m.AddColor({glm::vec4(1.0f), glowing});
        m.Set(0, 0, 0, floor);
        m.Set(1, 0, 0, floor);
        m.Set(1, 1, 0, floor);
        const MeshRef mesh = m.BuildMesh();
        ExpectFacesOutward(m, *mesh);
        // The floor's top face is the one at y = 1 over x in 0..1.
        int found = 0;
        for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
            const glm::vec3 p = mesh->positions[i];
            // With scale 1 and pivot 0 the positions are whole numbers, so exact comparison works.
            // The height test drops the top of the wall voxel, which is at y = 2.
            if (mesh->normals[i] != glm::vec3(0, 1, 0) || p.y != 1.0f || p.x > 1.0f) {
                continue;
            }
            ++found;
            const float shade = mesh->colors[i].r;
            // The two corners at x = 1 touch the foot of the wall and must be darker; the two at x
            // = 0 stand free and keep the full colour. A glowing model keeps it at all four.
            if (p.x == 1.0f && !glowing) {
                EXPECT_LT(shade, 0.95f) << "corner against the wall";
            } else {
                EXPECT_FLOAT_EQ(shade, 1.0f);
            }
        }
        // Makes sure that the filter found the face's four corners. Had it matched nothing, the
        // loop would have passed without checking any shade.
        EXPECT_EQ(found, 4);
    }
}

// ---------------------------------------------------------------------------- shapes

TEST(ProceduralMeshes, FrontFacesMatchNormalsAndFaceOutwards) {
    // The size is the expected extent on each axis. The convex flag turns on the test against the
    // centre, which does not suit the others: the inside of a torus faces its centre, and in a
    // flat piece the centroids lie in the same plane as the centre, giving a product of 0.
    struct Shape {
        const char* name;
        MeshRef mesh;
        bool convex;
        glm::vec3 size;
    };
    // Sizes follow from the arguments: a radius of 0.5 gives a width of 1, and the torus reaches
    // 0.4 + 0.1 = 0.5 from its axis, so it is 1 wide and 2 * 0.1 = 0.2 high.
    const std::vector<Shape> shapes = {
        {"box", ProceduralMeshes::Box({1, 2, 3}), true, {1, 2, 3}},
        {"cube", ProceduralMeshes::Cube(2.0f), true, {2, 2, 2}},
        {"sphere", ProceduralMeshes::Sphere(0.5f, 16, 8), true, {1, 1, 1}},
        {"cylinder", ProceduralMeshes::Cylinder(0.5f, 2.0f, 12), true, {1, 2, 1}},
        {"cone", ProceduralMeshes::Cone(0.5f, 1.0f, 12), true, {1, 1, 1}},
        {"slab", ProceduralMeshes::RoundedSlab({2, 1}, 0.3f, 0.25f, 3), true, {2, 0.3f, 1}},
        {"sharp slab", ProceduralMeshes::RoundedSlab({2, 1}, 0.3f, 0.0f, 3), true, {2, 0.3f, 1}},
        {"torus", ProceduralMeshes::Torus(0.4f, 0.1f, 16, 8), false, {1, 0.2f, 1}},
        {"plane", ProceduralMeshes::PlaneUp({2, 3}), false, {2, 0, 3}},
        {"quad", ProceduralMeshes::QuadFacingBack({2, 3}), false, {2, 3, 0}},
        {"backdrop", ProceduralMeshes::BackdropQuad(), false, {2, 2, 0}},
    };
    for (const Shape& s : shapes) {
        const Mesh& m = *s.mesh;
        ASSERT_FALSE(m.indices.empty()) << s.name;
        EXPECT_EQ(m.normals.size(), m.positions.size()) << s.name;
        EXPECT_EQ(m.uvs.size(), m.positions.size()) << s.name;
        EXPECT_EQ(m.indices.size() % 3, 0u) << s.name;
        // Fatal, unlike the checks around it, because the triangle loop below uses these indices
        // to read positions and normals.
        for (uint32_t i : m.indices) {
            ASSERT_LT(i, m.positions.size()) << s.name;
        }
        for (const glm::vec2& uv : m.uvs) {
            EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << s.name;
        }
        for (const glm::vec3& n : m.normals) {
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << s.name;
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(m.LocalBounds().Size()[c], s.size[c], 2e-3f) << s.name << " axis " << c;
        }
        const glm::vec3 centre = m.LocalBounds().Center();
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 front = TriangleNormal(m, t);
            // On round shapes the three vertex normals differ from the flat face's own, so only
            // the side they point to is compared, and their sum needs no normalising.
            const glm::vec3 n =
                m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            // Strictly above 0, so this also catches triangles with no area, such as could be left
            // at the tip of a cone or the poles of a sphere.
            EXPECT_GT(glm::dot(front, n), 0.0f) << s.name << " triangle " << t / 3;
            if (s.convex) {
                EXPECT_GT(glm::dot(front, Centroid(m, t) - centre), 0.0f)
                    << s.name << " triangle " << t / 3;
            }
        }
    }
}

TEST(ProceduralMeshes, FlatPiecesFaceTheirWayAndTheSlabTopIsAtZero) {
    EXPECT_EQ(ProceduralMeshes::PlaneUp()->normals.front(), glm::vec3(0, 1, 0));
    EXPECT_EQ(ProceduralMeshes::QuadFacingBack()->normals.front(), glm::vec3(0, 0, -1));
    const MeshRef backdrop = ProceduralMeshes::BackdropQuad();
    EXPECT_EQ(backdrop->LocalBounds().min, glm::vec3(-1, -1, 0));
    EXPECT_EQ(backdrop->LocalBounds().max, glm::vec3(1, 1, 0));
    // The slab hangs below its origin: a thickness of 0.4 runs from y = -0.4 up to 0, so whatever
    // is placed at height 0 stands on it.
    const MeshRef slab = ProceduralMeshes::RoundedSlab({2, 2}, 0.4f);
    EXPECT_FLOAT_EQ(slab->LocalBounds().max.y, 0.0f);
    EXPECT_FLOAT_EQ(slab->LocalBounds().min.y, -0.4f);
}

// ---------------------------------------------------------------------------- library

// Sets or clears ORVANTA_ASSETS_DIR for one test and forgets cached models either side.
class ModelLibraryTest : public ::testing::Test {
protected:
    // The old value is copied before the variable is removed, since the pointer from getenv need
    // not stay valid after that. The cache is cleared once the variable is gone, so the next
    // lookup starts from the default folder.
    void SetUp() override {
        if (const char* old = std::getenv("ORVANTA_ASSETS_DIR")) {
            saved_ = old;
        }
        unsetenv("ORVANTA_ASSETS_DIR");
        ModelLibrary::Clear();
        // Keeps error lines only, so tests can count them. The line is a view, and emplace_back
        // makes a string of its own from it. The sink holds a pointer to this fixture and must be
        // taken out before the fixture is destroyed.
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) {
                errors_.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        // The sink goes first, so nothing logged during the rest of the clean-up reaches errors_.
        Log::SetSink(nullptr);
        if (saved_) {
            setenv("ORVANTA_ASSETS_DIR", saved_->c_str(), 1);
        } else {
            unsetenv("ORVANTA_ASSETS_DIR");
        }
        ModelLibrary::Clear();
        // Empty unless the test called UseAssets, in which case there is a folder to delete. The
        // error_code form keeps a failed removal from throwing out of the tear-down.
        if (!dir_.empty()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
    }

    // A private assets folder holding the given model files.
    void UseAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        // mkdtemp replaces the X's in the buffer it is given, so it needs a writable string, and
        // afterwards pattern holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "orvanta-models-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "models");
        for (const auto& [name, text] : files) {
            // Binary mode writes the text's line ends unchanged, and the temporary stream is
            // closed at the end of the statement, so the file is complete before a model is asked
            // for.
            std::ofstream(dir_ / "models" / name, std::ios::binary) << text;
        }
        // Has to come before the test's first lookup, because a model already in the cache would
        // not be read again from the new folder.
        setenv("ORVANTA_ASSETS_DIR", dir_.c_str(), 1);
    }

    std::vector<std::string> errors_;
    // No value means that the variable was not set, which differs from set but empty; TearDown
    // removes it in the one case and restores it in the other.
    std::optional<std::string> saved_;
    fs::path dir_;
};

TEST_F(ModelLibraryTest, EveryShippedModelLoadsCleanlyAndHasASaneSize) {
    const std::vector<std::string> names = ModelLibrary::Names();
    const std::set<std::string> have(names.begin(), names.end());
    for (const char* needed :
         {"ground_tile", "finish_line", "spike",   "fire_0",     "fire_1",    "fire_2",
          "ice_0",       "ice_1",       "ice_2",   "saw_base",   "saw_blade", "tank_a",
          "tank_b",      "tank_c",      "brick",   "brick_half", "coin",      "magnet",
          "bullet",      "cloud_a",     "cloud_b", "hills",      "island",    "rocks"}) {
        EXPECT_EQ(have.count(needed), 1u) << needed;
    }
    int animals = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        const auto model = VoxelModel::Load(Paths::Asset("models/" + name + ".vox.txt"), error);
        ASSERT_TRUE(model) << error;
        const MeshRef mesh = model->BuildMesh();
        ExpectFacesOutward(*model, *mesh);
        const ModelInfo& info = ModelLibrary::Info(name);
        EXPECT_FALSE(info.fallback);
        const Bounds b = info.mesh->LocalBounds();
        const glm::vec3 size = b.Size();
        // The name's beginning chooses the rules. Those on position matter as much as those on
        // size, since game objects are placed by the model's origin.
        if (name.starts_with("animal_")) {
            ++animals;
            EXPECT_TRUE(size.y >= 0.6f && size.y <= 1.6f) << size.y;
            EXPECT_LE(std::max(size.x, size.z), 1.2f);
            EXPECT_NEAR(b.min.y, 0.0f, 1e-5f) << "feet on the ground";
            EXPECT_NEAR(b.Center().x, 0.0f, 0.1f);
        } else if (name.starts_with("tank_")) {
            // Inside the tank's crash box (3.5 x 2 x 5 around its origin), barrel forward.
            EXPECT_LE(size.x, 3.5f);
            EXPECT_LE(size.y, 2.0f);
            // Takes the longer reach from the origin, forwards or backwards, against half the box
            // length of 5. A tank of length 5 that sits off its origin would fit by size alone and
            // still stick out.
            EXPECT_LE(std::max(-b.min.z, b.max.z), 2.5f);
            ASSERT_EQ(info.anchors.count("muzzle"), 1u);
            ASSERT_EQ(info.anchors.count("seat"), 1u);
            // The muzzle must lie at the model's foremost z and on its centre line.
            EXPECT_NEAR(info.anchors.at("muzzle").z, b.max.z, 1e-5f);
            EXPECT_NEAR(info.anchors.at("muzzle").x, 0.0f, 1e-5f);
            EXPECT_GT(info.anchors.at("seat").y, 0.5f);
        } else if (name == "ground_tile") {
            EXPECT_TRUE(size.x >= 1.0f && size.x <= 2.5f && size.z >= 1.0f && size.z <= 2.5f);
            // The top of the tile is at height 0, with its body below.
            EXPECT_NEAR(b.max.y, 0.0f, 1e-5f) << "pieces stand on the tile's origin";
        } else if (name == "coin" || name == "magnet" || name == "saw_blade" || name == "bullet" ||
                   name.starts_with("brick")) {
            EXPECT_LT(glm::length(b.Center()), 0.05f) << "spins or flies about its centre";
        } else if (name.starts_with("fire_") || name.starts_with("ice_") || name == "spike") {
            EXPECT_NEAR(b.min.y, 0.0f, 1e-5f);
            EXPECT_LE(std::max(size.x, size.z), 2.0f);
        }
    }
    EXPECT_GE(animals, 6);
    EXPECT_EQ(ModelLibrary::Info("saw_base").anchors.count("blade"), 1u);
    EXPECT_TRUE(ModelLibrary::Info("bullet").emissive);
    // LoadAll counts the models that loaded properly, so equality with the number of names means
    // that none was replaced.
    EXPECT_EQ(ModelLibrary::LoadAll(), static_cast<int>(names.size()));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The broken file has three columns in a model of width 2, on its fourth line. The checks on
// errors_ build on each other: each new kind of failure may add one entry, however often the model
// is asked for.
TEST_F(ModelLibraryTest, MissingOrBrokenModelsGetAGreyStandInLoggedOnce) {
    UseAssets({{"broken.vox.txt", "size 2 1 1\np a ff0000\nlayer 0\naaa\n"},
               {"good.vox.txt", "size 1 1 1\np a ff0000\nlayer 0\na\n"}});
    const MeshRef missing = ModelLibrary::Get("missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(ModelLibrary::Get("missing"), missing);
    EXPECT_TRUE(ModelLibrary::Info("missing").fallback);
    EXPECT_NEAR(missing->LocalBounds().Size().y, 1.0f, 1e-5f);
    for (const glm::vec4& c : missing->colors) {
        // Shading may make vertices lighter or darker, so the channels are compared with each
        // other and not with one fixed grey.
        EXPECT_NEAR(c.r, c.g, 0.05f) << "neutral grey";
        EXPECT_NEAR(c.b, c.g, 0.05f) << "neutral grey";
    }
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr("models/missing.vox.txt: cannot read the file"));

    ModelLibrary::Get("broken");
    ModelLibrary::Get("broken");
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_THAT(errors_[1], HasSubstr("models/broken.vox.txt:4: row has 3 columns, expected 2"));

    const MeshRef figure = ModelLibrary::Get("animal_unicorn");
    EXPECT_TRUE(ModelLibrary::Info("animal_unicorn").fallback);
    EXPECT_NEAR(figure->LocalBounds().Size().y, 1.0f, 1e-5f);
    EXPECT_NEAR(figure->LocalBounds().min.y, 0.0f, 1e-5f);
    EXPECT_LT(figure->LocalBounds().Size().x, 0.8f) << "a figure, not a cube";

    // The path would lead back to the good file that exists, yet it must be refused for the
    // characters in its name, before the file counts for anything.
    ModelLibrary::Get("../models/good");
    EXPECT_TRUE(ModelLibrary::Info("../models/good").fallback);
    EXPECT_THAT(errors_.back(), HasSubstr("uses only letters, digits"));

    EXPECT_FALSE(ModelLibrary::Info("good").fallback);
    // Names lists the files in the folder, sorted and without their ending. The broken model is
    // included, but the names that were only asked for are not. LoadAll then counts just the good
    // one.
    EXPECT_EQ(ModelLibrary::Names(), (std::vector<std::string>{"broken", "good"}));
    EXPECT_EQ(ModelLibrary::LoadAll(), 1);
}

TEST_F(ModelLibraryTest, BrickWallFillsItsAreaInRunningBond) {
    const glm::vec3 brick = ModelLibrary::Get("brick")->LocalBounds().Size();
    const glm::vec3 half = ModelLibrary::Get("brick_half")->LocalBounds().Size();
    EXPECT_NEAR(half.x, brick.x * 0.5f, 1e-5f);
    const BrickWallLayout wall = ModelLibrary::BrickWall(4, 3);
    // Rows 0 and 2 hold four whole bricks. Row 1 is shifted by half a brick and holds a half,
    // three wholes and a half: five pieces with the same width, 0.5 + 3 + 0.5 = 4.
    EXPECT_EQ(wall.bricks.size(), 4u + 5u + 4u);
    EXPECT_NEAR(wall.size.x, 4 * brick.x, 1e-5f);
    EXPECT_NEAR(wall.size.y, 3 * brick.y, 1e-5f);
    std::vector<float> rowWidth(3, 0.0f);
    int bottom = 0;
    for (const auto& b : wall.bricks) {
        const float w = b.half ? half.x : brick.x;
        // Dividing by the brick height and cutting off the fraction gives the row, so a height of
        // 1.5 bricks is row 1. The range is asserted before the row is used as an index into
        // rowWidth.
        const int row = static_cast<int>(b.position.y / brick.y);
        ASSERT_TRUE(row >= 0 && row < 3);
        EXPECT_EQ(b.bottom, row == 0);
        bottom += b.bottom;
        rowWidth[row] += w;
        // Both ends of each piece must stay within the wall, which is centred on x = 0. Together
        // with the row sums below, this rules out a row that has the right total but is shifted
        // sideways.
        EXPECT_GE(b.position.x - w / 2, -wall.size.x / 2 - 1e-5f);
        EXPECT_LE(b.position.x + w / 2, wall.size.x / 2 + 1e-5f);
        EXPECT_EQ(b.position.z, 0.0f);
    }
    EXPECT_EQ(bottom, 4);
    for (float w : rowWidth) {
        EXPECT_NEAR(w, wall.size.x, 1e-4f) << "each row spans the wall without overlap";
    }
    // Odd rows are offset: no joint lines up with the row below.
    EXPECT_NEAR(wall.bricks[4].position.x, -wall.size.x / 2 + half.x / 2, 1e-5f);
    EXPECT_GT(wall.healthBarAnchor.y, wall.size.y);
    // A wall with no columns gives an empty list, although three rows were asked for.
    EXPECT_TRUE(ModelLibrary::BrickWall(0, 3).bricks.empty());
}

}  // namespace
}  // namespace engine
