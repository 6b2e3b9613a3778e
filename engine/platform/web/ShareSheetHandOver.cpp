// The browser's share sheet: the Web Share API where the browser can share files (phones),
// else the screenshot is offered as a download.

#include "engine/platform/Log.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/web/Browser.h"

namespace engine {

bool ShareSheet::HandOver(const SharedItem& item) {
    if (!web::SharePng(item.filePath, item.subject, item.text)) {
        Log::Warning("share: cannot read " + item.filePath);
        return false;
    }
    return true;
}

}  // namespace engine
