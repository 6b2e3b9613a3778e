/*
 * Turns UTF-8 text into placed glyphs and keeps their images in one growing texture per font. Text
 * is decoded to code points, split into lines using advances and kerning in em units, then scaled
 * and anchored inside a box. Glyph images are made separately, on first request, at one of a few
 * fixed pixel sizes, and packed into the atlas. A font without parsed font data takes a second
 * path through the same methods, with shapes from stb_easy_font. Growing or clearing the atlas
 * changes texture coordinates, so both steps raise the generation counters that tell users of old
 * coordinates to rebuild.
 */
#include "engine/render/Font.h"

#include <stb_easy_font.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Rasterisation sizes in pixels per em. Text picks the smallest bucket at least as large as it
// is drawn, so a glyph is only ever scaled down a little (and up only past the largest).
constexpr std::array<int, 7> kBuckets{16, 24, 32, 48, 64, 96, 128};

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 512;  // a level's texts fit without growing it mid-way
// Allocate doubles the height, so the atlas goes from 512 to 1024 to 2048 rows. Once it is at this
// limit, a glyph that finds no room makes Rasterise clear the atlas and start again.
constexpr int kAtlasMaxHeight = 2048;
// Room in a font's lookups before they reach for the heap: a few hundred code points at every
// size bucket, more than the game's texts use.
constexpr std::size_t kReservedGlyphs = 2048;
constexpr std::size_t kReservedCodePoints = 512;
constexpr std::size_t kLookupArenaBytes = 256 * 1024;
constexpr std::size_t kReservedBitmapBytes = 160 * 160;  // the largest bucket's glyph, with room

// Empty texels around every glyph so linear filtering at a quad's edge never bleeds a neighbour.
constexpr int kPad = 1;

// The built-in font is drawn from stb_easy_font's quads: 10 of its units are one em and its
// baseline sits 7 units below the top of a capital.
constexpr float kEasyUnitsPerEm = 10.0f;
constexpr float kEasyBaseline = 7.0f;

// Returns an index into kBuckets, not a pixel size. A size of 20 gives index 1 (24 pixels),
// exactly 24 gives the same index, and 200 falls through the loop to index 6 (128 pixels). The
// search relies on kBuckets being sorted upwards.
int BucketIndex(float pixelSize) {
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (pixelSize <= static_cast<float>(kBuckets[i])) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(kBuckets.size()) - 1;
}

// These code points are both the places where a line may wrap and the ones Glyph leaves without an
// image. The line feed is absent because WrapLinesInto splits on it before it looks for spaces.
bool IsSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x00A0;
}

// Shared by all fonts and raised together with a font's own generation_, so a caller using several
// fonts can compare a single number.
uint64_t gAnyGeneration = 1;

// Being a function-local static, the map is built on first use, so it is ready even if a font is
// loaded during static initialisation. It holds owning references, which keep a loaded font alive
// after its users drop it.
std::unordered_map<std::string, FontRef>& Cache() {
    static std::unordered_map<std::string, FontRef> cache;
    return cache;
}

}  // namespace

// ------------------------------------------------------------------------------- UTF-8

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    DecodeUtf8Into(text, out);
    return out;
}

void DecodeUtf8Into(std::string_view text, std::u32string& out) {
    out.clear();
    // Each code point takes at least one byte, so the byte count is an upper bound on the output
    // and push_back cannot reallocate inside the loop.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // The lead byte fixes how many continuation bytes follow, the payload bits it carries
        // itself, and the smallest value that needs this length. For the bytes C3 A9, extra is 1
        // and cp starts as 3; the loop below then makes (3 << 6) | 0x29 = 0xE9.
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
            min = 0x10000;
        } else {
            // A stray continuation byte or an impossible lead byte lands here and uses up just
            // itself.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Checks that the last continuation byte lies inside the text, so the loop below cannot
        // read past the end when a sequence is cut off.
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (b & 0x3F);
            }
        }
        // Rejects overlong forms (C0 80 decodes to 0, below the minimum of 0x80), values past the
        // Unicode range and UTF-16 surrogates. Only the lead byte is skipped, so the bytes after
        // it are examined afresh: E2 82 41 gives two replacements and then 'A', and the valid
        // letter is not swallowed.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        // The replacement is made before the length is chosen, so an invalid value is written
        // through the three-byte branch as EF BF BD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The high bits go into the lead byte and six bits into each continuation byte: 0xE9
            // becomes 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// ------------------------------------------------------------------------------- loading

