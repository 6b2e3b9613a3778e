/*
 * Builds the UI of the screens as child objects of a given parent. Element, CentredElement and
 * Fill each create a child, give it a RectTransform and hand that back. The other functions take
 * such a RectTransform and add an image, a text or a button to the object it sits on, so placing
 * comes first and drawing second. Each returns a reference to the new component for further
 * settings.
 */
#include "game/scenes/UiBuilder.h"

#include "engine/render/Font.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/LocalizedText.h"

namespace Orvanta::ui {

engine::RectTransform& Element(engine::SceneObject& parent, std::string name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
    // Only the pivot differs from CentredElement. With anchor (0.5, 1) and position (0, -40), the
    // middle of the element's top edge sits 40 units below the parent's top edge.
    engine::RectTransform& rt = CentredElement(parent, std::move(name), anchor, position, size);
    rt.SetPivot(anchor);
    return rt;
}

engine::RectTransform& CentredElement(engine::SceneObject& parent, std::string name,
                                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    auto& rt = o.AddComponent<engine::RectTransform>();
    // Both anchors are the same point, so the element does not stretch with its parent and the
    // size delta is its size.
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
}

engine::RectTransform& Fill(engine::SceneObject& parent, std::string name) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.Stretch();
    return rt;
}

engine::Image& Shape(engine::RectTransform& element, engine::ImageShape shape, glm::vec4 color) {
    auto& image = element.Object().AddComponent<engine::Image>();
    image.shape = shape;
    image.color = color;
    return image;
}

engine::Image& Icon(engine::RectTransform& element, engine::IconKind icon, glm::vec4 color) {
    engine::Image& image = Shape(element, engine::ImageShape::Icon, color);
    image.icon = icon;
    // Set after Shape, which leaves this flag at its default: an icon laid over a button must not
    // take the press meant for the button.
    image.raycastTarget = false;
    return image;
}

engine::Text& Label(engine::RectTransform& element, std::string text, float fontSize,
                    glm::vec4 color, bool bold) {
    auto& label = element.Object().AddComponent<engine::Text>();
    label.SetText(std::move(text));
    label.fontSize = fontSize;
    label.color = color;
    label.raycastTarget = false;
    // Without bold the font field is left untouched, so the component's default face stays.
    if (bold) {
        label.font = engine::Font::DefaultBold();
    }
    return label;
}

engine::Text& LocalizedLabel(engine::RectTransform& element, int32_t lineNumber, float fontSize,
                             glm::vec4 color, bool bold) {
    // The text starts empty; the LocalizedText added to the same object carries the line number
    // its words come from.
    engine::Text& label = Label(element, "", fontSize, color, bold);
    element.Object().AddComponent<LocalizedText>().lineNumber = lineNumber;
    return label;
}

engine::Button& ShapeButton(engine::RectTransform& element, engine::ImageShape shape,
                            glm::vec4 color) {
    Shape(element, shape, color);
    return element.Object().AddComponent<engine::Button>();
}

}  // namespace Orvanta::ui
