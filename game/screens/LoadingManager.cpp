#include "game/screens/LoadingManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/screens/LoadingViewController.h"
#include "game/screens/ViewManager.h"

namespace Orvanta {

namespace {
constexpr float kStep = 0.02f;      // bar added per step
constexpr float kStepWait = 0.01f;  // seconds between steps (at least a frame)
constexpr float kLoadAt = 0.95f;    // the bar's first value at or past this starts the load
}  // namespace

void LoadingManager::Start() {
    if (ViewManager* views = ViewManager::Instance()) {
        views->OnShowView(ViewType::LOADING_VIEW);
    }
    StartRoutine(CRLoading());
}

engine::Routine LoadingManager::CRLoading() {
    const ViewManager* views = ViewManager::Instance();
    LoadingViewController* view = views ? views->LoadingViewController() : nullptr;
    float progress = 0.0f;
    do {
        co_await engine::WaitSeconds{kStepWait};
        progress += kStep;
        if (view) {
            view->SetLoadingAmount(progress);
        }
    } while (progress < kLoadAt);

    // The game only comes here through a scene change, which names where to go; started here
    // directly (or sent to a scene that does not exist), it goes to the front door instead of
    // staying on a full bar for good.
    std::string target = TargetScene();
    if (target.empty() || !engine::SceneManager::IsRegistered(target)) {
        if (!target.empty()) {
            engine::Log::Error("LoadingManager: there is no scene '" + target + "'; loading " +
                               kFallbackScene + " instead");
        }
        target = kFallbackScene;
    }
    const auto load = engine::SceneManager::LoadSceneAsync(target);
    while (!load->IsDone()) {
        co_await engine::NextFrame{};
    }
}

}  // namespace Orvanta
