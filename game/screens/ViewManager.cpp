/*
 * Builds the screens once from templates, keeps them in a table indexed by ViewType and switches
 * between them. Awake settles which manager survives, subscribes to the level's events and fills
 * the table. From then on a request reaches OnShowView, by direct call or by event, and the
 * current view is closed before the next one opens. News for the HUD takes another path: the event
 * handlers look up the in-game view and call it without changing the current screen.
 */
#include "game/screens/ViewManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameEvents.h"
#include "game/core/SingleInstance.h"
#include "game/screens/BaseViewController.h"
#include "game/screens/CharacterViewController.h"
#include "game/screens/DailyRewardViewController.h"
#include "game/screens/EndGameViewController.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/IngameViewController.h"
#include "game/screens/LoadingViewController.h"

namespace Orvanta {

BaseViewController* ViewManager::View(Orvanta::ViewType viewType) const {
    const auto index = static_cast<int32_t>(viewType);
    // An enum can carry a value outside its names, so both ends are checked: 8 or -1 gives
    // nullptr, and so does a slot whose view was never made.
    if (index < 0 || static_cast<std::size_t>(index) >= views.size()) {
        return nullptr;
    }
    return views[static_cast<std::size_t>(index)];
}

HomeViewController* ViewManager::HomeViewController() const {
    // Inside this class the bare name means the method, so the screen class needs its namespace in
    // front; the cast gives nullptr when the slot is empty or holds another class.
    return View<Orvanta::HomeViewController>(ViewType::HOME_VIEW);
}

DailyRewardViewController* ViewManager::DailyRewardViewController() const {
    return View<Orvanta::DailyRewardViewController>(ViewType::DAILY_REWARD_VIEW);
}

LoadingViewController* ViewManager::LoadingViewController() const {
    return View<Orvanta::LoadingViewController>(ViewType::LOADING_VIEW);
}

CharacterViewController* ViewManager::CharacterViewController() const {
    return View<Orvanta::CharacterViewController>(ViewType::CHARACTER_VIEW);
}

EndGameViewController* ViewManager::EndGameViewController() const {
    return View<Orvanta::EndGameViewController>(ViewType::ENDGAME_VIEW);
}

void ViewManager::Awake() {
    // A copy goes at once, so it never makes views of its own.
    if (!KeepFirstInstance(instance, *this)) {
        return;
    }
    // Subscribed before the early return below, so the handlers also run on a manager without
    // views, where the lookups give nullptr and nothing is shown.
    ListenToTheLevel();
    engine::Scene& scene = Object().GetScene();

    // The manager's object carries one designer part of the UI and the views come after it;
    // with any other number of children no views are made.
    if (GetTransform().ChildCount() != 1) {
        return;
    }
    struct Entry {
        const engine::TemplateRef* tpl;
        Orvanta::ViewType type;
    };
    // This order decides creation only; each view is filed under its type, so reordering the
    // entries cannot put a screen in the wrong slot.
    const Entry order[] = {
        {&homeViewControllerTemplate, ViewType::HOME_VIEW},
        {&dailyRewardViewControllerTemplate, ViewType::DAILY_REWARD_VIEW},
        {&loadingViewControllerTemplate, ViewType::LOADING_VIEW},
        {&ingameViewControllerTemplate, ViewType::INGAME_VIEW},
        {&reviveViewControllerTemplate, ViewType::REVIVE_VIEW},
        {&endGameViewControllerTemplate, ViewType::ENDGAME_VIEW},
        {&characterViewControllerTemplate, ViewType::CHARACTER_VIEW},
        {&leaderboardViewControllerTemplate, ViewType::LEADERBOARD_VIEW},
    };
    for (const Entry& e : order) {
        const engine::TemplateRef& tpl = *e.tpl;
        if (!tpl) {
            // Only the leaderboard is optional, so its absence is no error; either way the loop
            // goes on with the remaining screens.
            if (e.type != ViewType::LEADERBOARD_VIEW) {
                engine::Log::Error("ViewManager: no template set for " + EnumName(e.type) +
                                   "; that screen cannot be shown");
            }
            continue;
        }
        engine::SceneObject& copy = scene.InstantiateLocal(tpl, &GetTransform());
        copy.SetName(tpl->Name());
        auto* view = copy.GetComponent<BaseViewController>();
        if (!view) {
            engine::Log::Error("ViewManager: template '" + tpl->Name() + "' for " +
                               EnumName(e.type) + " has no view component");
            continue;
        }
        views[static_cast<std::size_t>(e.type)] = view;
        view->OnClose();
    }
    // Asked after the loop, because the home screen is made before the two screens it links to.
    if (Orvanta::HomeViewController* home = HomeViewController()) {
        home->SetLinkedScreens(View(ViewType::DAILY_REWARD_VIEW) != nullptr,
                               View(ViewType::LEADERBOARD_VIEW) != nullptr);
    }
}

void ViewManager::ListenToTheLevel() {
    tokens.view = GameEvents::ViewRequested.Subscribe([this](ViewType type) { OnShowView(type); });
    tokens.upgradePanel = GameEvents::UpgradePanelRequested.Subscribe([this] {
        if (auto* hud = View<IngameViewController>(ViewType::INGAME_VIEW)) {
            hud->EnableUpgradePanel();
        }
    });
    tokens.magnetTime =
        GameEvents::MagnetModeTimeChanged.Subscribe([this](float total, float left) {
            if (auto* hud = View<IngameViewController>(ViewType::INGAME_VIEW)) {
                hud->UpdateMagnetModeActiveTime(total, left);
            }
        });
    tokens.magnetEnded = GameEvents::MagnetModeEnded.Subscribe([this] {
        if (auto* hud = View<IngameViewController>(ViewType::INGAME_VIEW)) {
            hud->DisableMagnetModePanel();
        }
    });
}

void ViewManager::OnDestroy() {
    // Only the first manager subscribed, so a copy has no tokens to give back; the check needs
    // instance as it was, hence it comes before ReleaseInstance.
    if (instance == this) {
        GameEvents::ViewRequested.Unsubscribe(tokens.view);
        GameEvents::UpgradePanelRequested.Unsubscribe(tokens.upgradePanel);
        GameEvents::MagnetModeTimeChanged.Unsubscribe(tokens.magnetTime);
        GameEvents::MagnetModeEnded.Unsubscribe(tokens.magnetEnded);
    }
    ReleaseInstance(instance, *this);
}

void ViewManager::OnShowView(Orvanta::ViewType viewType) {
    if (currentViewController) {
        currentViewController->OnClose();
    }
    BaseViewController* view = View(viewType);
    if (!view) {
        // Nothing to show (no leaderboard screen, or an unknown type): the closed view stays
        // recorded as current, so the next request closes it again.
        return;
    }
    // Active before OnShow, because views start routines there and hiding an object ends its
    // routines.
    view->Object().SetActive(true);
    view->OnShow();
    // Recorded after OnShow, so a view that asks for ActiveViewType while opening still reads the
    // previous type.
    activeViewType = viewType;
    currentViewController = view;
}

}  // namespace Orvanta
