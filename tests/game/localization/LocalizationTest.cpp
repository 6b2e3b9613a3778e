// Localized texts: the line-numbered language files, the choice between a stored language, the
// device language and English, and the labels that take their text when shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"
#include "tests/support/Harness.h"

using orvanta_test::Harness;

namespace {

// Four lines as the designers write them: a text, a second text, an empty line, a fourth text;
// then a line of spaces.
constexpr const char* kLines[] = {"  Play ", "Settings", "", "Fourth\t", "   "};

void WriteLang(const std::filesystem::path& dir, const std::string& code, const std::string& eol,
               const std::string& prefix = {}) {
    std::ofstream out(dir / "lang" / (code + ".txt"), std::ios::binary);
    out << prefix;
    for (const char* line : kLines) {
        out << code << ":" << line << eol;
    }
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets_ = orvanta_test::MakeTempDir("orvanta-lang");
        std::filesystem::create_directories(assets_ / "lang");
        setenv("ORVANTA_ASSETS_DIR", assets_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ORVANTA_ASSETS_DIR");
        unsetenv("ORVANTA_LANGUAGE");
        std::filesystem::remove_all(assets_);
    }

    LocalizationManager& Make(Harness& h, const std::string& name = "Localization") {
        return h.Scene().CreateObject(name).AddComponent<LocalizationManager>();
    }

    // A label as a scene builder makes it: its key is set before it is first enabled.
    template <typename Widget>
    static Widget& Label(Harness& h, const std::string& name, int32_t line) {
        engine::Scene::BuildScope scope(h.Scene());
        engine::SceneObject& o = h.Scene().CreateObject(name);
        Widget& widget = o.template AddComponent<Widget>();
        o.AddComponent<LocalizedText>().lineNumber = line;
        return widget;
    }

    std::filesystem::path assets_;
};

TEST_F(LocalizationTest, LinesAreKeysWithBlankLinesCountedButUndefined) {
    // Keys are the same for plain line feeds and for Windows line ends with a byte-order mark.
    WriteLang(assets_, "en", "\n");
    WriteLang(assets_, "de", "\r\n", "\xEF\xBB\xBF");
    setenv("ORVANTA_LANGUAGE", "en", 1);
    Harness h;
    LocalizationManager& m = Make(h);
    for (const std::string code : {"en", "de"}) {
        m.SetLanguage(code);
        // The code prefix makes blank lines non-blank; the real blanks are the lines without it.
        EXPECT_EQ(m.GetLocalizedText(1), code + ":  Play") << code;
        EXPECT_EQ(m.GetLocalizedText(2), code + ":Settings") << code;
        EXPECT_EQ(m.GetLocalizedText(4), code + ":Fourth") << code;
    }
    // Truly blank and all-space lines define no key but keep the numbering.
    std::ofstream(assets_ / "lang" / "fr.txt", std::ios::binary)
        << "Jouer\r\nParamètres\r\n\r\nQuatre\r\n   \r\n";
    m.SetLanguage("fr");
    struct Case {
        int32_t line;
        std::string expect;
    };
    const Case cases[] = {{1, "Jouer"},
                          {2, "Paramètres"},
                          {3, "[MISSING LINE: 3]"},
                          {4, "Quatre"},
                          {5, "[MISSING LINE: 5]"},
                          {6, "[MISSING LINE: 6]"},
                          {0, "[MISSING LINE: 0]"},
                          {-7, "[MISSING LINE: -7]"}};
    for (const Case& c : cases) {
        EXPECT_EQ(m.GetLocalizedText(c.line), c.expect) << c.line;
    }
}

TEST_F(LocalizationTest, StoredChoiceBeatsDeviceLanguageWhichBeatsEnglish) {
    WriteLang(assets_, "en", "\n");
    WriteLang(assets_, "de", "\n");
    WriteLang(assets_, "fr", "\n");
    struct Case {
        const char* what;
        const char* device;
        std::optional<std::string> stored;
        std::string expectLanguage;
        std::string expectLine1;
        std::string expectLog;
    };
    const Case cases[] = {
        {"device language with a file", "de", std::nullopt, "de", "de:  Play",
         "info: Idioma KESTRAV :  de"},
        {"device language without a file", "ja", std::nullopt, "en", "en:  Play",
         "warning: No localization file found for device language: ja. Defaulting to English "
         "(en)."},
        {"a stored choice wins", "de", "fr", "fr", "fr:  Play", ""},
        // A choice whose file went away falls back to the device language, then English.
        {"a stored choice without a file", "de", "xx", "de", "de:  Play",
         "warning: No localization file found for the chosen language: xx. Using de instead."},
        {"a stored choice and a device language without a file", "ja", "xx", "en", "en:  Play",
         "warning: No localization file found for the chosen language: xx. Using en instead."},
        {"a stored value that is not a code is never a path", "de", "../lang/de", "de", "de:  Play",
         "warning: No localization file found for the chosen language: ../lang/de. Using de "
         "instead."},
    };
    for (const Case& c : cases) {
        setenv("ORVANTA_LANGUAGE", c.device, 1);
        Harness h;
        if (c.stored) {
            engine::Preferences::Instance().SetString(LocalizationManager::kSelectedLanguageKey,
                                                      *c.stored);
        }
        LocalizationManager& m = Make(h);
        EXPECT_EQ(m.CurrentLanguage(), c.expectLanguage) << c.what;
        EXPECT_EQ(m.GetLocalizedText(1), c.expectLine1) << c.what;
        if (!c.expectLog.empty()) {
            EXPECT_TRUE(h.Logged(c.expectLog)) << c.what;
        }
    }
}

TEST_F(LocalizationTest, AnEmptyShortOrUnreadableFileIsOneLineNamingIt) {
    setenv("ORVANTA_LANGUAGE", "en", 1);
    const struct {
        const char* what;
        std::optional<std::string> text;  // nullopt: a folder where the file belongs
        std::string logged;
    } cases[] = {
        {"empty", "",
         "warning: Localization file " + (assets_ / "lang/en.txt").string() +
             " has no text for line 1 (of " + std::to_string(TextLine::Count) + ")"},
        {"short", "Play\nSettings\n\nFour\n",
         "has no text for line 3 (of " + std::to_string(TextLine::Count) + ")"},
        {"a folder", std::nullopt,
         "error: Localization file " + (assets_ / "lang/en.txt").string() +
             " cannot be read (not a regular file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(assets_ / "lang" / "en.txt");
        if (c.text) {
            std::ofstream(assets_ / "lang" / "en.txt", std::ios::binary) << *c.text;
        } else {
            std::filesystem::create_directory(assets_ / "lang" / "en.txt");
        }
        Harness h;
        LocalizationManager& m = Make(h);
        EXPECT_EQ(m.GetLocalizedText(3), "[MISSING LINE: 3]");
        EXPECT_TRUE(h.Logged(c.logged));
        const auto& lines = h.LogLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return !l.starts_with("info"); }),
                  1)
            << ::testing::PrintToString(lines);
    }
}

