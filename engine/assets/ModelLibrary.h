#pragma once
// The game's models by name: <AssetsDir>/models/<name>.vox.txt, read and meshed once, then
// shared. A model that is missing or broken is logged once and replaced by a plain grey
// stand-in (a block figure for `animal_` names, else a cube), so a bad file never stops the
// game or draws garbage.

#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine {

struct ModelInfo {
    MeshRef mesh;
    std::map<std::string, glm::vec3> anchors;  // named points in mesh coordinates
    bool emissive = false;                     // every voxel glows: draw unlit
    bool fallback = false;                     // the stand-in for a missing or broken file
};

// Where the bricks of a wall go, in the wall's own space: centred on x = 0, standing on
// y = 0, one brick deep around z = 0. Odd rows are offset by half a brick and end in halves.
struct BrickWallLayout {
    struct Brick {
        glm::vec3 position;  // centre of the brick
        bool half = false;   // use "brick_half" instead of "brick"
        bool bottom = false;
    };
    std::vector<Brick> bricks;  // bottom row first, each row left to right
    glm::vec3 size{0.0f};
    glm::vec3 healthBarAnchor{0.0f};  // centre of the health bar, just above the top row
};

class ModelLibrary {
public:
    /// The mesh of model `name`; the stand-in when it cannot be loaded.
    static MeshRef Get(const std::string& name);
    /// Mesh, anchors and flags of model `name` (loads it like Get).
    static const ModelInfo& Info(const std::string& name);
    /// Names of the models on disk (file stems in <AssetsDir>/models), sorted; the folder is
    /// listed on the first call (after Clear, or for another assets folder) only.
    static const std::vector<std::string>& Names();
    /// Loads every model on disk now (for the loading screen); returns how many loaded cleanly.
    static int LoadAll();
    /// Forgets every loaded model, logged failure and the folder's listing; earlier Info()
    /// references die with them.
    static void Clear();

    /// A wall of `columns` x `rows` bricks sized by the "brick" model.
    static BrickWallLayout BrickWall(int columns, int rows);
};

}  // namespace engine
