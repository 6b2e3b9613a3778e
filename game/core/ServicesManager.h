#pragma once
// The registry of the long-lived services: one component on an object that survives every
// scene change, reached as ServicesManager::Instance(). The first registry made wins; a later
// copy (every scene builds one, so any scene can start the game) removes its whole object.

#include <type_traits>

#include "engine/scene/Component.h"

namespace Orvanta {

class SoundManager;
class CoinManager;
class ShareManager;
class CharacterContainer;
class DailyRewardManager;
class LeaderboardManager;
class NotificationManager;
class AdManager;

class ServicesManager : public engine::Component {
public:
    /// The registry; set by the first one made and never cleared.
    static ServicesManager* Instance() { return instance; }

    /// The designer-set services (nullptr until a part of the game assigns one).
    Orvanta::SoundManager* SoundManager() const { return soundManager; }
    Orvanta::CoinManager* CoinManager() const { return coinManager; }
    Orvanta::ShareManager* ShareManager() const { return shareManager; }
    Orvanta::CharacterContainer* CharacterContainer() const { return characterContainer; }
    Orvanta::DailyRewardManager* DailyRewardManager() const { return dailyRewardManager; }
    Orvanta::LeaderboardManager* LeaderboardManager() const { return leaderboardManager; }
    Orvanta::NotificationManager* NotificationManager() const { return notificationManager; }
    Orvanta::AdManager* AdManager() const { return adManager; }

    /// The registry's service of type T (`ServicesManager::Get<SoundManager>()`), or nullptr
    /// when there is no registry yet or it has none of that type: the one way the game reaches
    /// a service.
    template <typename T>
    static T* Get() {
        if (!instance) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, Orvanta::SoundManager>) {
            return instance->soundManager;
        } else if constexpr (std::is_same_v<T, Orvanta::CoinManager>) {
            return instance->coinManager;
        } else if constexpr (std::is_same_v<T, Orvanta::ShareManager>) {
            return instance->shareManager;
        } else if constexpr (std::is_same_v<T, Orvanta::CharacterContainer>) {
            return instance->characterContainer;
        } else if constexpr (std::is_same_v<T, Orvanta::DailyRewardManager>) {
            return instance->dailyRewardManager;
        } else if constexpr (std::is_same_v<T, Orvanta::LeaderboardManager>) {
            return instance->leaderboardManager;
        } else if constexpr (std::is_same_v<T, Orvanta::NotificationManager>) {
            return instance->notificationManager;
        } else {
            static_assert(std::is_same_v<T, Orvanta::AdManager>, "not a service of the registry");
            return instance->adManager;
        }
    }

    /// The first registry marks its object to survive scene loads; a later one destroys its
    /// own object at once.
    void Awake() override;

    /// Forgets the registry, as at process start (tests that build a fresh App each).
    static void ResetForTesting() { instance = nullptr; }

    // Designer-set: the services, components of the registry's own object, made by the services'
    // builder and freed with it (never, for the persistent registry); it only points at them.
    Orvanta::SoundManager* soundManager = nullptr;
    Orvanta::CoinManager* coinManager = nullptr;
    Orvanta::ShareManager* shareManager = nullptr;
    Orvanta::CharacterContainer* characterContainer = nullptr;
    Orvanta::DailyRewardManager* dailyRewardManager = nullptr;
    Orvanta::LeaderboardManager* leaderboardManager = nullptr;
    Orvanta::NotificationManager* notificationManager = nullptr;
    Orvanta::AdManager* adManager = nullptr;

private:
    static inline ServicesManager* instance = nullptr;
};

}  // namespace Orvanta