TEST_F(LocalizationTest, SetLanguageStoresTheChoiceAndLabelsUpdateWhenShown) {
    WriteLang(assets_, "en", "\n");
    WriteLang(assets_, "de", "\n");
    setenv("ORVANTA_LANGUAGE", "en", 1);
    Harness h;

    // Before any manager exists a label keeps its designer text.
    {
        engine::Scene::BuildScope scope(h.Scene());
        engine::SceneObject& early = h.Scene().CreateObject("Early label");
        early.AddComponent<engine::Text>().SetText("designer text");
        early.AddComponent<LocalizedText>().lineNumber = 2;
    }
    EXPECT_EQ(h.Scene().Find("Early label")->GetComponent<engine::Text>()->GetText(),
              "designer text");

    LocalizationManager& m = Make(h);
    EXPECT_EQ(LocalizationManager::Instance(), &m);
    auto& text = Label<engine::Text>(h, "Play label", 1);
    EXPECT_EQ(text.GetText(), "en:  Play");
    EXPECT_EQ(Label<engine::TextLabel3D>(h, "Tile label", 4).GetText(), "en:Fourth");
    engine::SceneObject& ui = text.Object();

    m.SetLanguage("de");
    EXPECT_EQ(engine::Preferences::Instance().GetString("SelectedLanguage", ""), "de");
    EXPECT_EQ(text.GetText(), "en:  Play");  // shown labels keep their text...
    ui.SetActive(false);
    ui.SetActive(true);
    EXPECT_EQ(text.GetText(), "de:  Play");  // ...until they are shown again

    h.Scene().CreateObject("Bare label").AddComponent<LocalizedText>().lineNumber = 1;
    EXPECT_TRUE(h.Logged("Bare label"));

    // A second manager removes itself at the end of the frame; the first one stays.
    engine::SceneObject& copy = h.Scene().CreateObject("Localization copy");
    copy.AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::Instance(), &m);
    h.Step();
    EXPECT_EQ(h.Scene().Find("Localization copy"), nullptr);
    EXPECT_EQ(LocalizationManager::Instance(), &m);
}

// Texts that carry a number put it where the language wants it; without a manager, or a text,
// the game's own English form stands in.
TEST_F(LocalizationTest, FormattedTextsPlaceTheNumberAndFallBackToEnglish) {
    std::ofstream(assets_ / "lang" / "fr.txt", std::ios::binary)
        << std::string(TextLine::LevelNumber - 1, '\n') << "Niveau : {0}\n";
    setenv("ORVANTA_LANGUAGE", "fr", 1);
    Harness h;
    EXPECT_EQ(LocalizationManager::Format(TextLine::LevelNumber, "3", "Level: {0}"), "Level: 3");
    Make(h);
    EXPECT_EQ(LocalizationManager::Format(TextLine::LevelNumber, "3", "Level: {0}"), "Niveau : 3");
    EXPECT_EQ(LocalizationManager::Format(TextLine::Advertisement, "", "Advertisement"),
              "Advertisement");
}

TEST(LocalizationFiles, EveryShippedLanguageDefinesEveryKey) {
    const std::filesystem::path dir = engine::Paths::Asset("lang");
    ASSERT_TRUE(std::filesystem::is_regular_file(dir / "en.txt"));
    int languages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        int32_t n = 0;
        while (std::getline(in, line)) {
            ++n;
            EXPECT_FALSE(line.empty()) << entry.path().filename() << " line " << n;
            EXPECT_EQ(line.find('\r'), std::string::npos) << entry.path().filename();
        }
        EXPECT_EQ(n, TextLine::Count) << entry.path().filename();
        ++languages;
    }
    EXPECT_GE(languages, 5);
}

}  // namespace
