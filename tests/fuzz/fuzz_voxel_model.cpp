// A voxel model (.vox.txt): any text parses or is refused, and a model that parses meshes.

#include "engine/assets/VoxelModel.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::optional<engine::VoxelModel> model =
        engine::VoxelModel::Parse(orvanta_fuzz::Text(data, size), "fuzz.vox.txt", error);
    if (model) {
        (void)model->BuildMesh();
        (void)model->Anchors();
    }
    return 0;
}
