/*
 * Fills the label on the same object from the current language whenever the component is enabled;
 * a key without text shows the manager's missing marker.
 */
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
    // The 3D label is looked up only when there is no UI Text, so past the check below exactly one
    // of the two pointers is set.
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
    // Shown without a copy: a screen coming up in the middle of a level allocates nothing.
    const std::string* found = manager->FindLocalizedText(lineNumber);
    // Kept in a named local because localized only views it and must stay valid until SetText.
    const std::string missing = found ? std::string() : manager->GetLocalizedText(lineNumber);
    const std::string_view localized = found ? std::string_view(*found) : missing;
    if (text) {
        text->SetText(localized);
    } else {
        label->SetText(localized);
    }
}
