#include "engine/render/TextLabel3D.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// World labels are seen at many sizes on screen; the 64-pixel glyphs stay sharp for the sizes
// a tile label reaches and keep the atlas small.
constexpr float kGlyphPixels = 64.0f;
constexpr std::size_t kReservedGlyphs = 8;  // "+100", "x3", "÷2" and their like

}  // namespace

void TextLabel3D::SetText(std::string_view text) {
    if (text == text_) {
        return;
    }
    text_.assign(text);  // into the label's own buffer, which a pooled label keeps
    Rebuild();
}

void TextLabel3D::SetColor(glm::vec4 color) {
    color_ = color;
    if (material_) {
        material_->color = color;
    }
}

void TextLabel3D::SetSize(float size) {
    if (size != size_) {
        size_ = size;
        Rebuild();
    }
}

void TextLabel3D::SetMaxWidth(float worldUnits) {
    if (worldUnits != maxWidth_) {
        maxWidth_ = worldUnits;
        Rebuild();
    }
}

glm::vec2 TextLabel3D::InkSpan(float size) {
    font_->LayoutInto(codepoints_, size, glm::vec2(0.0f), alignment_, false, 1.0f, layout_);
    glm::vec2 span{0.0f};
    bool any = false;
    for (const PlacedGlyph& placed : layout_.glyphs) {
        const Font::AtlasGlyph& g = font_->Glyph(placed.codepoint, kGlyphPixels);
        if (g.empty) {
            continue;
        }
        const float lo = placed.pen.x + g.quadMin.x * size;
        const float hi = placed.pen.x + g.quadMax.x * size;
        span = any ? glm::vec2(std::min(span.x, lo), std::max(span.y, hi)) : glm::vec2(lo, hi);
        any = true;
    }
    return span;
}

void TextLabel3D::SetAlignment(TextAnchor alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        Rebuild();
    }
}

void TextLabel3D::SetFont(FontRef font) {
    font_ = std::move(font);
    Rebuild();
}

void TextLabel3D::Awake() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>("TextLabel3D");
        // Room for a short label, so that a pooled one changing its text in play allocates
        // nothing.
        mesh_->positions.reserve(4 * kReservedGlyphs);
        mesh_->normals.reserve(4 * kReservedGlyphs);
        mesh_->uvs.reserve(4 * kReservedGlyphs);
        mesh_->indices.reserve(6 * kReservedGlyphs);
        codepoints_.reserve(kReservedGlyphs);
        layout_.glyphs.reserve(kReservedGlyphs);
        layout_.lines.reserve(1);
    }
    if (!font_) {
        font_ = Font::DefaultBold();
    }
    material_ = MakeMaterial("TextLabel3D", color_, Shading::Text);
    material_->transparent = true;
    material_->castShadows = false;
    material_->mainTexture = font_->Atlas();
    renderer_ = Object().GetComponent<MeshRenderer>();
    if (!renderer_) {
        renderer_ = &Object().AddComponent<MeshRenderer>();
    }
    renderer_->castShadows = false;
    renderer_->receiveShadows = false;
    renderer_->SetMesh(mesh_);
    renderer_->SetSharedMaterial(material_);
    Rebuild();
}

void TextLabel3D::PrepareGlyphs(std::string_view characters) {
    if (!font_) {
        font_ = Font::DefaultBold();
    }
    std::u32string codepoints;
    DecodeUtf8Into(characters, codepoints);
    for (const char32_t cp : codepoints) {
        font_->Glyph(cp, kGlyphPixels);
        font_->Advance(cp);
        font_->Kerning(cp, cp);  // looks the glyph up once, for every pair it is in later
    }
}

void TextLabel3D::LateUpdate() {
    // Atlas texture coordinates move when the atlas grows; rebuild with the new ones.
    if (font_ && font_->AtlasGeneration() != builtGeneration_) {
        Rebuild();
    }
}

void TextLabel3D::Rebuild() {
    if (!mesh_ || !font_) {
        return;  // before Awake: built then
    }
    if (material_) {
        material_->mainTexture = font_->Atlas();
    }
    mesh_->positions.clear();
    mesh_->normals.clear();
    mesh_->uvs.clear();
    mesh_->colors.clear();
    mesh_->indices.clear();
    DecodeUtf8Into(text_, codepoints_);
    // Rasterise first: a glyph added now may grow the atlas and move the ones before it.
    for (const char32_t cp : codepoints_) {
        font_->Glyph(cp, kGlyphPixels);
    }
    // Glyphs scale with the size, so one measurement gives the size that fits.
    usedSize_ = size_;
    const glm::vec2 span = InkSpan(size_);
    if (maxWidth_ > 0.0f && span.y - span.x > maxWidth_) {
        usedSize_ = size_ * maxWidth_ / (span.y - span.x);
        InkSpan(usedSize_);
    }
    const float size = usedSize_;
    const TextLayout& layout = layout_;
    for (const PlacedGlyph& placed : layout.glyphs) {
        const Font::AtlasGlyph& g = font_->Glyph(placed.codepoint, kGlyphPixels);
        if (g.empty) {
            continue;
        }
        const glm::vec2 lo = placed.pen + g.quadMin * size;
        const glm::vec2 hi = placed.pen + g.quadMax * size;
        const auto base = static_cast<uint32_t>(mesh_->positions.size());
        mesh_->positions.insert(
            mesh_->positions.end(),
            {{lo.x, lo.y, 0.0f}, {lo.x, hi.y, 0.0f}, {hi.x, hi.y, 0.0f}, {hi.x, lo.y, 0.0f}});
        mesh_->uvs.insert(mesh_->uvs.end(), {{g.uvTopLeft.x, g.uvBottomRight.y},
                                             g.uvTopLeft,
                                             {g.uvBottomRight.x, g.uvTopLeft.y},
                                             g.uvBottomRight});
        // Facing -z: seen from there, lower-left, upper-left, upper-right runs clockwise.
        mesh_->normals.insert(mesh_->normals.end(), 4, glm::vec3(0.0f, 0.0f, -1.0f));
        mesh_->indices.insert(mesh_->indices.end(),
                              {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_->MarkChanged();
    Renderer::Prepare(mesh_);  // a label placed mid-level then costs its first frame nothing
    builtGeneration_ = font_->AtlasGeneration();
}

}  // namespace engine
