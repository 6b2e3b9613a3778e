#pragma once
// A TrueType font with a glyph atlas that grows on demand, and the text layout shared by the
// UI's Text and the 3D TextLabel3D. Metrics are in em units (1.0 = the font size); glyphs are
// rasterised into a few pixel-size buckets so small and large text both stay crisp. A font file
// that cannot be read is reported once and replaced by a small built-in ASCII font.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/platform/MemoryResource.h"
#include "engine/render/Texture.h"

struct stbtt_fontinfo;

namespace engine {

/// Decodes UTF-8; malformed or truncated sequences become U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);
/// The same into a caller's buffer (reused, so repeated decoding allocates nothing).
void DecodeUtf8Into(std::string_view text, std::u32string& out);
/// Encodes code points as UTF-8 (invalid code points become U+FFFD).
std::string EncodeUtf8(std::u32string_view text);

/// Where a block of text sits in its box (or around its origin when the box is empty).
enum class TextAnchor : int {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Font;

/// One laid-out line: code points [begin, end) of the text, and its width in layout units.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
};

/// A glyph placed by LayoutText: its pen position on the baseline, in layout units.
struct PlacedGlyph {
    char32_t codepoint = 0;
    glm::vec2 pen{0.0f};
};

/// The result of laying out a text in a box (y up, box origin at its lower-left corner).
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    glm::vec2 blockMin{0.0f};  // lower-left of the text block
    glm::vec2 blockSize{0.0f};
    glm::vec2 end{0.0f};  // pen position after the last glyph (where a caret goes)
    float ascent = 0.0f;  // of one line, in layout units
    float descent = 0.0f;
    /// True when every line fits the box width and the block fits the box height.
    bool fits = true;
};

class Font {
    struct Token {
        explicit Token() = default;
    };

public:
    /// The font at `path`, loaded once and shared; the built-in font (and one logged error
    /// naming the file) when it cannot be read.
    static std::shared_ptr<Font> Load(const std::string& path);
    /// DejaVu Sans from DefaultDir().
    static std::shared_ptr<Font> Default();
    /// DejaVu Sans Bold from DefaultDir(), for headings.
    static std::shared_ptr<Font> DefaultBold();
    /// $ORVANTA_FONT_DIR, else /usr/share/fonts/truetype/dejavu (package fonts-dejavu-core).
    static std::string DefaultDir();
    /// The built-in ASCII font used when a file is missing (other characters draw as a box).
    static std::shared_ptr<Font> Builtin();

    /// Use Load(); the private token keeps construction inside the font cache.
    Font(Token, std::string path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return path_; }
    bool IsBuiltin() const { return !info_; }

    /// Line metrics in em units; Descent() is negative.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }

    /// Horizontal advance of a code point, em units.
    float Advance(char32_t cp) const;
    /// Kerning adjustment between two code points, em units.
    float Kerning(char32_t left, char32_t right) const;
    /// Width of one line of text (no line breaks), em units.
    float MeasureWidth(std::u32string_view line) const;
    /// Splits at line feeds and, when maxWidth > 0, at spaces (or inside words longer than a
    /// line) so that no line is wider than maxWidth em. Spaces at a wrap point are dropped.
    std::vector<TextLine> WrapLines(std::u32string_view text, float maxWidth) const;
    /// The same into a caller's list (cleared first).
    void WrapLinesInto(std::u32string_view text, float maxWidth,
                       std::vector<TextLine>& lines) const;

    /// Lays out `text` at `size` layout units per em in a box of `boxSize` (y up); with `wrap`
    /// lines are broken at the box width. An empty box places the text around the origin.
    TextLayout Layout(std::u32string_view text, float size, glm::vec2 boxSize, TextAnchor anchor,
                      bool wrap, float lineSpacing = 1.0f) const;
    /// The same into a caller's layout, whose lists are reused.
    void LayoutInto(std::u32string_view text, float size, glm::vec2 boxSize, TextAnchor anchor,
                    bool wrap, float lineSpacing, TextLayout& out) const;

    /// A glyph in the atlas, rasterised for text drawn `pixelSize` pixels per em.
    struct AtlasGlyph {
        glm::vec2 quadMin{0.0f};  // em units from the pen on the baseline, y up
        glm::vec2 quadMax{0.0f};
        glm::vec2 uvTopLeft{0.0f};  // texture coordinates, v = 0 at the top row
        glm::vec2 uvBottomRight{0.0f};
        bool empty = true;  // nothing to draw (a space)
    };
    /// The glyph of `cp` for text drawn at `pixelSize` pixels per em; rasterises it on first
    /// use. Later calls can move it (the atlas grows), so read it again every time you draw.
    const AtlasGlyph& Glyph(char32_t cp, float pixelSize);

    /// Alpha coverage in every channel (the renderer reads the red one).
    const TextureRef& Atlas() const { return atlas_; }
    /// Changes whenever glyph texture coordinates moved (the atlas grew or was cleared);
    /// built meshes holding atlas coordinates must be rebuilt.
    uint64_t AtlasGeneration() const { return generation_; }
    /// Changes whenever any font's atlas generation changes.
    static uint64_t AnyAtlasGeneration();

private:
    bool Open();
    void ClearAtlas();
    bool Allocate(int w, int h, int& x, int& y);
    void Rasterise(char32_t cp, int bucket, AtlasGlyph& out);
    int GlyphIndex(char32_t cp) const;

    std::string path_;
    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    float emScale_ = 1.0f;  // font units to em
    float ascent_ = 0.8f;
    float descent_ = -0.25f;
    float lineGap_ = 0.05f;

    TextureRef atlas_;
    uint64_t generation_ = 1;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    // The lookups grow the first time a glyph is drawn at a size, which can be in the middle of
    // a level (a panel that opens, a label that pops). Their nodes come from memory the font
    // takes once, so that costs no heap allocation.
    pmr::monotonic_buffer_resource arena_;
    pmr::unsynchronized_pool_resource pool_{&arena_};
    pmr::unordered_map<uint64_t, AtlasGlyph> glyphs_{&pool_};
    mutable pmr::unordered_map<char32_t, float> advances_{&pool_};
    mutable pmr::unordered_map<char32_t, int> indices_{&pool_};
    std::vector<uint8_t> bitmap_;  // a glyph's coverage while it is rasterised
};

using FontRef = std::shared_ptr<Font>;

}  // namespace engine
