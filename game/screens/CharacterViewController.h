#pragma once
// The character view: the coin total over the character scene, and the button back home. The
// carousel's unlock and select buttons join it with the carousel.

#include <cstdint>

#include "game/screens/BaseViewController.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace Orvanta {

class CharacterViewController : public BaseViewController {
public:
    // Designer-set.
    engine::CanvasGroup* canvasGroup = nullptr;  // the whole view, faded in on show
    engine::Text* totalCoinsText = nullptr;
    engine::RectTransform* closeButtonTrans = nullptr;

    void OnShow() override;
    void OnClose() override;
    /// The coin total, every frame.
    void Update() override;

    /// Back to the home scene.
    void OnClickCloseButton();
};

}  // namespace Orvanta
