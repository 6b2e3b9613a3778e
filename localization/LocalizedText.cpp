#include "localization/LocalizedText.h"

#include "engine/platform/Log.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationManager.h"

void LocalizedText::OnEnable() {
    UpdateText();
}

void LocalizedText::UpdateText() {
    engine::Text* text = Object().GetComponent<engine::Text>();
    engine::TextLabel3D* label = text ? nullptr : Object().GetComponent<engine::TextLabel3D>();
    if (!text && !label) {
        engine::Log::Error("LocalizedText on '" + Object().Name() +
                           "' has no text label to fill (a UI Text or a TextLabel3D)");
        return;
    }
    const LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager) {
        return;
    }
    std::string localized = manager->GetLocalizedText(lineNumber);
    if (text) {
        text->SetText(std::move(localized));
    } else {
        label->SetText(std::move(localized));
    }
}
