#pragma once
// Advertising pieces of the persistent objects: the policy and its network adapter on the
// services object, and the revive screen's template for the view manager. The persistent-objects
// builder uses them like this, inside its build scope, after the registry component:
//
//   Orvanta::AdsSceneData ads;
//   std::string error = Orvanta::LoadAdsSceneData(ads);   // data/config/ads.json
//   if (!error.empty()) { /* stop the start with `error` */ }
//   Orvanta::AddAdServices(servicesObject, registry, ads);
//   ...
//   viewManager.reviveViewControllerTemplate = Orvanta::ReviveViewTemplate();

#include <string>

#include "engine/platform/Paths.h"
#include "engine/scene/Template.h"
#include "game/services/AdConfiguration.h"

namespace engine {
class SceneObject;
}

namespace Orvanta {

class AdManager;
class ServicesManager;

/// Reads the advertising designer data from `path`. "" on success, else one message that names
/// the file and the field ("…/ads.json: listInterstitialAdConfiguration[0].delayTimeWhenShowingAd:
/// must be 0 or more"); `out` is then left unchanged.
std::string LoadAdsSceneData(AdsSceneData& out,
                             const std::string& path = engine::Paths::Asset("config/ads.json"));

/// Adds AdmobController and AdManager to `servicesObject` with `data` and the ad unit ids of the
/// settings (ADS_BANNER_ID, ADS_INTERSTITIAL_ID, ADS_REWARDED_ID), and hands the policy to
/// `registry`. Returns the policy.
AdManager& AddAdServices(engine::SceneObject& servicesObject, ServicesManager& registry,
                         const AdsSceneData& data);

/// The revive screen: a dimmed backdrop, a card with the title, the countdown, the time bar
/// and the pulsing revive button, and a "No Thanks" button under it.
engine::TemplateRef ReviveViewTemplate();

}  // namespace Orvanta
