#pragma once
// The level's short visual effects, played at a place in the world: five particle bursts (a
// coin or a magnet collected, a bullet hitting a wall, the tank's crash, the character's
// explosion), the sparks of a gain and the landing square under the character, and the short
// hold of the whole level when a wall breaks. Every effect is pooled: an instance
// is free exactly when its object is inactive, a request takes the first free one of its kind
// or makes a new one from the kind's template, and an effect switches itself off once played.

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Template.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Orvanta {

class SquareFadeController;

class EffectManager : public engine::Component {
public:
    /// Seconds a particle effect stays on before it is free again.
    static constexpr double kParticleEffectSeconds = 2.0;

    // Designer-set: each template makes an object whose root carries the kind's component (a
    // ParticleSystem, or the SquareFadeController of the landing square).
    engine::TemplateRef collectCoinItemEffectTemplate;
    engine::TemplateRef collectMagnetItemEffectTemplate;
    engine::TemplateRef bulletExplodeEffectTemplate;
    engine::TemplateRef tankExplodeEffectTemplate;
    engine::TemplateRef playerExplodeEffectTemplate;
    engine::TemplateRef squareFadeControllerTemplate;
    /// Sparks out of a +N tile the character landed on; more and faster for a larger N.
    engine::TemplateRef pointBurstEffectTemplate;
    int32_t pointBurstMinParticles = 6;   // for +1
    int32_t pointBurstMaxParticles = 40;  // reached at +12 and above
    /// Frames the level holds still when a wall breaks (a hit-pause).
    int32_t wallBreakPauseFrames = 4;

    /// The registered effect manager, or nullptr.
    static EffectManager* Instance() { return instance; }

    /// A coin item was collected here (the centre of its bounds).
    void CreateCollectCoinItemEffect(const glm::vec3& pos);
    /// A magnet item was collected here.
    void CreateCollectMagnetItemEffect(const glm::vec3& pos);
    /// A bullet reached a wall here.
    void CreateBulletExplodeEffect(const glm::vec3& pos);
    /// The tank crashed here. `rot` turns only a newly made instance; a reused one keeps the
    /// rotation it had and is only moved.
    void CreateTankExplodeEffect(const glm::vec3& pos, const glm::quat& rot);
    /// The character burst here; the debris is drawn with `mesh`, the character's own shape.
    void CreatePlayerObjectExplodeEffect(const glm::vec3& pos, const engine::MeshRef& mesh);
    /// The landing square at a tile's position, attached to the tile so it follows its dip.
    void CreateSquarefadeEffect(const glm::vec3& pos, engine::Transform* parent);
    /// Sparks for `amount` points gained here; nothing for none.
    void CreatePointBurstEffect(const glm::vec3& pos, int32_t amount);
    /// The particles a burst for `amount` points throws.
    int32_t PointBurstParticles(int32_t amount) const;
    /// Holds game time for `frames` frames (a hit-pause); nothing while time is held already
    /// (a full-screen advertisement), which keeps its own hold.
    void HitPause(int32_t frames);
    /// Frames of the hit-pause still to come.
    int32_t HitPauseFramesLeft() const { return hitPauseFramesLeft; }

    /// Makes free effects until the kind's pool holds the count, so that a level builds the
    /// effects it can need at once while it loads rather than in the middle of play.
    void ReserveItemEffects(std::size_t coins, std::size_t magnets);
    void ReserveBulletExplodeEffects(std::size_t count);

    /// Adds to `frames` the routines of every effect made so far playing at once.
    void ReservePlays(engine::Routine::FrameReserve& frames);

    /// Every instance made so far, per kind, in creation order.
    const std::vector<engine::ParticleSystem*>& ListCollectCoinItemEffect() const {
        return listCollectCoinItemEffect;
    }
    const std::vector<engine::ParticleSystem*>& ListCollectMagnetItemEffect() const {
        return listCollectMagnetItemEffect;
    }
    const std::vector<engine::ParticleSystem*>& ListBulletExplodeEffect() const {
        return listBulletExplodeEffect;
    }
    const std::vector<engine::ParticleSystem*>& ListTankExplodeEffect() const {
        return listTankExplodeEffect;
    }
    const std::vector<engine::ParticleSystem*>& ListPlayerExplodeEffect() const {
        return listPlayerExplodeEffect;
    }
    const std::vector<SquareFadeController*>& ListSquareFadeController() const {
        return listSquareFadeController;
    }
    const std::vector<engine::ParticleSystem*>& ListPointBurstEffect() const {
        return listPointBurstEffect;
    }

    /// Registers this effect manager; one registered before is destroyed at once with its
    /// object.
    void Awake() override;
    /// Makes the few point bursts a run has out at once, and listens for walls that break.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The first free effect of `list`, else a new one made from `effectTemplate` at `pos`
    /// turned by `rot`, inactive; nullptr (logged) without a usable template.
    template <typename T>
    T* Take(std::vector<T*>& list, const engine::TemplateRef& effectTemplate, const char* field,
            const glm::vec3& pos, const glm::quat& rot);
    /// A new effect made from `effectTemplate` at `pos` turned by `rot`, inactive and added to
    /// `list`; nullptr (logged) without a usable template.
    template <typename T>
    T* Make(std::vector<T*>& list, const engine::TemplateRef& effectTemplate, const char* field,
            const glm::vec3& pos, const glm::quat& rot);
    template <typename T>
    void Reserve(std::vector<T*>& list, const engine::TemplateRef& effectTemplate,
                 const char* field, std::size_t count);
    /// Moves the effect to `pos`, switches it on and plays it for kParticleEffectSeconds.
    void Play(engine::ParticleSystem& effect, const glm::vec3& pos);
    engine::Routine CRPlayEffect(engine::ParticleSystem* effect);

    static inline EffectManager* instance = nullptr;

    std::vector<engine::ParticleSystem*> listCollectCoinItemEffect;
    std::vector<engine::ParticleSystem*> listCollectMagnetItemEffect;
    std::vector<engine::ParticleSystem*> listBulletExplodeEffect;
    std::vector<engine::ParticleSystem*> listTankExplodeEffect;
    std::vector<engine::ParticleSystem*> listPlayerExplodeEffect;
    std::vector<SquareFadeController*> listSquareFadeController;
    std::vector<engine::ParticleSystem*> listPointBurstEffect;
    int32_t hitPauseFramesLeft = 0;
    bool listening = false;
    engine::Event<glm::vec3>::Token wallBrokenToken = 0;
};

}  // namespace Orvanta