Font::Font(Token, std::string path)
    : path_(std::move(path)),
      atlas_(std::make_shared<Texture>("font atlas " + path_, kAtlasWidth, kAtlasStartHeight)),
      arena_(kLookupArenaBytes) {
    // Reserving here sizes the tables once, so inserts up to these counts do not rehash in the
    // middle of a level. The atlas name above reads path_, which works because path_ is declared
    // before atlas_ in the class.
    glyphs_.reserve(kReservedGlyphs);
    advances_.reserve(kReservedCodePoints);
    indices_.reserve(kReservedCodePoints);
    bitmap_.reserve(kReservedBitmapBytes);
}

// Defined here and not in the header because the header only forward-declares stbtt_fontinfo, and
// destroying the unique_ptr needs the complete type.
Font::~Font() = default;

std::string Font::DefaultDir() {
    const char* dir = std::getenv("ORVANTA_FONT_DIR");
    // A variable that is set but empty counts as unset; DefaultFont applies the same rule when it
    // compares folders.
    return dir && *dir ? std::string(dir) : std::string("/usr/share/fonts/truetype/dejavu");
}

uint64_t Font::AnyAtlasGeneration() {
    return gAnyGeneration;
}

namespace {
// The font of `file` in DefaultDir(), remembered for as long as the folder stays the same: a
// label asks for its font the first time it is laid out, which may be in the middle of a level,
// and building the path each time would allocate.
FontRef DefaultFont(const char* file, std::string& shownDir, FontRef& font) {
    const char* dir = std::getenv("ORVANTA_FONT_DIR");
    const char* wanted = dir && *dir ? dir : "";
    // Both tests are needed: with the variable unset, shownDir and wanted are both empty on the
    // very first call, and only the null font triggers the load. When the folder changes later,
    // the next call switches to the font there, while holders of the old one keep it.
    if (!font || shownDir != wanted) {
        shownDir = wanted;
        font = Font::Load(Font::DefaultDir() + "/" + file);
    }
    return font;
}
}  // namespace

FontRef Font::Default() {
    static std::string dir;
    static FontRef font;
    return DefaultFont("DejaVuSans.ttf", dir, font);
}

FontRef Font::DefaultBold() {
    static std::string dir;
    static FontRef font;
    return DefaultFont("DejaVuSans-Bold.ttf", dir, font);
}

FontRef Font::Builtin() {
    // Open is not called for this font, so info_ stays null. That null pointer is what selects the
    // built-in branches in Advance, Kerning and Rasterise, and the line metrics keep the defaults
    // from the class.
    static const FontRef builtin = std::make_shared<Font>(Token{}, "(built-in)");
    return builtin;
}

FontRef Font::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    auto font = std::make_shared<Font>(Token{}, path);
    // A failed font is dropped and the shared built-in one is stored under its path. Later
    // requests for that path therefore hit the cache, without another read or another logged
    // error. The key is the path as spelled, so two spellings of one file load twice.
    FontRef result = font->Open() ? FontRef(font) : Builtin();
    cache.emplace(path, result);
    return result;
}

bool Font::Open() {
    std::ifstream file(path_, std::ios::binary);
    if (!file) {
        Log::Error("cannot load font " + path_ +
                   ": file not found; text uses the built-in fallback font (install "
                   "fonts-dejavu-core or set ORVANTA_FONT_DIR)");
        return false;
    }
    // stb_truetype does not copy the file; it keeps pointers into this buffer. data_ must stay
    // unchanged for as long as info_ is in use.
    data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    auto info = std::make_unique<stbtt_fontinfo>();
    // An empty file gets the offset -1 and so joins the same error path as data that is not a
    // font.
    const int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info.get(), data_.data(), offset)) {
        Log::Error("cannot load font " + path_ +
                   ": not a TrueType font; text uses the built-in fallback font");
        data_.clear();
        return false;
    }
    // info_ is set only once parsing has succeeded, because a non-null info_ marks a usable font
    // file everywhere else.
    info_ = std::move(info);
    // The scale for an em of one pixel is also the factor from font units to em. With 2048 units
    // per em it is 1/2048, so an ascent of 1900 becomes about 0.93.
    emScale_ = stbtt_ScaleForMappingEmToPixels(info_.get(), 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * emScale_;
    descent_ = static_cast<float>(descent) * emScale_;
    lineGap_ = static_cast<float>(lineGap) * emScale_;
    return true;
}

