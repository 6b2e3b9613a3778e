// The desktop's share sheet: the picture goes to the desktop's default handler, so the player
// sees what would be shared; headless runs hand nothing on.

#include "engine/platform/Device.h"
#include "engine/platform/ShareSheet.h"

namespace engine {

bool ShareSheet::HandOver(const SharedItem& item) {
    if (Device::Headless()) {
        return true;
    }
    return Device::OpenAddress("file://" + item.filePath);
}

}  // namespace engine
