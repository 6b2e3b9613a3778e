#pragma once
// The in-game HUD. This declaration is what the character calls once it sits in the tank; the
// HUD itself comes with the in-game screens.

#include "game/views/BaseViewController.h"

namespace Orvanta {

class IngameViewController : public BaseViewController {
public:
    /// Opens the weapon upgrade panel.
    void EnableUpgradePanel() {}
};

}  // namespace Orvanta