// ------------------------------------------------------------------------------- metrics

int Font::GlyphIndex(char32_t cp) const {
    // Callers must have checked that info_ is set. The result is cached, including the 0 for a
    // missing code point, since finding an index means searching the font's tables.
    if (auto it = indices_.find(cp); it != indices_.end()) {
        return it->second;
    }
    // Code points the font lacks map to glyph 0, the font's own "missing" box.
    const int index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(cp));
    indices_.emplace(cp, index);
    return index;
}

float Font::Advance(char32_t cp) const {
    // A tab is as wide as a space, and other control characters take no width. Both cases are
    // settled before the cache lookup, so tabs share the entry of the space.
    if (cp == U'\t') {
        cp = U' ';
    } else if (cp < 0x20) {
        return 0.0f;
    }
    if (auto it = advances_.find(cp); it != advances_.end()) {
        return it->second;
    }
    float advance = 0.0f;
    if (info_) {
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(info_.get(), GlyphIndex(cp), &adv, &lsb);
        advance = static_cast<float>(adv) * emScale_;
    } else if (cp >= 0x20 && cp < 0x7F) {
        // The low four bits of the table entry are the advance in easy-font units, so 6 means 0.6
        // em. Code points outside the table get 0.6 em as well, which leaves room for the hollow
        // box that Rasterise draws up to 0.5 em.
        advance =
            static_cast<float>(stb_easy_font_charinfo[cp - 0x20].advance & 15) / kEasyUnitsPerEm;
    } else {
        advance = 0.6f;
    }
    advances_.emplace(cp, advance);
    return advance;
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (!info_ || left < 0x20 || right < 0x20) {
        return 0.0f;
    }
    return static_cast<float>(
               stbtt_GetGlyphKernAdvance(info_.get(), GlyphIndex(left), GlyphIndex(right))) *
           emScale_;
}

// Adds kerning and advances in the same way as the pen in LayoutInto. The two must stay in step,
// or centred and right-aligned lines would no longer end where their measured width says.
float Font::MeasureWidth(std::u32string_view line) const {
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0) {
            width += Kerning(line[i - 1], line[i]);
        }
        width += Advance(line[i]);
    }
    return width;
}

std::vector<TextLine> Font::WrapLines(std::u32string_view text, float maxWidth) const {
    std::vector<TextLine> lines;
    WrapLinesInto(text, maxWidth, lines);
    return lines;
}

void Font::WrapLinesInto(std::u32string_view text, float maxWidth,
                         std::vector<TextLine>& lines) const {
    lines.clear();
    auto emit = [&](std::size_t begin, std::size_t end) {
        lines.push_back({begin, end, MeasureWidth(text.substr(begin, end - begin))});
    };
    std::size_t paragraph = 0;
    // Each pass handles one paragraph and emits at least one line. Empty text therefore gives one
    // empty line, and "a\n" gives "a" followed by an empty line.
    for (;;) {
        std::size_t paragraphEnd = text.find(U'\n', paragraph);
        if (paragraphEnd == std::u32string_view::npos) {
            paragraphEnd = text.size();
        }
        std::size_t lineStart = paragraph;
        std::size_t lastSpace = std::u32string_view::npos;
        float width = 0.0f;
        std::size_t i = lineStart;
        while (maxWidth > 0.0f && i < paragraphEnd) {
            const char32_t cp = text[i];
            const float advance = Advance(cp) + (i > lineStart ? Kerning(text[i - 1], cp) : 0.0f);
            // A space never starts a wrap; it may hang over the edge until the next visible code
            // point breaks the line. Requiring i > lineStart lets the first code point of a line
            // stay even when it alone is too wide, which guarantees progress.
            if (!IsSpace(cp) && width + advance > maxWidth && i > lineStart) {
                std::size_t next = i;
                // With 0.6 em per code point and a limit of 2 em, "ab cd" reaches 'c' at 2.4 em.
                // The line [0, 2) is emitted, the space at 2 is skipped, and scanning restarts at
                // 3. Without a space on the line, the word is cut right before the code point that
                // did not fit.
                if (lastSpace != std::u32string_view::npos) {
                    std::size_t end = lastSpace;
                    while (end > lineStart && IsSpace(text[end - 1])) {
                        --end;
                    }
                    emit(lineStart, end);
                    next = lastSpace;
                } else {
                    emit(lineStart, i);
                }
                while (next < paragraphEnd && IsSpace(text[next])) {
                    ++next;
                }
                lineStart = i = next;
                lastSpace = std::u32string_view::npos;
                width = 0.0f;
                continue;
            }
            if (IsSpace(cp)) {
                lastSpace = i;
            }
            width += advance;
            ++i;
        }
        emit(lineStart, paragraphEnd);
        if (paragraphEnd >= text.size()) {
            break;
        }
        paragraph = paragraphEnd + 1;
    }
}

