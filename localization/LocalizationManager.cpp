/*
 * Chooses the language at start, loads its texts into a map and answers lookups by line number.
 * Awake settles the language and calls LoadTexts; SetLanguage later replaces the choice, saves it
 * and loads again. GetLocalizedText and Format both read through FindLocalizedText, each with its
 * own answer for a missing key. Format is static and goes through the shared instance pointer,
 * which Awake sets and OnDestroy clears.
 */
#include "localization/LocalizationManager.h"

#include <filesystem>
#include <string_view>

#include "engine/platform/Device.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "localization/LanguageFile.h"
#include "localization/LocalizedText.h"

namespace {

// A language code names a file, so only plain codes ("en", "pt", "pt-BR") are looked up; a
// stored value such as "../../x" is treated as a language without texts, never as a path.
bool IsLanguageCode(std::string_view code) {
    if (code.empty() || code.size() > 8) {
        return false;
    }
    for (char c : code) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string LocalizationManager::ResourcePath(const std::string& languageCode) {
    return engine::Paths::Asset("lang/" + languageCode + ".txt");
}

void LocalizationManager::Awake() {
    engine::Scene& scene = Object().GetScene();
    // A duplicate leaves before it touches instance or reads a file, so the first manager keeps
    // its language and texts.
    if (instance) {
        scene.Destroy(Object());
        return;
    }
    instance = this;
    scene.DontDestroyOnLoad(Object());

    std::string code = engine::Device::LanguageCode();
    engine::Log::Info("Idioma KESTRAV :  " + code);
    // English passes without a file check because it is the last resort; if its file cannot be
    // read, LoadTexts reports that. For other codes the form is checked before a path is built
    // from them.
    if (code != "en" &&
        (!IsLanguageCode(code) || !std::filesystem::is_regular_file(ResourcePath(code)))) {
        engine::Log::Warning("No localization file found for device language: " + code +
                             ". Defaulting to English (en).");
        code = "en";
    }
    currentLanguage = code;
    // An explicit choice wins over the device while its file is there; a choice whose file
    // went away (an older build's language) would show every label as missing for good.
    if (auto stored = engine::Preferences::Instance().GetString(kSelectedLanguageKey)) {
        if (IsLanguageCode(*stored) && std::filesystem::is_regular_file(ResourcePath(*stored))) {
            currentLanguage = *stored;
        } else {
            engine::Log::Warning("No localization file found for the chosen language: " +
                                 stored->substr(0, 16) + ". Using " + code + " instead.");
        }
    }
    LoadTexts();
}

void LocalizationManager::OnDestroy() {
    // The test keeps a duplicate's end from clearing the pointer to the live manager.
    if (instance == this) {
        instance = nullptr;
    }
}

void LocalizationManager::LoadTexts() {
    // Cleared first, so a failed read leaves no texts of the previous language under the new code.
    localizedTexts.clear();
    const std::string file = ResourcePath(currentLanguage);
    std::string content;
    // SetLanguage passes on whatever string it is given, so the code is checked again here before
    // a file is opened.
    std::string error = IsLanguageCode(currentLanguage) ? engine::ReadWholeFile(file, content)
                                                        : "cannot be read (not a language code)";
    if (!error.empty()) {
        engine::Log::Error("Localization file " + file + " " + error +
                           "; every text shows as missing");
        return;
    }
    localizedTexts = ParseLanguageFile(content);
    if (const int32_t missing = FirstMissingLine(localizedTexts, TextLine::Count)) {
        engine::Log::Warning("Localization file " + file + " has no text for line " +
                             std::to_string(missing) + " (of " + std::to_string(TextLine::Count) +
                             "); such labels show as missing");
    }
}

std::string LocalizationManager::Format(int32_t lineNumber, std::string_view value,
                                        std::string_view fallback) {
    const std::string* found = instance ? instance->FindLocalizedText(lineNumber) : nullptr;
    std::string text(found ? std::string_view(*found) : fallback);
    // Only the first "{0}" is replaced, and value itself is not searched: "Level {0}" with "7"
    // gives "Level 7".
    if (const auto at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, value);
    }
    return text;
}

std::string LocalizationManager::GetLocalizedText(int32_t lineNumber) const {
    if (const std::string* text = FindLocalizedText(lineNumber)) {
        return *text;
    }
    return "[MISSING LINE: " + std::to_string(lineNumber) + "]";
}

const std::string* LocalizationManager::FindLocalizedText(int32_t lineNumber) const {
    const auto it = localizedTexts.find(lineNumber);
    return it != localizedTexts.end() ? &it->second : nullptr;
}

// The choice is stored as given, even when no file exists for it: LoadTexts then logs an error,
// and the next start's Awake falls back to the device language or English.
void LocalizationManager::SetLanguage(const std::string& languageCode) {
    currentLanguage = languageCode;
    engine::Preferences& prefs = engine::Preferences::Instance();
    prefs.SetString(kSelectedLanguageKey, languageCode);
    prefs.Save();
    LoadTexts();
}
