#pragma once
// What the UI layer hands the renderer each frame: textured, coloured triangles in window
// pixels (origin bottom-left), already in draw order. Runs of triangles share a texture
// (nullptr = plain colour); text uses the font atlas with alpha in the red channel.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct UiVertex {
    glm::vec2 position;  // window pixels, origin bottom-left
    glm::vec2 uv;
    glm::vec4 color;  // straight (not premultiplied) alpha
};

enum class UiTextureMode : int {
    Rgba,       // colour * texture
    AlphaMask,  // colour with alpha * texture.r (font atlas)
};

struct UiDrawCommand {
    Texture* texture = nullptr;  // nullptr = untextured
    UiTextureMode mode = UiTextureMode::Rgba;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clipToPlayArea = false;  // cut to the window's play area (Screen::PlayArea)
};

struct UiBatch {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    /// Whether commands made now are cut to the play area: set for each producer in turn.
    bool clipToPlayArea = false;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

/// Anything that adds to the frame's UI batch (canvases, the ad overlay, the stats readout).
/// Registered producers are drawn in ascending `order`.
class UiProducer {
public:
    virtual ~UiProducer() = default;
    virtual void AppendUi(UiBatch& batch) = 0;
    virtual int UiOrder() const { return 0; }
    /// Whether what it draws stays inside the window's play area (a game screen) or may cover
    /// the whole window (a platform overlay, the stats readout).
    virtual bool ClipsToPlayArea() const { return false; }
};

/// The process-wide list of producers the renderer walks after the 3D pass.
class UiRegistry {
public:
    static void Add(UiProducer* p);
    static void Remove(UiProducer* p);
    /// Fills `batch` from every producer in order.
    static void Build(UiBatch& batch);
};

}  // namespace engine
