// The part of the preference store every platform shares: the pairs in memory, which serve
// every read, and the revision. Each platform's file opens its store and writes changes.

#include <algorithm>

#include "engine/platform/Preferences.h"

namespace engine {

Preferences& Preferences::Storage() {
    static Preferences store;
    return store;
}

Preferences& Preferences::Instance() {
    Preferences& store = Storage();
    if (!store.opened_) {
        Reopen(DefaultPath());
    }
    return store;
}

bool Preferences::Reopen(const std::string& path) {
    Preferences& store = Storage();
    ++store.revision_;
    store.cache_.clear();
    store.path_ = path;
    store.opened_ = true;
    return store.OpenStore(path);
}

std::optional<std::string> Preferences::GetString(const std::string& key) const {
    const auto found = cache_.find(key);
    if (found == cache_.end()) {
        return std::nullopt;
    }
    return found->second;
}

const std::string* Preferences::Find(const std::string& key) const {
    const auto found = cache_.find(key);
    return found == cache_.end() ? nullptr : &found->second;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    const auto found = cache_.find(key);
    return found == cache_.end() ? fallback : found->second;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    ++revision_;
    std::string& stored = cache_[key];
    stored = value;
    Store(key, &stored);
}

bool Preferences::HasKey(const std::string& key) const {
    return cache_.contains(key);
}

std::vector<std::string> Preferences::KeysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : cache_) {
        if (key.starts_with(prefix)) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void Preferences::DeleteKey(const std::string& key) {
    ++revision_;
    cache_.erase(key);
    Store(key, nullptr);
}

void Preferences::Save() {
    // Nothing is pending: every Set and Delete was stored before it returned.
}

const std::string& Preferences::Path() const {
    return path_;
}

}  // namespace engine
