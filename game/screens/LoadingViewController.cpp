/*
 * Shows one progress value both as a bar and as a percentage label, with the bar emptied on
 * opening and on closing.
 */
#include "game/screens/LoadingViewController.h"

#include <charconv>
#include <cmath>

#include "engine/platform/CharConv.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Orvanta {

// An amount of 0.125 becomes 12.5, then 1250, then "12.5%". Rounding also hides the small error of
// a sum of float steps: 48 steps of 0.02 read "96%".
std::string LoadingViewController::PercentText(float amount) {
    const auto percent = static_cast<double>(amount * 100.0f);
    // Two decimals, halves to the even digit (nearbyint rounds that way in the default mode).
    const double rounded = std::nearbyint(percent * 100.0) / 100.0;
    char buffer[32];
    const auto end = engine::ToChars(buffer, buffer + sizeof buffer, rounded).ptr;
    return std::string(buffer, end) + "%";
}

void LoadingViewController::SetLoadingAmount(float amount) {
    loadingSliderImage->SetFillAmount(amount);
    loadingPercentText->SetText(PercentText(amount));
}

void LoadingViewController::OnShow() {
    loadingSliderImage->SetFillAmount(0.0f);
}

void LoadingViewController::OnClose() {
    loadingSliderImage->SetFillAmount(0.0f);
    Object().SetActive(false);
}

}  // namespace Orvanta
