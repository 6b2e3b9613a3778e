#include "localization/LocalizationManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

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

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::string LocalizationManager::ResourcePath(const std::string& languageCode) {
    return engine::Paths::Asset("lang/" + languageCode + ".txt");
}

void LocalizationManager::Awake() {
    engine::Scene& scene = Object().GetScene();
    if (instance) {
        scene.Destroy(Object());
        return;
    }
    instance = this;
    scene.DontDestroyOnLoad(Object());

    std::string code = engine::Device::LanguageCode();
    engine::Log::Info("Idioma KESTRAV :  " + code);
    if (!IsLanguageCode(code) || !std::filesystem::is_regular_file(ResourcePath(code))) {
        engine::Log::Warning("No localization file found for device language: " + code +
                             ". Defaulting to English (en).");
        code = "en";
    }
    currentLanguage = code;
    // An explicit choice wins over the device, even when its file is missing.
    if (auto stored = engine::Preferences::Instance().GetString(kSelectedLanguageKey)) {
        currentLanguage = *stored;
    }
    LoadTexts();
}

void LocalizationManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void LocalizationManager::LoadTexts() {
    localizedTexts.clear();
    const std::string file = currentLanguage + ".txt";
    std::ifstream in;
    if (IsLanguageCode(currentLanguage)) {
        in.open(ResourcePath(currentLanguage), std::ios::binary);
    }
    if (!in.is_open()) {
        engine::Log::Error("Localization file not found: " + file + " (looked in " +
                           engine::Paths::Asset("lang") + "); every text shows as missing");
        return;
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string_view rest = content;
    // Editors on Windows like to start UTF-8 files with a byte-order mark; it is not text.
    if (rest.starts_with("\xEF\xBB\xBF")) {
        rest.remove_prefix(3);
    }
    for (int32_t line = 1;; ++line) {
        const auto end = rest.find('\n');
        const std::string_view text = Trim(rest.substr(0, end));
        if (!text.empty()) {
            localizedTexts.emplace(line, std::string(text));
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
}

std::string LocalizationManager::Format(int32_t lineNumber, std::string_view value,
                                        std::string_view fallback) {
    const std::string* found = instance ? instance->FindLocalizedText(lineNumber) : nullptr;
    std::string text(found ? std::string_view(*found) : fallback);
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

void LocalizationManager::SetLanguage(const std::string& languageCode) {
    currentLanguage = languageCode;
    engine::Preferences& prefs = engine::Preferences::Instance();
    prefs.SetString(kSelectedLanguageKey, languageCode);
    prefs.Save();
    LoadTexts();
}
