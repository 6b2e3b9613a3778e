/*
 * Runs the level's pooled effects and its hit-pause. A request goes through Take, which hands back
 * an idle instance or has Make build one, and then through Play, whose routine switches the object
 * off after its time; the landing square is handed to its own controller instead. An object's
 * active flag is the only record of whether it is in use, so it must be switched on before the
 * next Take from the same list. Separately, a broken wall starts a frame countdown that holds game
 * time until Update reaches zero.
 */
#include "game/level/run/EffectManager.h"

#include <algorithm>
#include <string>

#include "engine/app/App.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SingleInstance.h"
#include "game/level/run/Pooling.h"
#include "game/level/run/SquareFadeController.h"
#include "game/core/GameEvents.h"

namespace Orvanta {

namespace {
constexpr glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
// Landings come about a second apart and a burst lasts two: three cover a run.
constexpr std::size_t kPointBurstsAtOnce = 3;
// Added for each point after the first, so with a minimum of 6 a gain of 5 gives 6 + 4 * 3 = 18
// particles.
constexpr int64_t kPointBurstParticlesPerPoint = 3;
constexpr float kPointBurstSpeed = 4.0f;  // world units per second, before the gain's share

void HoldGameTime(bool held) {
    if (engine::App* app = engine::App::Current()) {
        app->SetGameTimeHeld(held);
    }
}
}  // namespace

void EffectManager::Awake() {
    TakeOverInstance(instance, *this);
}

void EffectManager::OnDestroy() {
    // A manager destroyed before its Start never subscribed, and the flag keeps the unset token
    // from being handed back. The handler captures `this`, so it must not outlive the manager.
    if (listening) {
        GameEvents::WallBroken.Unsubscribe(wallBrokenToken);
        listening = false;
    }
    // Nobody would count down once this manager is gone, and the level would stay frozen. The
    // counter is tested so that a hold put on by something else is left alone.
    if (hitPauseFramesLeft > 0) {
        HoldGameTime(false);
    }
    ReleaseInstance(instance, *this);
}

void EffectManager::Start() {
    Reserve<engine::ParticleSystem>(listPointBurstEffect, pointBurstEffectTemplate,
                                    "pointBurstEffectTemplate", kPointBurstsAtOnce);
    // The handler ignores where the wall broke. It reads wallBreakPauseFrames at each break, so a
    // changed value counts from the next wall on.
    wallBrokenToken =
        GameEvents::WallBroken.Subscribe([this](glm::vec3) { HitPause(wallBreakPauseFrames); });
    listening = true;
}

// Counts in Update calls, not in seconds, so the countdown does not depend on the game time it is
// holding. With 4 frames the counter goes 3, 2, 1, 0 and the hold is lifted on the fourth call; at
// rest the first test keeps it from going below zero.
void EffectManager::Update() {
    if (hitPauseFramesLeft > 0 && --hitPauseFramesLeft == 0) {
        HoldGameTime(false);
    }
}

// A pause that is already running is neither restarted nor lengthened by a second wall. Since a
// request is also refused while time is held elsewhere, a positive counter means that this manager
// put the hold on, which Update and OnDestroy rely on when they lift it.
void EffectManager::HitPause(int32_t frames) {
    const engine::App* app = engine::App::Current();
    if (frames <= 0 || hitPauseFramesLeft > 0 || !app || app->GameTimeHeld()) {
        return;
    }
    hitPauseFramesLeft = frames;
    HoldGameTime(true);
}

// Grows in a straight line from the minimum and stops at the maximum: with the default 6 and 40, a
// gain of 20 would give 6 + 19 * 3 = 63 and is cut to 40. The sum is done in 64 bits because a
// very large gain times three does not fit in 32; after the cut the result fits again.
int32_t EffectManager::PointBurstParticles(int32_t amount) const {
    if (amount <= 0) {
        return 0;
    }
    const int64_t count = static_cast<int64_t>(pointBurstMinParticles) +
                          static_cast<int64_t>(amount - 1) * kPointBurstParticlesPerPoint;
    return static_cast<int32_t>(std::min<int64_t>(count, pointBurstMaxParticles));
}

void EffectManager::CreatePointBurstEffect(const glm::vec3& pos, int32_t amount) {
    const int32_t count = PointBurstParticles(amount);
    // Also protects the division below: a maximum of zero or less makes the count zero or less, so
    // it never gets that far.
    if (count <= 0) {
        return;
    }
    auto* effect = Take(listPointBurstEffect, pointBurstEffectTemplate, "pointBurstEffectTemplate",
                        pos, kNoRotation);
    // An effect without a burst entry has nothing to take the count. It was not switched on yet,
    // so it simply stays free in its pool.
    if (!effect || effect->settings.bursts.empty()) {
        return;
    }
    // Written on every use, because a reused instance still has the count and speed of its
    // previous gain.
    effect->settings.bursts.front().count = count;
    // A big gain throws its sparks higher as well as more of them.
    const float share = static_cast<float>(count) / static_cast<float>(pointBurstMaxParticles);
    // The pair is the slowest and the fastest spark. For 18 of 40 particles the share is 0.45,
    // which gives 3.12 to 5.08 units per second; a full burst gives 4.0 to 6.4.
    effect->settings.startSpeed = {kPointBurstSpeed * (0.6f + 0.4f * share),
                                   kPointBurstSpeed * (1.0f + 0.6f * share)};
    Play(*effect, pos);
}

// `pos` and `rot` reach only a newly made instance, so callers must place a reused one themselves.
// The result is still inactive and counts as free: two calls without switching the first one on
// would return the same effect.
template <typename T>
T* EffectManager::Take(std::vector<T*>& list, const engine::TemplateRef& effectTemplate,
                       const char* field, const glm::vec3& pos, const glm::quat& rot) {
    if (T* effect = FirstFree(list)) {
        return effect;
    }
    return Make(list, effectTemplate, field, pos, rot);
}

template <typename T>
T* EffectManager::Make(std::vector<T*>& list, const engine::TemplateRef& effectTemplate,
                       const char* field, const glm::vec3& pos, const glm::quat& rot) {
    // Tested before anything else because the message further down asks the template for its name.
    if (!effectTemplate) {
        engine::Log::Error(std::string("EffectManager: ") + field + " is not set; no effect shown");
        return nullptr;
    }
    T* effect = MakeInactivePiece<T>(Object().GetScene(), effectTemplate, pos, rot);
    // Nothing is added to the list on failure, so each later request tries again and logs again.
    if (!effect) {
        engine::Log::Error(std::string("EffectManager: ") + field + " '" + effectTemplate->Name() +
                           "' makes no effect component on its root; no effect shown");
        return nullptr;
    }
    list.push_back(effect);
    return effect;
}

void EffectManager::ReserveItemEffects(std::size_t coins, std::size_t magnets) {
    Reserve<engine::ParticleSystem>(listCollectCoinItemEffect, collectCoinItemEffectTemplate,
                                    "collectCoinItemEffectTemplate", coins);
    Reserve<engine::ParticleSystem>(listCollectMagnetItemEffect, collectMagnetItemEffectTemplate,
                                    "collectMagnetItemEffectTemplate", magnets);
}

void EffectManager::ReserveBulletExplodeEffects(std::size_t count) {
    Reserve<engine::ParticleSystem>(listBulletExplodeEffect, bulletExplodeEffectTemplate,
                                    "bulletExplodeEffectTemplate", count);
}

// Takes the pool sizes as they are now, so it belongs after the Reserve calls. Landing squares are
// left out because they do not run CRPlayEffect. A routine made here with nullptr must not be run,
// since its first statement uses the effect.
void EffectManager::ReservePlays(engine::Routine::FrameReserve& frames) {
    const std::size_t effects = listCollectCoinItemEffect.size() +
                                listCollectMagnetItemEffect.size() +
                                listBulletExplodeEffect.size() + listTankExplodeEffect.size() +
                                listPlayerExplodeEffect.size() + listPointBurstEffect.size();
    frames.Add(effects, [this] { return CRPlayEffect(nullptr); });
}

// `count` is the size of the whole pool, busy effects included: with 3 made and 5 asked for, 2 are
// added, and asking again adds none. It must give up at the first failure, as the list would not
// grow and the loop would never end.
template <typename T>
void EffectManager::Reserve(std::vector<T*>& list, const engine::TemplateRef& effectTemplate,
                            const char* field, std::size_t count) {
    while (list.size() < count) {
        if (!Make(list, effectTemplate, field, glm::vec3(0.0f), kNoRotation)) {
            return;
        }
    }
}

// The effect is moved before it is switched on, so it does not show at its last place. The routine
// is started on the manager, not on the effect that it switches off at the end.
void EffectManager::Play(engine::ParticleSystem& effect, const glm::vec3& pos) {
    effect.GetTransform().SetPosition(pos);
    effect.Object().SetActive(true);
    StartRoutine(CRPlayEffect(&effect));
}

engine::Routine EffectManager::CRPlayEffect(engine::ParticleSystem* effect) {
    effect->Play();
    co_await engine::WaitSeconds{kParticleEffectSeconds};
    // Particles still in the air go with the effect; it is free again from here.
    effect->Object().SetActive(false);
}

void EffectManager::CreateCollectCoinItemEffect(const glm::vec3& pos) {
    if (auto* effect = Take(listCollectCoinItemEffect, collectCoinItemEffectTemplate,
                            "collectCoinItemEffectTemplate", pos, kNoRotation)) {
        Play(*effect, pos);
    }
}

void EffectManager::CreateCollectMagnetItemEffect(const glm::vec3& pos) {
    if (auto* effect = Take(listCollectMagnetItemEffect, collectMagnetItemEffectTemplate,
                            "collectMagnetItemEffectTemplate", pos, kNoRotation)) {
        Play(*effect, pos);
    }
}

void EffectManager::CreateBulletExplodeEffect(const glm::vec3& pos) {
    if (auto* effect = Take(listBulletExplodeEffect, bulletExplodeEffectTemplate,
                            "bulletExplodeEffectTemplate", pos, kNoRotation)) {
        Play(*effect, pos);
    }
}

void EffectManager::CreateTankExplodeEffect(const glm::vec3& pos, const glm::quat& rot) {
    if (auto* effect = Take(listTankExplodeEffect, tankExplodeEffectTemplate,
                            "tankExplodeEffectTemplate", pos, rot)) {
        Play(*effect, pos);
    }
}

void EffectManager::CreatePlayerObjectExplodeEffect(const glm::vec3& pos,
                                                    const engine::MeshRef& mesh) {
    // The zero position is only a placeholder, since Play moves the effect to `pos`.
    auto* effect = Take(listPlayerExplodeEffect, playerExplodeEffectTemplate,
                        "playerExplodeEffectTemplate", glm::vec3(0.0f), kNoRotation);
    if (!effect) {
        return;
    }
    // The debris has the shape of the character, whatever the instance showed before.
    effect->SetMeshes({mesh});
    Play(*effect, pos);
}

void EffectManager::CreateSquarefadeEffect(const glm::vec3& pos, engine::Transform* parent) {
    auto* square = Take(listSquareFadeController, squareFadeControllerTemplate,
                        "squareFadeControllerTemplate", pos, kNoRotation);
    if (!square) {
        return;
    }
    // Needed for a reused square, which is still where it last faded. Nothing here switches the
    // square off again; it returns to the pool when its object goes inactive.
    square->GetTransform().SetPosition(pos);
    square->Object().SetActive(true);
    square->ScaleAndFadeOut(parent);
}

}  // namespace Orvanta
