#pragma once
// Text standing in the 3D world (tile labels such as "+5", "X3", "÷2"). It builds a mesh of
// glyph quads in its object's local x-y plane, read from the local -z side (+x to the right,
// +y up), and draws it through a MeshRenderer on the same object with a transparent text
// material. Turn the object 90 degrees about x to lay the text on a floor so that a camera
// above and behind it reads it. Headless it keeps its state and still builds the mesh.

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer;

class TextLabel3D : public Component {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    glm::vec4 Color() const { return color_; }
    void SetColor(glm::vec4 color);
    /// World units per em.
    float Size() const { return size_; }
    void SetSize(float size);
    /// The widest the text may be, in world units (0: no limit). A longer text is drawn smaller
    /// so that it fits, so a label never crosses the edge of what it lies on.
    float MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(float worldUnits);
    /// World units per em the text is drawn at: Size(), or less to fit MaxWidth().
    float UsedSize() const { return usedSize_; }
    /// Where the text sits around the object's origin.
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);
    /// nullptr means Font::DefaultBold().
    const FontRef& GetFont() const { return font_; }
    void SetFont(FontRef font);

    /// Draws these characters into the font's atlas now, so that texts made of them later cost
    /// the font nothing (for labels whose texts change in play).
    void PrepareGlyphs(std::string_view characters);

    /// The glyph mesh as built for the current text.
    const MeshRef& GetMesh() const { return mesh_; }
    const MaterialRef& GetMaterial() const { return material_; }

    void Awake() override;
    void LateUpdate() override;

private:
    void Rebuild();
    // Left and right ink edges of the laid-out glyphs at `size` units per em.
    glm::vec2 InkSpan(float size);

    std::string text_;
    glm::vec4 color_{1.0f};
    float size_ = 1.0f;
    float maxWidth_ = 0.0f;
    float usedSize_ = 1.0f;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    FontRef font_;
    MeshRef mesh_;
    MaterialRef material_;
    MeshRenderer* renderer_ = nullptr;
    uint64_t builtGeneration_ = 0;
    // Kept between rebuilds so that a pooled label given new text allocates nothing.
    std::u32string codepoints_;
    TextLayout layout_;
};

}  // namespace engine
