// The preference store of the browser build: the page's localStorage, one item per key under
// the same keys as on the desktop. localStorage writes synchronously, so every Set/Delete is
// stored before it returns. A browser that refuses storage (a private window, a full quota)
// gets one error and a store that keeps working from memory with saving off, as on the desktop.
// The pairs in memory and every read are PreferencesCache.cpp's, as on the desktop.

#include "engine/platform/Preferences.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

// clang-format off
// Every stored pair whose key starts with `prefix`, as a JSON object without the prefix; null
// when storage cannot be read.
EM_JS(char*, orvanta_storage_read, (const char* prefix), {
    let text = "null";
    try {
        const p = UTF8ToString(prefix);
        const items = {};
        for (let i = 0; i < localStorage.length; ++i) {
            const key = localStorage.key(i);
            if (key !== null && key.startsWith(p)) items[key.slice(p.length)] = localStorage.getItem(key);
        }
        text = JSON.stringify(items);
    } catch (e) {
        console.error("localStorage: " + e);
    }
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

// Stores (or with a null value removes) one item; 0 when the browser refused.
EM_JS(int, orvanta_storage_write, (const char* key, const char* value), {
    try {
        if (value) {
            localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        } else {
            localStorage.removeItem(UTF8ToString(key));
        }
        return 1;
    } catch (e) {
        console.error("localStorage: " + e);
        return 0;
    }
});
// clang-format on

namespace engine {

namespace {
constexpr const char* kSavingOff = "; saving is off, changes are kept in memory only";
// The store at the default path keeps the desktop's keys as they are.
constexpr const char* kDefaultPath = "localStorage";
}  // namespace

struct Preferences::Impl {
    std::string prefix;  // of the items of this store in localStorage
    bool saving = false;

    bool Open(const std::string& path, std::unordered_map<std::string, std::string>& pairs) {
        // Another store (a test's, a tool's) keeps its items apart under its name.
        prefix = path == kDefaultPath ? std::string() : path + "/";
        saving = false;
        char* text = orvanta_storage_read(prefix.c_str());
        const nlohmann::json items = nlohmann::json::parse(text, nullptr, false);
        std::free(text);
        if (!items.is_object()) {
            Log::Error("cannot open preference store " + path +
                       ": the browser refuses local storage" + kSavingOff);
            return false;
        }
        for (const auto& [key, value] : items.items()) {
            if (value.is_string()) {
                pairs[key] = value.get<std::string>();
            }
        }
        saving = true;
        return true;
    }

    void Write(const std::string& path, const std::string& key, const std::string* value) {
        if (!saving) {
            return;
        }
        const std::string item = prefix + key;
        if (!orvanta_storage_write(item.c_str(), value ? value->c_str() : nullptr)) {
            // One message, then memory only: a full quota would otherwise repeat it every time.
            saving = false;
            Log::Error("cannot write preference store " + path + ": the browser refused" +
                       kSavingOff);
        }
    }
};

Preferences::Preferences() : impl_(std::make_unique<Impl>()) {
}

Preferences::~Preferences() = default;

std::string Preferences::DefaultPath() {
    return kDefaultPath;
}

bool Preferences::OpenStore(const std::string& path) {
    return impl_->Open(path, cache_);
}

void Preferences::Store(const std::string& key, const std::string* value) {
    impl_->Write(path_, key, value);
}

void Preferences::LimitPagesForTesting(int64_t) {
    // localStorage has no pages; the browser's quota is its own.
}

bool Preferences::SavingEnabled() const {
    return impl_->saving;
}

}  // namespace engine
