/*
 * Remembers and logs each request before checking the picture, so LastShare() also reports a share
 * that failed; only an existing regular file goes on to HandOver().
 */
#include "engine/platform/ShareSheet.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"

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
    // With an error_code, a failed lookup counts as no file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(item.filePath, ec)) {
        Log::Warning("share: there is no picture at " + item.filePath + " yet; nothing to show");
        return false;
    }
    return HandOver(item);
}

const SharedItem& ShareSheet::LastShare() {
    return Last();
}

}  // namespace engine
