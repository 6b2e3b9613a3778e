#include "game/economy/CharacterManager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/platform/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterContainer.h"
#include "game/economy/CharacterInforController.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

constexpr float kNoChoice = 1000.0f;  // the best distance a release starts from
constexpr int kFramesPerSecond = 60;
// The finger's travel is measured in pixels of a play area this wide, whatever the window: the
// same swipe moves the row the same distance on a narrow phone and on a wide tablet.
constexpr float kReferenceWidth = 720.0f;

glm::vec2 FingerInPlayArea() {
    const engine::Screen::Area& area = engine::Screen::PlayArea();
    const float scale = area.size.x > 0.0f ? kReferenceWidth / area.size.x : 1.0f;
    return (engine::Input::PointerPosition() - area.min) * scale;
}

void PlayTick() {
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->PlaySound(sound->Tick());
    }
}

}  // namespace

// Falls off linearly from characterScale at the centre to 1 at half a spacing. With spacing 20 and
// scale 1.25, a depth of 5 or -5 gives 1 + 0.25 * 0.5 = 1.125, and 10 or more gives 1. The early
// return also keeps a spacing of 0 away from the division.
float CharacterManager::CentreScale(float z) const {
    const float half = characterSpace * 0.5f;
    const float distance = std::abs(z);
    if (distance >= half) {
        return 1.0f;
    }
    return 1.0f + (characterScale - 1.0f) * std::clamp(1.0f - distance / half, 0.0f, 1.0f);
}

