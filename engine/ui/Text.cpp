#include "engine/ui/Text.h"

#include <charconv>

#include <algorithm>
#include <utility>

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
constexpr std::size_t kReservedChars = 24;

bool IsWordGap(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == U'\n' || cp == U'-' || cp == 0x00A0;
}

// Outline copies go round the glyph at eight compass points.
constexpr glm::vec2 kOutlineDirections[8] = {
    {1, 0},  {0.7071f, 0.7071f},   {0, 1},  {-0.7071f, 0.7071f},
    {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};

}  // namespace

Text::Text() {
    // Labels on buttons should not take presses from the button below them.
    raycastTarget = false;
    // Room for a label's usual readings, so that a count or a level shown in play allocates
    // nothing when it gets longer.
    ReserveText(kReservedChars);
}

void Text::ReserveText(std::size_t characters) {
    text_.reserve(characters);
    codepoints_.reserve(characters);
    // The layouts too: a label laid out for the first time mid-level (a panel that opens)
    // then costs no allocation.
    for (TextLayout* layout : {&layout_, &fitBest_, &fitAttempt_}) {
        layout->glyphs.reserve(characters);
        layout->lines.reserve(4);
    }
}

void Text::SetText(std::string_view text) {
    if (text == text_) {
        return;
    }
    // Copied and decoded into the buffers the label already has: a score that changes every
    // frame costs no allocation once its longest reading has been shown.
    text_.assign(text);
    DecodeUtf8Into(text_, codepoints_);
    layoutValid_ = false;
}

