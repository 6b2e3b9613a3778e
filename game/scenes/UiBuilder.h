#pragma once
// Small helpers the screen templates lay out their elements with, in canvas units of the
// 1080 x 1920 reference screen.

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Image.h"

namespace engine {
class Button;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace Orvanta::ui {

/// A child element of `parent` whose pivot sits on its anchor point `anchor` (a fraction of the
/// parent: (0.5, 1) is the middle of the top edge), `position` away from it, of `size`.
engine::RectTransform& Element(engine::SceneObject& parent, std::string name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size);
/// The same with the element's centre as its pivot, whatever the anchor: `position` is then
/// where its middle sits.
engine::RectTransform& CentredElement(engine::SceneObject& parent, std::string name,
                                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
/// An element stretched over the whole parent.
engine::RectTransform& Fill(engine::SceneObject& parent, std::string name);
/// A filled shape on `element`.
engine::Image& Shape(engine::RectTransform& element, engine::ImageShape shape, glm::vec4 color);
/// A built-in icon filling `element`.
engine::Image& Icon(engine::RectTransform& element, engine::IconKind icon, glm::vec4 color);
/// A text on `element`; `bold` picks the bold face. Texts never catch presses.
engine::Text& Label(engine::RectTransform& element, std::string text, float fontSize,
                    glm::vec4 color, bool bold = false);
/// A text whose words come from the language file, line `lineNumber`.
engine::Text& LocalizedLabel(engine::RectTransform& element, int32_t lineNumber, float fontSize,
                             glm::vec4 color, bool bold = false);
/// A button on `element`, drawn as `shape` in `color`.
engine::Button& ShapeButton(engine::RectTransform& element, engine::ImageShape shape,
                            glm::vec4 color);

}  // namespace Orvanta::ui
