#pragma once
// A text label: UTF-8 text in a font at a size in canvas units, aligned nine ways in its element,
// optionally wrapped at the element's width, shrunk to fit (best fit) and outlined.

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    Text();

    /// The shown text (UTF-8).
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    /// Room for readings of up to `characters` characters (every label has room for a short
    /// count), so a longer line shown mid-level allocates nothing.
    void ReserveText(std::size_t characters);
    /// Shows `value` in plain decimal, formatted without a string, so a count refreshed every
    /// frame costs nothing while it stands still.
    void SetNumber(int64_t value);

    /// nullptr means Font::Default().
    FontRef font;
    /// Size of one em in canvas units.
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Break lines at the element's width.
    bool wrap = false;
    float lineSpacing = 1.0f;
    /// Fit the text to the element: first on one line at fontSize, then (without `wrap`) broken
    /// at spaces onto up to bestFitMaxLines lines at fontSize, and only then at the largest
    /// smaller size that fits either way, never below bestFitMinSize nor kSmallestFitShare of
    /// fontSize (a text that does not fit even then is drawn at that size).
    bool bestFit = false;
    float bestFitMinSize = 10.0f;
    int bestFitMaxLines = 2;
    /// Below this share of its size a label stops being readable at a glance.
    static constexpr float kSmallestFitShare = 0.6f;
    /// Outline drawn around every glyph; width in canvas units (0 = none).
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;

    /// Set by an InputField: draws a caret after the last character.
    bool showCaret = false;
    glm::vec4 caretColor{0.1f, 0.1f, 0.1f, 1.0f};
    float caretWidth = 4.0f;

    /// The font actually used (fills in Font::Default() when `font` is empty).
    Font& UsedFont();
    /// The size used after best fit, for the element's current rectangle.
    float ResolvedFontSize();
    /// The layout for the element's current rectangle (cached until something changes).
    const TextLayout& Layout();

    void Populate(UiPainter& painter, const UiNode& node) override;

protected:
    void AddToKey(UiKey& key) const override;

private:
    const TextLayout& LayoutFor(glm::vec2 boxSize);
    /// Lays the text out at `size` into `out`, on one line or wrapped onto bestFitMaxLines;
    /// true when it fits the box.
    bool FitInto(float size, glm::vec2 boxSize, TextLayout& out) const;

    std::string text_;
    std::u32string codepoints_;
    // Layout cache and what it was made from.
    TextLayout layout_;
    TextLayout fitBest_;  // best fit's trial layouts, kept so that refitting reuses them
    TextLayout fitAttempt_;
    bool layoutValid_ = false;
    glm::vec2 layoutBox_{0.0f};
    float layoutSize_ = 0.0f;
    float layoutSpacing_ = 0.0f;
    TextAnchor layoutAnchor_ = TextAnchor::MiddleCenter;
    bool layoutWrap_ = false;
    const Font* layoutFont_ = nullptr;
    bool layoutBestFit_ = false;
    float layoutMinSize_ = 0.0f;
    int layoutMaxLines_ = 0;
    float resolvedSize_ = 0.0f;
};

}  // namespace engine