TextLayout Font::Layout(std::u32string_view text, float size, glm::vec2 boxSize, TextAnchor anchor,
                        bool wrap, float lineSpacing) const {
    TextLayout out;
    LayoutInto(text, size, boxSize, anchor, wrap, lineSpacing, out);
    return out;
}

void Font::LayoutInto(std::u32string_view text, float size, glm::vec2 boxSize, TextAnchor anchor,
                      bool wrap, float lineSpacing, TextLayout& out) const {
    out.glyphs.clear();
    out.end = glm::vec2(0.0f);
    // Wrapping works in em, so the box width is divided by the size: 200 units at size 20 is 10
    // em. Zero turns wrapping off, which also covers a box without width and avoids dividing by a
    // zero size.
    const float maxWidth = wrap && boxSize.x > 0.0f && size > 0.0f ? boxSize.x / size : 0.0f;
    WrapLinesInto(text, maxWidth, out.lines);
    out.ascent = ascent_ * size;
    out.descent = descent_ * size;
    const float lineAdvance = LineHeight() * size * lineSpacing;
    const auto n = static_cast<float>(out.lines.size());
    float blockWidth = 0.0f;
    for (TextLine& line : out.lines) {
        line.width *= size;
        blockWidth = std::max(blockWidth, line.width);
    }
    // There is at least one line, so n - 1 counts the gaps between baselines. With the built-in
    // metrics at size 20, two lines take 16 + 5 for the first and 22 for the step, 43 in total.
    const float blockHeight = (out.ascent - out.descent) + (n - 1.0f) * lineAdvance;
    // Relies on the order of TextAnchor: three columns per row, rows from top to bottom.
    // MiddleRight is 5, giving column 2 and row 1.
    const int h = static_cast<int>(anchor) % 3;
    const int v = static_cast<int>(anchor) / 3;
    // The top edge of the block, with y up. A block 40 high in a box of 100 has its top at 100, 70
    // or 40 for upper, middle and lower. With a height of zero the same formulas place it below,
    // centred on or above the origin.
    const float blockTop = v == 0   ? boxSize.y
                           : v == 1 ? (boxSize.y + blockHeight) * 0.5f
                                    : blockHeight;
    const float blockLeft = h == 0   ? 0.0f
                            : h == 1 ? (boxSize.x - blockWidth) * 0.5f
                                     : boxSize.x - blockWidth;
    out.blockMin = {blockLeft, blockTop - blockHeight};
    out.blockSize = {blockWidth, blockHeight};
    // A box side of zero or less sets no limit, and the small tolerance keeps rounding from
    // failing a text that fits exactly.
    out.fits = (boxSize.x <= 0.0f || blockWidth <= boxSize.x + 1e-3f) &&
               (boxSize.y <= 0.0f || blockHeight <= boxSize.y + 1e-3f);
    out.glyphs.reserve(text.size());
    for (std::size_t l = 0; l < out.lines.size(); ++l) {
        const TextLine& line = out.lines[l];
        const float baseline = blockTop - out.ascent - static_cast<float>(l) * lineAdvance;
        // Each line is aligned by its own width, whereas blockLeft above follows the widest line.
        float pen = h == 0   ? 0.0f
                    : h == 1 ? (boxSize.x - line.width) * 0.5f
                             : boxSize.x - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) {
                pen += Kerning(text[i - 1], text[i]) * size;
            }
            out.glyphs.push_back({text[i], {pen, baseline}});
            pen += Advance(text[i]) * size;
        }
        out.end = {pen, baseline};
    }
}

// ------------------------------------------------------------------------------- atlas

