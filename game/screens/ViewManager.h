#pragma once
// The one persistent owner of the screens. Created with the first scene, it makes one view per
// screen from the designer's templates as its own children, keeps them across scene changes and
// shows exactly one at a time on request by ViewType. A manager made in a later scene removes
// itself, so the first one and its views stay.
//
// Views are kept by ViewType in one table. Typed accessors for the screen classes go here as
// they are written, declared with a forward-declared class and defined in ViewManager.cpp as
//   HomeViewController* ViewManager::HomeViewController() const
//   { return View<Orvanta::HomeViewController>(ViewType::HOME_VIEW); }

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/core/CustomType.h"

namespace Orvanta {

class BaseViewController;
class CharacterViewController;
class DailyRewardViewController;
class EndGameViewController;
class HomeViewController;
class LoadingViewController;

class ViewManager : public engine::Component {
public:
    /// The live manager, or nullptr before one is made.
    static ViewManager* Instance() { return instance; }

    // Designer-set: one template per screen, in creation order.
    engine::TemplateRef homeViewControllerTemplate;
    engine::TemplateRef dailyRewardViewControllerTemplate;
    engine::TemplateRef loadingViewControllerTemplate;
    engine::TemplateRef ingameViewControllerTemplate;
    engine::TemplateRef reviveViewControllerTemplate;
    engine::TemplateRef endGameViewControllerTemplate;
    engine::TemplateRef characterViewControllerTemplate;
    /// Optional: a leaderboard screen, made after the seven when set. Without it a request for
    /// LEADERBOARD_VIEW closes the current view and shows none.
    engine::TemplateRef leaderboardViewControllerTemplate;

    /// The view of a screen type, or nullptr when there is none (or the value is unknown).
    BaseViewController* View(Orvanta::ViewType viewType) const;
    /// The same, as its own class (the caller must see T's definition).
    template <typename T>
    T* View(Orvanta::ViewType viewType) const {
        return dynamic_cast<T*>(View(viewType));
    }

    // The views that other parts call directly; nullptr when the screen has no template.
    Orvanta::HomeViewController* HomeViewController() const;
    Orvanta::DailyRewardViewController* DailyRewardViewController() const;
    Orvanta::LoadingViewController* LoadingViewController() const;
    Orvanta::EndGameViewController* EndGameViewController() const;
    Orvanta::CharacterViewController* CharacterViewController() const;

    /// The type of the view shown last; HOME_VIEW until a view is shown.
    Orvanta::ViewType ActiveViewType() const { return activeViewType; }

    /// Closes the current view and shows the one of `viewType`; a type without a view only
    /// closes the current one (which stays recorded as current).
    void OnShowView(Orvanta::ViewType viewType);

    /// The first manager also listens to the level: the screens it asks for, and the tank
    /// phase's news for the HUD (the upgrade panel, magnet mode).
    void Awake() override;
    void OnDestroy() override;

private:
    void ListenToTheLevel();

    struct Tokens {
        int view = 0;
        int upgradePanel = 0;
        int magnetTime = 0;
        int magnetEnded = 0;
    };
    Tokens tokens;
    static constexpr std::size_t kViewCount = 8;
    static inline ViewManager* instance = nullptr;
    std::array<BaseViewController*, kViewCount> views{};
    Orvanta::ViewType activeViewType = Orvanta::ViewType::HOME_VIEW;
    BaseViewController* currentViewController = nullptr;
};

}  // namespace Orvanta
