#pragma once
// Base of every screen: the show and close entry points that each view fills in, and the timed
// routines the screens animate with (move, scale, fade in, fade out) and change scenes with.
// Every routine belongs to the view it is started on, so closing the view stops it.

#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "game/core/CustomType.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Orvanta {

class BaseViewController : public engine::Component {
public:
    /// Designer-set: which screen this is.
    Orvanta::ViewType viewType = Orvanta::ViewType::HOME_VIEW;
    Orvanta::ViewType ViewType() const { return viewType; }

    /// Starts the view's entrance from the hidden state its OnClose left.
    virtual void OnShow() {}
    /// Puts the view's animated elements back to their hidden values and hides the view.
    virtual void OnClose() {}

    /// Moves `element` from startPos to endPos (anchored positions) over movingTime seconds,
    /// unless it already sits at endPos to the nearest whole unit.
    void MoveRectTransform(engine::RectTransform* element, glm::vec2 startPos, glm::vec2 endPos,
                           float movingTime);
    /// Scales `element` from startScale to endScale over scalingTime seconds; z scale is 0.
    void ScaleRectTransform(engine::RectTransform* element, glm::vec2 startScale,
                            glm::vec2 endScale, float scalingTime);
    /// After `delay` seconds, fades `group` from transparent to opaque over fadingTime seconds.
    void FadeInCanvasGroup(engine::CanvasGroup* group, float fadingTime, float delay);
    /// Fades `group` from opaque to transparent over fadingTime seconds.
    void FadeOutCanvasGroup(engine::CanvasGroup* group, float fadingTime);
    /// After `delay` seconds, goes to `sceneName` through the "Loading" scene (straight there
    /// while no scene of that name is registered).
    void LoadScene(const std::string& sceneName, float delay);
    /// The scene the last LoadScene asked for, which the loading scene goes on to; kept across
    /// scene changes, "" until the first.
    static const std::string& TargetScene() { return targetScene; }

    /// The click every screen's buttons make, through the sound service.
    static void PlayButtonSound();

private:
    static inline std::string targetScene;
};

}  // namespace Orvanta