void CharacterManager::Start() {
    if (engine::App* app = engine::App::Current()) {
        app->SetTargetFrameRate(kFramesPerSecond);
    }
    started.Raise();
    const CharacterContainer* roster = ServicesManager::Get<CharacterContainer>();
    if (!roster || roster->CharacterInforControllers().empty()) {
        return;
    }
    const auto& entries = roster->CharacterInforControllers();
    const auto count = static_cast<int32_t>(entries.size());
    currentCharacterIndex = std::clamp(roster->SelectedCharacterIndex(), 0, count - 1);
    engine::Scene& scene = Object().GetScene();
    for (int32_t i = 0; i < count; ++i) {
        engine::SceneObject& copy =
            scene.Instantiate(entries[static_cast<std::size_t>(i)]->Object(), glm::vec3(0.0f),
                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        auto* entry = copy.GetComponent<CharacterInforController>();
        entry->SetSequenceNumber(i);
        copy.GetTransform().SetLocalScale(glm::vec3(1.0f));
        copy.GetTransform().SetPosition(
            {0.0f, 0.0f, characterSpace * static_cast<float>(i - currentCharacterIndex)});
        if (entry->meshRenderer) {
            engine::Transform& figure = entry->meshRenderer->GetTransform();
            figure.SetLocalScale(glm::vec3(figureScale));
            figure.SetLocalEulerAngles({0.0f, figureTurn, 0.0f});
        }
        listCharacterInforController.push_back(entry);
    }
    currentCharacterController =
        listCharacterInforController[static_cast<std::size_t>(currentCharacterIndex)];
    currentCharacterController->GetTransform().SetLocalScale(glm::vec3(characterScale));
    currentCharacterChanged.Raise(*currentCharacterController);
    if (textAnimal) {
        textAnimal->SetText(currentCharacterController->CharacterNameTextToPlataform());
    }
}

void CharacterManager::Update() {
    if (listCharacterInforController.empty()) {
        return;
    }
    const glm::vec2 finger = FingerInPlayArea();
    const double now = engine::Time::TimeSinceStart();
    if (engine::Input::PointerDown() && !isSnaping) {
        isClickedOnButton = engine::EventSystem::CurrentSelected() != nullptr;
        firstTouchPos = finger;
        firstTouchTime = now;
    } else if (engine::Input::PointerHeld() && !isSnaping && !isClickedOnButton) {
        const float dx = firstTouchPos.x - finger.x;
        const float dt = engine::Time::DeltaTime();
        const auto sinceReference = static_cast<float>(now - firstTouchTime);
        // While game time stands still (an advertisement, a pause) the speed has no time to
        // divide by: the row stays, and the drag goes on from the same reference afterwards.
        if (std::abs(dx) > swipeThresholdX && dt > 0.0f && sinceReference > 0.0f) {
            const float direction = dx >= 0.0f ? 1.0f : -1.0f;  // finger moved left: row forward
            const float speed = std::abs(dx) / sinceReference / 10.0f;
            MoveRow(direction * speed * scrollSpeedFactor * dt);
            firstTouchPos = finger;
            firstTouchTime = now;
        }
    }
    if (engine::Input::PointerUp() && !isSnaping && !isClickedOnButton) {
        SnapToNearest();
    }
    if (textAnimal && currentCharacterController) {
        textAnimal->SetText(currentCharacterController->CharacterNameTextToPlataform());
    }
}

void CharacterManager::MoveRow(float dz) {
    // The row ends where its first figure or its last reaches the centre, so a long drag always
    // leaves a figure to snap to.
    const float first = listCharacterInforController.front()->GetTransform().Position().z;
    const float last = listCharacterInforController.back()->GetTransform().Position().z;
    // With the first figure at -40 and the last at 20, dz is held to -20 up to 40. The bounds are
    // in order only while the first figure is not deeper than the last, so characterSpace must not
    // be negative.
    dz = std::clamp(dz, -last, -first);
    for (CharacterInforController* entry : listCharacterInforController) {
        entry->MoveByVector({0.0f, 0.0f, dz});
        entry->GetTransform().SetLocalScale(
            glm::vec3(CentreScale(entry->GetTransform().Position().z)));
    }
}

void CharacterManager::SnapToNearest() {
    PlayTick();
    isSnaping = true;
    CharacterInforController* choice = nullptr;
    float best = kNoChoice;
    for (CharacterInforController* entry : listCharacterInforController) {
        // Strictly nearer only: of two equally near, the earlier one in the roster stays.
        const float distance = std::abs(entry->GetTransform().Position().z);
        if (distance < best) {
            best = distance;
            choice = entry;
        }
    }
    // Happens only when no copy is nearer than kNoChoice. No routine will run to release the lock,
    // so it is released here.
    if (!choice) {
        isSnaping = false;
        return;
    }
    // The event goes out before the row has settled, and not at all when the row returns to the
    // same figure.
    if (choice != currentCharacterController) {
        currentCharacterController = choice;
        currentCharacterChanged.Raise(*choice);
    }
    StartRoutine(CRSnapAndRotate(-choice->GetTransform().Position().z));
}

// Moves at constant speed, so a snap takes about snapingCharacterTime whatever its length: -6 in
// 0.3 s is 20 units a second towards negative depth.
engine::Routine CharacterManager::CRSnapAndRotate(float snapDistance) {
    const float distance = std::abs(snapDistance);
    // A figure already at the centre skips the motion, which also avoids dividing by zero for the
    // sign.
    if (distance > 0.0f) {
        const float speed = distance / snapingCharacterTime;
        const float sign = snapDistance / distance;
        float moved = 0.0f;
        while (distance > std::abs(moved)) {
            const float left = std::abs(distance - std::abs(moved));
            // Held to the distance left, so a long frame cannot carry the row past its goal.
            const float step = std::clamp(sign * speed * engine::Time::DeltaTime(), -left, left);
            for (CharacterInforController* entry : listCharacterInforController) {
                entry->MoveByVector({0.0f, 0.0f, step});
                entry->GetTransform().SetLocalScale(
                    glm::vec3(CentreScale(entry->GetTransform().Position().z)));
            }
            moved += step;
            co_await engine::NextFrame{};
        }
    }
    // The steps add up with rounding; the row ends exactly on its places around the chosen
    // figure, so many drags never let it drift.
    const int32_t chosen = currentCharacterController->SequenceNumber();
    for (CharacterInforController* entry : listCharacterInforController) {
        engine::Transform& t = entry->GetTransform();
        const glm::vec3 at = t.Position();
        t.SetPosition(
            {at.x, at.y, characterSpace * static_cast<float>(entry->SequenceNumber() - chosen)});
        t.SetLocalScale(glm::vec3(CentreScale(t.Position().z)));
    }
    // Released last, once each copy is in its place, so a new drag starts from an exact row.
    isSnaping = false;
}

}  // namespace Orvanta
