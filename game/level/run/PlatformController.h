#pragma once
// One platform of the run. It lays out its ground tiles side by side, draws which of them is a
// hole or carries an obstacle, a multiplier, a trap or points, and owns the one material that
// colours all its tiles. The tiles are separate pooled objects, not children of the platform.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/core/CustomType.h"

namespace Orvanta {

class GroundController;

class PlatformController : public engine::Component {
public:
    PlatformController() {
        tilePositions.reserve(kReservedTiles);
        taken.reserve(kReservedTiles);
    }

    /// The platform's own copy of the ground material, kept across reuses of the platform.
    const engine::MaterialRef& Material() const { return material; }
    void SetMaterial(engine::MaterialRef value) { material = std::move(value); }

    /// Moves the platform sideways (unless empty) and lays out its tiles and their contents.
    void OnSetup(const PlatformParams& platformParams);
    /// Sets the material's colour at once.
    void SetColor(const glm::vec4& color);
    /// After `delay` seconds blends the material's colour to `color` over 0.2 s.
    void ChangeColor(const glm::vec4& color, float delay);

    /// The entry a weighted draw picks from `list`, or nullptr for none. One uniform draw in
    /// [0, max(sum, 1)] is made even for an absent or empty list.
    template <typename Configuration>
    static const Configuration* ChooseWeighted(const std::vector<Configuration>* list);

private:
    /// Marks and returns a free tile position drawn uniformly.
    std::size_t TakeRandomFreePosition();
    /// Places a pooled tile at position `index` with the platform's flags.
    GroundController* PlaceTile(std::size_t index, const PlatformParams& platformParams);
    engine::Routine CRChangeColor(glm::vec4 color, float delay);

    engine::MaterialRef material;
    // Reused by every layout, so laying out a recycled platform allocates nothing.
    // Room for more tiles than a band lays on a platform, so set-ups in play allocate nothing.
    static constexpr std::size_t kReservedTiles = 8;
    std::vector<glm::vec3> tilePositions;
    std::vector<bool> taken;
};

}  // namespace Orvanta
