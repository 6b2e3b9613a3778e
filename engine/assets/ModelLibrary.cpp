#include "engine/assets/ModelLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "engine/assets/VoxelModel.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

constexpr std::string_view kSuffix = ".vox.txt";
constexpr std::string_view kFigurePrefix = "animal_";

// An unordered_map keeps its elements in place when it grows, so references handed out by Info
// stay valid while other models load.
std::unordered_map<std::string, ModelInfo>& Cache() {
    static std::unordered_map<std::string, ModelInfo> cache;
    return cache;
}

// The models folder is listed once: every scene build checks the designer's model names
// against it, and the folder does not change while the game runs.
struct Listing {
    std::string folder;
    std::vector<std::string> names;
    // Tells a folder that was listed and found empty from one not listed yet.
    bool listed = false;
};

Listing& ModelListing() {
    static Listing listing;
    return listing;
}

// Model names are file stems; keeping them to plain characters means a name can never
// reach outside the models folder.
bool ValidName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// Neutral grey, no magenta: a stand-in should look plain, not like a rendering fault.
constexpr VoxelColor kStandInGrey{{0.62f, 0.63f, 0.65f, 1.0f}, false};
constexpr VoxelColor kStandInDark{{0.30f, 0.31f, 0.33f, 1.0f}, false};

ModelInfo StandIn(const std::string& name) {
    ModelInfo info;
    info.fallback = true;
    if (name.starts_with(kFigurePrefix)) {
        // A rounded block figure one unit tall with dark eyes, so the player still sees
        // which way the character faces.
        VoxelModel figure("fallback_figure", {8, 16, 8}, 1.0f / 16.0f, {4, 0, 4});
        const int grey = figure.AddColor(kStandInGrey);
        const int dark = figure.AddColor(kStandInDark);
        for (int y = 0; y < 16; ++y) {
            // Rows 0, 8 and 15 lose their whole border, leaving 6 x 6 voxels, which rounds both
            // ends and cuts a waist between body and head. The other rows lose just their four
            // corners and keep 60 of 64.
            const bool rim = y == 0 || y == 15 || y == 8;
            for (int z = 0; z < 8; ++z) {
                for (int x = 0; x < 8; ++x) {
                    const bool edgeX = x == 0 || x == 7;
                    const bool edgeZ = z == 0 || z == 7;
                    if ((edgeX && edgeZ) || (rim && (edgeX || edgeZ))) {
                        continue;
                    }
                    figure.Set(x, y, z, grey);
                }
            }
        }
        // The eyes recolour voxels already set on the z = 7 face, so the figure looks towards +z;
        // x = 2 and x = 5 are mirror images across its middle.
        figure.Set(2, 11, 7, dark);
        figure.Set(5, 11, 7, dark);
        info.mesh = figure.BuildMesh();
    } else {
        VoxelModel cube("fallback_cube", {1, 1, 1}, 1.0f, {0.5f, 0.0f, 0.5f});
        cube.Set(0, 0, 0, cube.AddColor(kStandInGrey));
        info.mesh = cube.BuildMesh();
    }
    return info;
}

ModelInfo LoadModel(const std::string& name) {
    // Checked before the name becomes part of a path.
    if (!ValidName(name)) {
        Log::Error("model '" + name +
                   "': a model name uses only letters, digits, '_' and '-'; drawing a grey "
                   "stand-in");
        return StandIn(name);
    }
    const std::string path = Paths::Asset("models/" + name + std::string(kSuffix));
    std::string error;
    std::optional<VoxelModel> model = VoxelModel::Load(path, error);
    if (!model) {
        Log::Error(error + "; drawing a grey stand-in for '" + name + "'");
        return StandIn(name);
    }
    ModelInfo info;
    info.mesh = model->BuildMesh();
    info.anchors = model->Anchors();
    info.emissive = model->AllEmissive();
    return info;
}

}  // namespace

MeshRef ModelLibrary::Get(const std::string& name) {
    return Info(name).mesh;
}

const ModelInfo& ModelLibrary::Info(const std::string& name) {
    auto& cache = Cache();
    auto it = cache.find(name);
    if (it == cache.end()) {
        it = cache.emplace(name, LoadModel(name)).first;
    }
    return it->second;
}

const std::vector<std::string>& ModelLibrary::Names() {
    Listing& listing = ModelListing();
    const std::string folder = Paths::Asset("models");
    if (listing.listed && listing.folder == folder) {
        return listing.names;
    }
    // Marked as listed before the folder is read, so a failure is remembered too and not logged on
    // every call.
    listing = Listing{folder, {}, true};
    std::vector<std::string>& names = listing.names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        // The strict size test skips a file called just ".vox.txt", whose model name would be
        // empty.
        if (file.size() > kSuffix.size() && file.ends_with(kSuffix)) {
            names.push_back(file.substr(0, file.size() - kSuffix.size()));
        }
    }
    if (ec) {
        Log::Error(folder + ": cannot list the models: " + ec.message());
    }
    // Directory order is unspecified; sorting makes the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

int ModelLibrary::LoadAll() {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string>& names = Names();
    int clean = 0;
    for (const std::string& name : names) {
        clean += !Info(name).fallback;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.1f", ms);
    Log::Info("models: " + std::to_string(clean) + " of " + std::to_string(names.size()) +
              " loaded in " + timing + " ms");
    return clean;
}

// Empties the vector that Names returned by reference, so don't call this while looping over it.
// Meshes are shared pointers and live on for whoever still holds them.
void ModelLibrary::Clear() {
    Cache().clear();
    ModelListing() = Listing{};
}

BrickWallLayout ModelLibrary::BrickWall(int columns, int rows) {
    BrickWallLayout wall;
    if (columns < 1 || rows < 1) {
        return wall;
    }
    const glm::vec3 brick = Get("brick")->LocalBounds().Size();
    wall.size = glm::vec3(brick.x * columns, brick.y * rows, brick.z);
    const float left = -wall.size.x * 0.5f;
    for (int row = 0; row < rows; ++row) {
        const float y = brick.y * (row + 0.5f);
        const bool bottom = row == 0;
        if (row % 2 == 0) {
            for (int c = 0; c < columns; ++c) {
                wall.bricks.push_back({{left + brick.x * (c + 0.5f), y, 0.0f}, false, bottom});
            }
            continue;
        }
        // Running bond: a half brick at each end keeps the edges of the wall straight.
        wall.bricks.push_back({{left + brick.x * 0.25f, y, 0.0f}, true, bottom});
        // With 4 columns of bricks 1 wide, left is -2: even rows centre at -1.5, -0.5, 0.5 and
        // 1.5, odd rows have halves at -1.75 and 1.75 around whole bricks at -1, 0 and 1. One
        // column gives two halves and no whole brick.
        for (int c = 0; c + 1 < columns; ++c) {
            wall.bricks.push_back({{left + brick.x * (c + 1.0f), y, 0.0f}, false, bottom});
        }
        wall.bricks.push_back({{-left - brick.x * 0.25f, y, 0.0f}, true, bottom});
    }
    // The bar floats a little above the top row so falling bricks never hide it at first.
    wall.healthBarAnchor = glm::vec3(0.0f, wall.size.y + 0.6f, 0.0f);
    return wall;
}

}  // namespace engine
