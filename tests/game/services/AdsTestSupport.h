#pragma once
// Advertising on a test scene: the desktop stand-in with chosen behaviour, already started up
// when the scene is built so the adapter is ready after its first frame, and the policy and
// adapter added to the services object the way the persistent-objects builder adds them.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/scene/SceneObject.h"
#include "game/core/ServicesManager.h"
#include "game/scenes/AdsSetup.h"
#include "game/services/AdManager.h"
#include "game/services/AdmobController.h"
#include "tests/support/Harness.h"

namespace orvanta_test {

/// The stand-in: fills every request (or none), loads within a frame, never closes by itself.
inline engine::DesktopAdsSdk::Options AdsOptions(double fillRate) {
    engine::DesktopAdsSdk::Options options;
    options.initDelay = 0.0;
    options.fillRate = fillRate;
    options.loadDelay = 0.0;
    options.seed = 1;
    return options;
}

/// Installs the stand-in and steps frames until it has started up.
inline engine::DesktopAdsSdk& StartedAds(Harness& h, engine::DesktopAdsSdk::Options options) {
    engine::DesktopAdsSdk& sdk = engine::DesktopAdsSdk::Install(h.App(), options);
    sdk.Initialize([] {});
    for (int i = 0; i < 5000 && !sdk.Initialized(); ++i) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(sdk.Initialized());
    return sdk;
}

/// Rewarded advertisements from ADMOB, shown without the usual wait.
inline Orvanta::AdsSceneData RewardedData() {
    Orvanta::AdsSceneData data;
    data.listRewardedAdType = {Orvanta::RewardedAdType::ADMOB};
    data.delayTimeWhenShowingRewardedAd = 0.0f;
    return data;
}

struct Ads {
    Orvanta::AdmobController* admob = nullptr;
    Orvanta::AdManager* policy = nullptr;
};

/// The policy and adapter on the registry's object.
inline Ads AddAds(const Orvanta::AdsSceneData& data) {
    Orvanta::ServicesManager& registry = *Orvanta::ServicesManager::Instance();
    Orvanta::AdManager& policy = Orvanta::AddAdServices(registry.Object(), registry, data);
    return {policy.admobController, &policy};
}

/// Clicks the close control of the shown advertisement.
inline void TapAdClose(Harness& h, const engine::DesktopAdsSdk& sdk) {
    h.Tap(sdk.CloseControlRect().Center());
}

}  // namespace orvanta_test
