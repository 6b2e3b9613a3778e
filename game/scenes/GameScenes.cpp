#include "game/scenes/GameScenes.h"

namespace Orvanta {

void RegisterGameScenes() {
}

}  // namespace Orvanta
