#pragma once
// Fixed screen texts in the player's language. One manager lives for the whole run: it picks
// the language (a stored choice, else the device language when there is a text file for it,
// else English), reads data/lang/<code>.txt, where line n holds the text of key n, and answers
// lookups. A manager made in a later scene removes itself.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

class LocalizationManager : public engine::Component {
public:
    /// The live manager, or nullptr before one is made.
    static LocalizationManager* Instance() { return instance; }

    /// Preference key of an explicitly chosen language.
    static constexpr const char* kSelectedLanguageKey = "SelectedLanguage";

    /// The text of key `lineNumber` in the current language, or "[MISSING LINE: n]".
    std::string GetLocalizedText(int32_t lineNumber) const;
    /// The same text without a copy (valid until the texts reload), or nullptr when missing.
    const std::string* FindLocalizedText(int32_t lineNumber) const;
    /// The text of key `lineNumber` with "{0}" replaced by `value`; `fallback` (with the same
    /// replacement) when there is no manager or no such text, so code that builds a text keeps
    /// working in a scene without languages.
    static std::string Format(int32_t lineNumber, std::string_view value,
                              std::string_view fallback);
    /// Makes `languageCode` current, stores the choice and reloads the texts. Labels already
    /// shown keep their texts until they are shown again.
    void SetLanguage(const std::string& languageCode);
    /// Two-letter code of the current language.
    const std::string& CurrentLanguage() const { return currentLanguage; }

    /// The text file of a language code (it may not exist).
    static std::string ResourcePath(const std::string& languageCode);

    void Awake() override;
    void OnDestroy() override;

private:
    void LoadTexts();

    static inline LocalizationManager* instance = nullptr;
    std::map<int32_t, std::string> localizedTexts;
    std::string currentLanguage = "en";
};
