#pragma once
// The loading view: a progress bar and its percentage, shown while the loading scene brings in
// the next scene.

#include <string>

#include "game/screens/BaseViewController.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Orvanta {

class LoadingViewController : public BaseViewController {
public:
    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::Text* loadingPercentText = nullptr;   // "50%"
    engine::Image* loadingSliderImage = nullptr;  // the bar, filled 0-1

    /// The bar at `amount` (0-1) and the label at amount x 100 to two decimals, as "12.5%".
    void SetLoadingAmount(float amount);
    /// The label text of `amount`: amount x 100 in single precision, rounded to two decimals
    /// with halves to the even digit, in its shortest form, then "%".
    static std::string PercentText(float amount);

    /// An empty bar; the label keeps its text until the first step.
    void OnShow() override;
    /// An empty bar, and hidden.
    void OnClose() override;
};

}  // namespace Orvanta