const Font::AtlasGlyph& Font::Glyph(char32_t cp, float pixelSize) {
    const int bucket = BucketIndex(pixelSize);
    // The low eight bits hold the bucket index and the code point sits above them: 'A' (0x41) in
    // bucket 1 has the key 0x4101.
    const uint64_t key = (static_cast<uint64_t>(cp) << 8) | static_cast<uint64_t>(bucket);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second;
    }
    AtlasGlyph glyph;
    if (cp >= 0x20 && !IsSpace(cp)) {
        // Rasterise fills a local copy because it may clear glyphs_ on the way, which would
        // destroy an entry already inserted. An empty result is stored too, so spaces and glyphs
        // without an outline are not tried again on each draw.
        Rasterise(cp, kBuckets[static_cast<std::size_t>(bucket)], glyph);
    }
    return glyphs_.insert_or_assign(key, glyph).first->second;
}

// The atlas keeps the height it has grown to. Advances and glyph indices survive as well, since
// they do not depend on where glyphs sit in the texture.
void Font::ClearAtlas() {
    glyphs_.clear();
    std::fill(atlas_->Pixels().begin(), atlas_->Pixels().end(), uint8_t{0});
    atlas_->MarkChanged();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    ++gAnyGeneration;
}

// Packs glyphs left to right on shelves, each as high as its tallest glyph. With shelfX_ at 1000
// and a shelf 30 high, a glyph 40 wide does not fit in 1024 columns, so it goes to x = 0, 30 rows
// further down.
bool Font::Allocate(int w, int h, int& x, int& y) {
    if (w > atlas_->Width() || h > kAtlasMaxHeight) {
        return false;
    }
    if (shelfX_ + w > atlas_->Width()) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h > atlas_->Height()) {
        const int oldHeight = atlas_->Height();
        if (oldHeight >= kAtlasMaxHeight) {
            return false;
        }
        // Rows are stored from the top, so the old image stays where it was; only the
        // normalised v coordinates of the glyphs already placed shrink.
        std::vector<uint8_t> old = std::move(atlas_->Pixels());
        atlas_->Resize(atlas_->Width(), oldHeight * 2);
        std::copy(old.begin(), old.end(), atlas_->Pixels().begin());
        // Doubling the height halves v: row 256 was 0.5 of 512 and is 0.25 of 1024. The glyph
        // being placed is not in the map yet and gets its coordinates from the final height in
        // Rasterise.
        for (auto& [key, g] : glyphs_) {
            g.uvTopLeft.y *= 0.5f;
            g.uvBottomRight.y *= 0.5f;
        }
        ++generation_;
        ++gAnyGeneration;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void Font::Rasterise(char32_t cp, int bucket, AtlasGlyph& out) {
    // Coverage bitmap of the glyph and its box in pixels (y down from the baseline).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<uint8_t>& bitmap = bitmap_;
    if (info_) {
        const int index = GlyphIndex(cp);
        const float scale = emScale_ * static_cast<float>(bucket);
        stbtt_GetGlyphBitmapBox(info_.get(), index, scale, scale, &x0, &y0, &x1, &y1);
        // A glyph without an outline has an empty box; returning here leaves out.empty true and
        // takes no atlas space.
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        bitmap.assign(static_cast<std::size_t>((x1 - x0) * (y1 - y0)), 0);
        stbtt_MakeGlyphBitmap(info_.get(), bitmap.data(), x1 - x0, y1 - y0, x1 - x0, scale, scale,
                              index);
    } else {
        const float k = static_cast<float>(bucket) / kEasyUnitsPerEm;
        struct Box {
            float x0, y0, x1, y1;  // easy-font units, y down, top of capitals at 0
        };
        std::vector<Box> boxes;
        if (cp < 0x7F) {
            char text[2] = {static_cast<char>(cp), 0};
            std::array<char, 16 * 4 * 64> buffer{};
            const int quads = stb_easy_font_print(0, 0, text, nullptr, buffer.data(),
                                                  static_cast<int>(buffer.size()));
            for (int q = 0; q < quads; ++q) {
                // A quad is four 16-byte vertices; the first and third are opposite corners.
                std::array<float, 12> v{};
                // Copies the first three vertices, 48 bytes. Four floats' worth of data make one
                // vertex, so indices 0 and 1 are the first corner and 8 and 9 the third.
                std::memcpy(v.data(), buffer.data() + q * 64, sizeof(v));
                boxes.push_back({v[0], v[1], v[8], v[9]});
            }
        } else {
            // Anything the built-in font cannot show is a hollow box, not random strokes.
            boxes = {{0.5f, 0, 5, 0.8f}, {0.5f, 6.2f, 5, 7}, {0.5f, 0, 1.3f, 7}, {4.2f, 0, 5, 7}};
        }
        if (boxes.empty()) {
            return;
        }
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Box& b : boxes) {
            minX = std::min(minX, b.x0);
            minY = std::min(minY, b.y0);
            maxX = std::max(maxX, b.x1);
            maxY = std::max(maxY, b.y1);
        }
        // Rounds outwards so that no stroke is cut off. For the hollow box in bucket 16, k is 1.6:
        // x runs from 0.8 to 8 and gives 0 to 8, y runs from -11.2 to 0 and gives -12 to 0, so the
        // bitmap is 8 by 12.
        x0 = static_cast<int>(std::floor(minX * k));
        x1 = static_cast<int>(std::ceil(maxX * k));
        y0 = static_cast<int>(std::floor((minY - kEasyBaseline) * k));
        y1 = static_cast<int>(std::ceil((maxY - kEasyBaseline) * k));
        const int w = x1 - x0;
        bitmap.assign(static_cast<std::size_t>(w * (y1 - y0)), 0);
        for (const Box& b : boxes) {
            const int bx0 = static_cast<int>(std::lround(b.x0 * k)) - x0;
            // Strokes are snapped to whole pixels and kept at least one pixel wide, so thin ones
            // do not vanish in the small buckets.
            const int bx1 = std::max(bx0 + 1, static_cast<int>(std::lround(b.x1 * k)) - x0);
            const int by0 = static_cast<int>(std::lround((b.y0 - kEasyBaseline) * k)) - y0;
            const int by1 =
                std::max(by0 + 1, static_cast<int>(std::lround((b.y1 - kEasyBaseline) * k)) - y0);
            for (int y = std::max(0, by0); y < std::min(y1 - y0, by1); ++y) {
                for (int x = std::max(0, bx0); x < std::min(w, bx1); ++x) {
                    bitmap[static_cast<std::size_t>(y * w + x)] = 255;
                }
            }
        }
    }

    const int w = x1 - x0 + 2 * kPad;
    const int h = y1 - y0 + 2 * kPad;
    int ax = 0, ay = 0;
    if (!Allocate(w, h, ax, ay)) {
        Log::Warning("font atlas of " + path_ + " is full; starting it over");
        ClearAtlas();
        // One retry on the emptied atlas is enough to decide: if the glyph still finds no place,
        // it stays empty and draws nothing.
        if (!Allocate(w, h, ax, ay)) {
            return;
        }
    }
    // The pixels, width and height must be read after Allocate, because growing the atlas replaces
    // the pixel buffer and changes the height.
    auto& pixels = atlas_->Pixels();
    const int atlasWidth = atlas_->Width();
    for (int y = 0; y < y1 - y0; ++y) {
        for (int x = 0; x < x1 - x0; ++x) {
            const uint8_t c = bitmap[static_cast<std::size_t>(y * (x1 - x0) + x)];
            const auto at =
                static_cast<std::size_t>(((ay + kPad + y) * atlasWidth + ax + kPad + x) * 4);
            pixels[at] = pixels[at + 1] = pixels[at + 2] = pixels[at + 3] = c;
        }
    }
    atlas_->MarkChanged();
    const auto b = static_cast<float>(bucket);
    const auto atlasW = static_cast<float>(atlasWidth);
    const auto atlasH = static_cast<float>(atlas_->Height());
    // Dividing by the bucket turns pixels into em, so one image serves every draw size in its
    // bucket, and the minus sign flips y to point up. The 8 by 12 box above, with padding, spans
    // (-0.0625, -0.0625) to (0.5625, 0.8125). The quad and the texture rectangle both include the
    // padding and must keep matching, or the glyph would be stretched.
    out.quadMin = {static_cast<float>(x0 - kPad) / b, -static_cast<float>(y1 + kPad) / b};
    out.quadMax = {static_cast<float>(x1 + kPad) / b, -static_cast<float>(y0 - kPad) / b};
    out.uvTopLeft = {static_cast<float>(ax) / atlasW, static_cast<float>(ay) / atlasH};
    out.uvBottomRight = {static_cast<float>(ax + w) / atlasW, static_cast<float>(ay + h) / atlasH};
    out.empty = false;
}

}  // namespace engine
