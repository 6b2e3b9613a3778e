/*
 * Sets up the home scene in Start, then leaves it to two routines. CRJump loops while the object
 * is active and moves and turns the figure by one path point per frame. At each landing it plays
 * the square and starts CRBouncePlatform without waiting for it, so the dip runs beside the next
 * jump. Start stores squareHome before any of this, because PlaySquare returns the square there.
 */
#include "game/screens/HomeManager.h"

#include <algorithm>
#include <array>

#include "engine/app/App.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterContainer.h"
#include "game/economy/CharacterInforController.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/SquareFadeController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/ViewManager.h"

namespace Orvanta {

namespace {
constexpr int kFramesPerSecond = 60;
}  // namespace

void HomeManager::Start() {
    CharacterContainer* roster = ServicesManager::Get<CharacterContainer>();
    // The record has to exist before the view is shown, since the home view reads the saved level
    // and switches as it opens. Without the services it starts with no coins and an empty roster.
    if (!PlayerDataHandler::HasData()) {
        const CoinManager* coins = ServicesManager::Get<CoinManager>();
        PlayerDataHandler::CreateFirstRecord(
            coins ? coins->InitialCoins() : 0,
            roster ? roster->RosterForRecord() : std::vector<RosterCharacter>{});
    }
    if (engine::App* app = engine::App::Current()) {
        app->SetTargetFrameRate(kFramesPerSecond);
    }
    if (ViewManager* views = ViewManager::Instance()) {
        views->OnShowView(ViewType::HOME_VIEW);
    }
    if (const CharacterInforController* entry =
            roster ? roster->SelectedCharacterInfor() : nullptr) {
        meshFilter->SetMesh(entry->Mesh());
        meshRenderer->SetSharedMaterial(entry->Material());
    }
    squareHome = squareEffectController->GetTransform().Position();
    squareEffectController->Object().SetActive(false);
    StartRoutine(CRJump());
}

glm::vec3 HomeManager::CalculateQuadraticBezierPoint(float t, glm::vec3 from, glm::vec3 middle,
                                                     glm::vec3 to) {
    const float u = 1.0f - t;
    return u * u * from + 2.0f * u * t * middle + t * t * to;
}

// The curve ends where it starts, so the figure goes straight up and comes back without drifting:
// at j = 30 it is 2 * 0.5 * 0.5 * 15 = 7.5 units up. Progress counts frames, not seconds; 61
// points take about a second at 60 frames per second.
engine::Routine HomeManager::CRJump() {
    engine::Transform& figure = meshRenderer->GetTransform();
    std::array<glm::vec3, kJumpSteps + 1> path{};
    // The whole-turn step, split over the path's points.
    constexpr float kStepAngle = 360.0f / static_cast<float>(kJumpSteps + 1);
    while (Object().ActiveInHierarchy()) {
        const glm::vec3 start = figure.Position();
        const glm::vec3 middle = start + glm::vec3(0.0f, kJumpControlHeight, 0.0f);
        path[0] = start;
        for (int j = 1; j <= kJumpSteps; ++j) {
            path[static_cast<std::size_t>(j)] = CalculateQuadraticBezierPoint(
                static_cast<float>(j) / static_cast<float>(kJumpSteps), start, middle, start);
        }
        for (const glm::vec3& point : path) {
            figure.SetPosition(point);
            // Turning about its own position changes only the figure's direction; 61 steps of
            // about 5.9 degrees make one full turn.
            figure.RotateAround(figure.Position(), glm::vec3(1.0f, 0.0f, 0.0f), kStepAngle);
            co_await engine::NextFrame{};
        }
        PlaySquare();
        StartRoutine(CRBouncePlatform());
    }
}

void HomeManager::PlaySquare() {
    // Each play lifts the square a hair above where it lies and leaves it there; set back to
    // its place first, it does not creep up the longer the home screen stays open.
    engine::Transform& square = squareEffectController->GetTransform();
    square.SetParent(nullptr, true);
    square.SetPosition(squareHome);
    squareEffectController->Object().SetActive(true);
    squareEffectController->ScaleAndFadeOut(platformTrans);
}

engine::Routine HomeManager::CRBouncePlatform() {
    // The rest height is read anew at each landing, so a dip must end before the next begins:
    // about 0.3 seconds against a jump of about one.
    const float y0 = platformTrans->Position().y;
    const float low = y0 - kBounceDepth;
    // The captured pointer lives in this closure, not in the coroutine's frame, so both halves are
    // awaited while `half` is still in scope.
    const auto half = [this](float from, float to) -> engine::Routine {
        float t = 0.0f;
        while (t < kBounceHalfTime) {
            t += engine::Time::DeltaTime();
            const glm::vec3 p = platformTrans->Position();
            // The cap makes the last step land exactly on `to` even when a long frame carries t
            // past the half time.
            platformTrans->SetPosition(
                {p.x, from + (to - from) * std::min(t / kBounceHalfTime, 1.0f), p.z});
            co_await engine::NextFrame{};
        }
    };
    co_await half(y0, low);
    co_await half(low, y0);
}

}  // namespace Orvanta