void Text::SetNumber(int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    SetText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

Font& Text::UsedFont() {
    if (!font) {
        font = Font::Default();
    }
    return *font;
}

bool Text::FitInto(float size, glm::vec2 boxSize, TextLayout& out) const {
    const Font& f = *layoutFont_;
    f.LayoutInto(codepoints_, size, boxSize, alignment, wrap, lineSpacing, out);
    if (out.fits || wrap || bestFitMaxLines < 2) {
        return out.fits;
    }
    // Two short lines read better than one long line squeezed small, but not a word cut in
    // two: a word too long for the line makes the text smaller instead.
    f.LayoutInto(codepoints_, size, boxSize, alignment, true, lineSpacing, out);
    if (!out.fits || out.lines.size() > static_cast<std::size_t>(bestFitMaxLines)) {
        return false;
    }
    for (std::size_t i = 1; i < out.lines.size(); ++i) {
        const std::size_t cut = out.lines[i].begin;
        if (cut == out.lines[i - 1].end && cut > 0 && !IsWordGap(codepoints_[cut - 1]) &&
            !IsWordGap(codepoints_[cut])) {
            return false;
        }
    }
    return true;
}

const TextLayout& Text::LayoutFor(glm::vec2 boxSize) {
    Font& f = UsedFont();
    if (layoutValid_ && layoutBox_ == boxSize && layoutSize_ == fontSize &&
        layoutSpacing_ == lineSpacing && layoutAnchor_ == alignment && layoutWrap_ == wrap &&
        layoutFont_ == &f && layoutBestFit_ == bestFit && layoutMinSize_ == bestFitMinSize &&
        layoutMaxLines_ == bestFitMaxLines) {
        return layout_;
    }
    layoutFont_ = &f;
    resolvedSize_ = fontSize;
    if (!bestFit) {
        f.LayoutInto(codepoints_, fontSize, boxSize, alignment, wrap, lineSpacing, layout_);
    } else if (!FitInto(fontSize, boxSize, layout_)) {
        // Largest size that fits, to within a hundredth of the range.
        float lo = std::max({1.0f, bestFitMinSize, fontSize * kSmallestFitShare});
        float hi = fontSize;
        float bestSize = lo;
        if (lo < hi && FitInto(lo, boxSize, fitBest_)) {
            for (int i = 0; i < 8; ++i) {
                const float mid = (lo + hi) * 0.5f;
                if (FitInto(mid, boxSize, fitAttempt_)) {
                    lo = mid;
                    std::swap(fitBest_, fitAttempt_);
                    bestSize = mid;
                } else {
                    hi = mid;
                }
            }
        } else {
            // Nothing fits: the smallest readable size, on as few lines as it can take.
            bestSize = std::min(lo, fontSize);
            FitInto(bestSize, boxSize, fitBest_);
        }
        std::swap(layout_, fitBest_);
        resolvedSize_ = bestSize;
    }
    layoutValid_ = true;
    layoutBox_ = boxSize;
    layoutSize_ = fontSize;
    layoutSpacing_ = lineSpacing;
    layoutAnchor_ = alignment;
    layoutWrap_ = wrap;
    layoutBestFit_ = bestFit;
    layoutMinSize_ = bestFitMinSize;
    layoutMaxLines_ = bestFitMaxLines;
    return layout_;
}

const TextLayout& Text::Layout() {
    return LayoutFor(RectTransform::FrameOf(Object()).rect.size);
}

float Text::ResolvedFontSize() {
    Layout();
    return resolvedSize_;
}

void Text::AddToKey(UiKey& key) const {
    // A grown atlas moves the glyphs' texture coordinates.
    key.Add(std::string_view(text_)).Add(font.get()).Add(Font::AnyAtlasGeneration());
    key.Add(fontSize).Add(alignment).Add(wrap).Add(lineSpacing).Add(bestFit).Add(bestFitMinSize);
    key.Add(bestFitMaxLines);
    key.Add(outlineColor).Add(outlineWidth).Add(showCaret).Add(caretColor).Add(caretWidth);
}

void Text::Populate(UiPainter& painter, const UiNode& node) {
    glm::vec4 c = DrawColor();
    c.a *= node.alpha;
    if (c.a <= 0.0f && !showCaret) {
        return;
    }
    const UiRect& rect = node.frame.rect;
    const TextLayout& layout = LayoutFor(rect.size);
    const float size = resolvedSize_;
    Font& f = UsedFont();
    const float pixelsPerEm = size / painter.LocalPerPixel();

    auto glyphs = [&](glm::vec2 offset, glm::vec4 color) {
        for (const PlacedGlyph& placed : layout.glyphs) {
            const Font::AtlasGlyph& g = f.Glyph(placed.codepoint, pixelsPerEm);
            if (g.empty) {
                continue;
            }
            const glm::vec2 lo = rect.min + offset + placed.pen + g.quadMin * size;
            const glm::vec2 hi = rect.min + offset + placed.pen + g.quadMax * size;
            const UiVertex bl{lo, {g.uvTopLeft.x, g.uvBottomRight.y}, color};
            const UiVertex tl{{lo.x, hi.y}, g.uvTopLeft, color};
            const UiVertex tr{hi, {g.uvBottomRight.x, g.uvTopLeft.y}, color};
            const UiVertex br{{hi.x, lo.y}, g.uvBottomRight, color};
            painter.AddTriangle(bl, tl, tr);
            painter.AddTriangle(bl, tr, br);
        }
    };
    if (c.a > 0.0f) {
        painter.Begin(node.frame.toScreen, f.Atlas().get(), UiTextureMode::AlphaMask);
        if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
            glm::vec4 oc = outlineColor;
            oc.a *= node.alpha * Tint().a;
            for (glm::vec2 d : kOutlineDirections) {
                glyphs(d * outlineWidth, oc);
            }
        }
        glyphs(glm::vec2(0.0f), c);
    }
    if (showCaret) {
        glm::vec4 cc = caretColor;
        cc.a *= node.alpha;
        painter.Begin(node.frame.toScreen, nullptr, UiTextureMode::Rgba);
        const glm::vec2 lo = rect.min + layout.end + glm::vec2(caretWidth * 0.25f, layout.descent);
        const glm::vec2 hi = lo + glm::vec2(caretWidth, layout.ascent - layout.descent);
        const UiVertex a{lo, {}, cc}, b{{lo.x, hi.y}, {}, cc}, d{hi, {}, cc},
            e{{hi.x, lo.y}, {}, cc};
        painter.AddTriangle(a, b, d);
        painter.AddTriangle(a, d, e);
    }
}

}  // namespace engine
