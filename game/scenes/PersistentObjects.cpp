#include "game/scenes/PersistentObjects.h"

#include "engine/assets/ModelLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterContainer.h"
#include "game/economy/CharacterInforController.h"
#include "game/economy/CoinManager.h"
#include "game/economy/DailyRewardManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/AdsSetup.h"
#include "game/scenes/DailyRewardConfig.h"
#include "game/scenes/DailyRewardView.h"
#include "game/scenes/EndGameView.h"
#include "game/scenes/IngameHud.h"
#include "game/scenes/LeaderboardSetup.h"
#include "game/scenes/MenuViews.h"
#include "game/scenes/ServicesConfig.h"
#include "game/screens/DailyRewardViewController.h"
#include "game/screens/ViewManager.h"
#include "game/services/NotificationManager.h"
#include "game/services/ShareManager.h"
#include "game/sound/GameSounds.h"
#include "game/sound/SoundManager.h"
#include "localization/LocalizationManager.h"

namespace Orvanta {

namespace {

using engine::SceneObject;

// One roster entry: the figure drawn with its model and an own material, and its name on a
// label. Made from a template so the character scene can lay out copies of it.
engine::TemplateRef RosterEntryTemplate(const RosterEntryConfiguration& config) {
    return engine::MakeTemplate(config.characterName, [config](SceneObject& root) {
        auto& entry = root.AddComponent<CharacterInforController>();
        static_cast<CharacterInforConfiguration&>(entry) = config;
        SceneObject& figure = root.CreateChild("Figure");
        auto& renderer = figure.AddComponent<engine::MeshRenderer>(
            engine::ModelLibrary::Get(config.mesh), engine::MakeMaterial(config.characterName));
        entry.meshFilter = &renderer;
        entry.meshRenderer = &renderer;
        SceneObject& label = root.CreateChild("Name");
        engine::RectTransform::Of(label);
        label.AddComponent<engine::Text>().SetText(config.nameLabel);
    });
}

void BuildServices(engine::Scene& scene, const ServicesConfiguration& config,
                   const AdsSceneData& ads, const std::vector<DailyRewardConfiguration>& days) {
    engine::Scene::BuildScope scope(scene);
    SceneObject& root = scene.CreateObject("Services");
    // The registry first: a copy in a later scene must see the live registry before any other
    // service on its object wakes, and remove the whole object.
    auto& registry = root.AddComponent<ServicesManager>();

    auto& sound = AddSoundManager(root);

    auto& coins = root.AddComponent<CoinManager>();
    static_cast<CoinManagerConfiguration&>(coins) = config;

    // The roster entries are held, not shown: they stay under a switched-off holder, and the
    // scenes that show figures dress their own objects from them.
    auto& characters = root.AddComponent<CharacterContainer>();
    SceneObject& holder = root.CreateChild("Roster");
    holder.SetActive(false);
    for (const RosterEntryConfiguration& entry : config.roster) {
        SceneObject& made =
            scene.Instantiate(RosterEntryTemplate(entry), glm::vec3(0.0f),
                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &holder.GetTransform());
        characters.characterInforControllers.push_back(
            made.GetComponent<CharacterInforController>());
    }

    auto& share = root.AddComponent<ShareManager>();

    auto& dailyReward = root.AddComponent<DailyRewardManager>();
    dailyReward.dailyRewardConfigurations = days;
    // A new cycle clears the claimed marks of the reward screen, if one is up.
    dailyReward.cycleRestarted.Subscribe([] {
        const ViewManager* views = ViewManager::Instance();
        if (DailyRewardViewController* screen =
                views ? views->DailyRewardViewController() : nullptr) {
            screen->UpdateClaimedPanelOfAllItems();
        }
    });

    registry.soundManager = &sound;
    registry.coinManager = &coins;
    registry.characterContainer = &characters;
    registry.shareManager = &share;
    registry.dailyRewardManager = &dailyReward;
    registry.notificationManager = &root.AddComponent<NotificationManager>();
    AddAdServices(root, registry, ads);
    AddLeaderboardService(root, registry);
}

void BuildViewManager(engine::Scene& scene) {
    engine::Scene::BuildScope scope(scene);
    SceneObject& root = scene.CreateObject("ViewManager");
    // Every screen draws through this one canvas. The manager expects exactly one child of its
    // own before it makes the screens: the backdrop layer the screens lie on, empty so far.
    root.AddComponent<engine::Canvas>();
    engine::RectTransform::Of(root.CreateChild("ScreenLayer")).Stretch();
    auto& views = root.AddComponent<ViewManager>();
    views.homeViewControllerTemplate = HomeViewTemplate();
    views.dailyRewardViewControllerTemplate = DailyRewardViewTemplate();
    views.loadingViewControllerTemplate = LoadingViewTemplate();
    views.ingameViewControllerTemplate = IngameHudTemplate();
    views.reviveViewControllerTemplate = ReviveViewTemplate();
    views.endGameViewControllerTemplate = EndGameViewTemplate();
    views.characterViewControllerTemplate = CharacterViewTemplate();
    views.leaderboardViewControllerTemplate = LeaderboardViewTemplate();
}

void BuildLocalization(engine::Scene& scene) {
    engine::Scene::BuildScope scope(scene);
    scene.CreateObject("LocalizationManager").AddComponent<LocalizationManager>();
}

}  // namespace

SoundManager& AddSoundManager(SceneObject& servicesObject) {
    auto& sound = servicesObject.AddComponent<SoundManager>();
    sound.soundSource =
        &servicesObject.CreateChild("SoundSource").AddComponent<engine::AudioSource>();
    sound.musicSource =
        &servicesObject.CreateChild("MusicSource").AddComponent<engine::AudioSource>();
    GameSounds::AssignTo(sound);
    return sound;
}

std::string BuildPersistentObjects(engine::Scene& scene) {
    ServicesConfiguration config;
    if (std::string error = LoadServicesConfiguration(config); !error.empty()) {
        return error;
    }
    AdsSceneData ads;
    if (std::string error = LoadAdsSceneData(ads); !error.empty()) {
        return error;
    }
    std::vector<DailyRewardConfiguration> days;
    if (std::string error = LoadDailyRewardConfigurations(days); !error.empty()) {
        return error;
    }
    PlayerDataHandler::SetFirstStartValues(config.initialCoins, config.RosterForRecord());
    // Texts first, so every label that wakes later finds its language; then the services the
    // screens play their sounds through; then the screens.
    BuildLocalization(scene);
    BuildServices(scene, config, ads, days);
    BuildViewManager(scene);
    return "";
}

std::string CreatePlayerRecordIfMissing() {
    ServicesConfiguration config;
    if (std::string error = LoadServicesConfiguration(config); !error.empty()) {
        return error;
    }
    PlayerDataHandler::SetFirstStartValues(config.initialCoins, config.RosterForRecord());
    if (PlayerDataHandler::HasData()) {
        return "";
    }
    PlayerDataHandler::CreateFirstRecord(config.initialCoins, config.RosterForRecord());
    return "";
}

}  // namespace Orvanta
