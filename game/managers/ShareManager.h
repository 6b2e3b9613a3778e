#pragma once
// Sharing a screenshot of the run. This declaration is what the character calls; the capture
// and the share sheet come with the sharing service.

#include "engine/scene/Component.h"

namespace Orvanta {

class ShareManager : public engine::Component {
public:
    /// Captures the screen for a later share.
    void CreateScreenshot() {}
};

}  // namespace Orvanta
