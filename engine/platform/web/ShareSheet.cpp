// The share sheet of the browser build: the Web Share API where the browser can share files
// (phones), else the screenshot is offered as a download.

#include "engine/platform/ShareSheet.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/platform/web/Browser.h"

namespace engine {

namespace {
SharedItem& Last() {
    static SharedItem item;
    return item;
}
}  // namespace

bool ShareSheet::Share(const SharedItem& item) {
    Last() = item;
    Log::Info("share \"" + item.subject + "\": \"" + item.text + "\" with " + item.filePath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(item.filePath, ec)) {
        Log::Warning("share: there is no picture at " + item.filePath + " yet; nothing to show");
        return false;
    }
    if (!web::SharePng(item.filePath, item.subject, item.text)) {
        Log::Warning("share: cannot read " + item.filePath);
        return false;
    }
    return true;
}

const SharedItem& ShareSheet::LastShare() {
    return Last();
}

}  // namespace engine
