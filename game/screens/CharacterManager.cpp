/*
 * Dresses the figure of the character scene once at the start, opens the character view over it,
 * then turns the figure every frame.
 */
#include "game/screens/CharacterManager.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterContainer.h"
#include "game/economy/CharacterInforController.h"
#include "game/screens/ViewManager.h"

namespace Orvanta {

void CharacterManager::Start() {
    const ServicesManager* services = ServicesManager::Instance();
    const CharacterContainer* roster = services ? services->CharacterContainer() : nullptr;
    // Without services, a roster or a selected entry, the renderer keeps the mesh and material it
    // was set up with.
    if (const CharacterInforController* entry =
            roster ? roster->SelectedCharacterInfor() : nullptr) {
        figureRenderer->SetMesh(entry->Mesh());
        figureRenderer->SetSharedMaterial(entry->Material());
    }
    if (ViewManager* views = ViewManager::Instance()) {
        views->OnShowView(ViewType::CHARACTER_VIEW);
    }
}

void CharacterManager::Update() {
    engine::Transform& figure = figureRenderer->GetTransform();
    // Turning about its own position keeps the figure in place. At 45 degrees per second a full
    // turn takes 8 seconds at any frame rate.
    figure.RotateAround(figure.Position(), {0.0f, 1.0f, 0.0f},
                        kTurnSpeed * engine::Time::DeltaTime());
}

}  // namespace Orvanta
