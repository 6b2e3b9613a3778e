// Sections, in order:
//   Reading text  tokens, numbers, colours and messages (Tokens, Number, Hex6, Byte, Cat)
//   The parser    the header and the layers of a .vox.txt file (Header, Parser)
//   The model     colours, voxels, anchors and counts (VoxelModel::Parse, Load, Set, At, ...)
//   The mesher    BuildMesh: the model's visible faces as one mesh

#include "engine/assets/VoxelModel.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/platform/CharConv.h"

namespace engine {

namespace {

// One sixteenth, so 16 voxels span one mesh unit when a file has no scale line.
constexpr float kDefaultScale = 0.0625f;

// '\r' counts as space so files saved with Windows line ends read the same.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits on runs of blanks, so leading, trailing and repeated spaces give no empty tokens. The
// tokens are views into the caller's text, which has to outlive them.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) {
            ++i;
        }
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

// Succeeds only when the whole token is used up: from_chars stops at the first character it cannot
// read, so "12x" and "3.5" leave ptr short of end and are refused, and a value too big for int
// comes back as an error code.
bool Number(std::string_view token, int& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Finite numbers only: an "inf" scale or a "nan" pivot would put every vertex nowhere.
bool Number(std::string_view token, float& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = engine::FromChars(token.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Takes exactly six digits, two per channel, so "ff8000" gives 1.0, about 0.502 and 0. Alpha is
// left as it was. A failure part way may already have written red or green; PaletteLine then
// overwrites all three channels or rejects the line.
bool Hex6(std::string_view token, glm::vec4& rgba) {
    if (token.size() != 6) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        unsigned value = 0;
        const char* first = token.data() + 2 * c;
        auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
        if (ec != std::errc() || ptr != first + 2) {
            return false;
        }
        rgba[c] = static_cast<float>(value) / 255.0f;
    }
    return true;
}

// Maps 0..255 to 0..1, the same range Hex6 produces, so both ways of writing a colour mean the
// same: "128" and hex "80" both give 128/255.
bool Byte(std::string_view token, float& out) {
    int value = 0;
    if (!Number(token, value) || value < 0 || value > 255) {
        return false;
    }
    out = static_cast<float>(value) / 255.0f;
    return true;
}

// Messages are built by appending pieces: `"text" + std::string(...)` trips a false
// -Wrestrict warning in GCC 12's optimised builds.
template <typename... Parts>
std::string Cat(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

// Cat accepts only pieces that convert to a string_view, so numbers are turned into text here
// first.
std::string Num(std::size_t n) {
    return std::to_string(n);
}
std::string Num(int n) {
    return std::to_string(n);
}

// Has to list the same words as HeaderLine. "layer" is left out because Statement handles it
// before asking.
bool IsHeaderKeyword(std::string_view word) {
    return word == "name" || word == "size" || word == "scale" || word == "pivot" ||
           word == "anchor" || word == "p";
}

// Everything the header says, gathered before the first layer makes the model.
struct Header {
    std::string name;
    // Empty until a size line is read, which is how a second size line, or a layer that comes too
    // early, is noticed.
    std::optional<glm::ivec3> size;
    float scale = kDefaultScale;
    std::optional<glm::vec3> pivot;
    // In file order. Layer hands the colours to the model in this same order, so the indices in
    // paletteOf are valid in the model too.
    std::vector<VoxelColor> palette;
    std::array<int, 256> paletteOf{};  // character -> palette index, -1 = none
    std::map<std::string, glm::vec3> anchors;
};

// One parse: holds the position in the file so every message can name the line.
class Parser {
public:
    Parser(std::string_view text, const std::string& source) : text_(text), source_(source) {
        // The array starts out as zeros, and 0 is a real palette index, so each entry must be set
        // to -1 before any palette line is read.
        header_.paletteOf.fill(-1);
        header_.name = std::filesystem::path(source).filename().string();
        // Cuts at the first dot, so "dog.vox.txt" gives the default name "dog". A name line
        // replaces it.
        if (const std::size_t dot = header_.name.find('.'); dot != std::string::npos) {
            header_.name.resize(dot);
        }
    }

    // Feeds the text to Statement line by line and stops at the first error. Finish then checks
    // what can be known only at the end. The model is moved out, so a Parser serves for one run.
    std::optional<VoxelModel> Run(std::string& error) {
        std::size_t pos = 0;
        // The test is <= so that empty text, or text ending in a newline, still yields one last
        // empty line, which Statement ignores. After that pos is size + 1 and the loop ends.
        while (pos <= text_.size() && error_.empty()) {
            std::size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            ++line_;
            std::string_view line = text_.substr(pos, end - pos);
            // The cut is made before the line is split, on every kind of line, so '#' can be
            // neither a palette key nor a cell in a row.
            if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
                line = line.substr(0, hash);
            }
            Statement(Tokens(line));
            pos = end + 1;
        }
        if (error_.empty()) {
            Finish();
        }
        if (!error_.empty()) {
            error = error_;
            return std::nullopt;
        }
        return std::move(model_);
    }

private:
    // Keeps the first error and drops later ones, as what follows a fault is often just its
    // consequence. The line number is that of the line being read now.
    void Fail(const std::string& reason) {
        if (error_.empty()) {
            error_ = Cat(source_, ":", Num(line_), ": ", reason);
        }
    }
    // For faults that belong to no single line, such as a file without layers.
    void FailFile(const std::string& reason) {
        if (error_.empty()) {
            error_ = Cat(source_, ": ", reason);
        }
    }

    void Statement(const std::vector<std::string_view>& t) {
        if (t.empty()) {
            return;
        }
        // Whether model_ exists is the parser's whole state: before the first layer line other
        // statements are header lines, afterwards they are rows.
        if (t[0] == "layer") {
            Layer(t);
        } else if (model_) {
            // The size test matters: a lone word such as "p" or "size" is also a legal row in a
            // model one or four voxels wide, so it falls through to Row.
            if (IsHeaderKeyword(t[0]) && t.size() > 1) {
                Fail(Cat("'", t[0], "' must come before the first layer"));
            } else if (t.size() > 1) {
                Fail("a row holds W characters with no spaces");
            } else {
                Row(t[0]);
            }
        } else {
            HeaderLine(t);
        }
    }

    // Reads one header statement into header_. A repeated name, scale or pivot replaces the
    // earlier one, while a repeated size, anchor or palette key is an error.
    void HeaderLine(const std::vector<std::string_view>& t) {
        const std::string word(t[0]);
        if (word == "name") {
            if (t.size() != 2) {
                return Fail("name needs one word");
            }
            header_.name = std::string(t[1]);
        } else if (word == "size") {
            glm::ivec3 s;
            if (t.size() != 4 || !Number(t[1], s.x) || !Number(t[2], s.y) || !Number(t[3], s.z)) {
                return Fail("size needs three whole numbers W H D");
            }
            if (header_.size) {
                return Fail("size given twice");
            }
            // Bounding the size here gives the designer a message; the VoxelModel constructor
            // would silently clamp it instead.
            for (int c = 0; c < 3; ++c) {
                if (s[c] < 1 || s[c] > VoxelModel::kMaxSize) {
                    return Fail(
                        Cat("size ", Num(s[c]), " is outside 1..", Num(VoxelModel::kMaxSize)));
                }
            }
            header_.size = s;
        } else if (word == "scale") {
            float s = 0;
            if (t.size() != 2 || !Number(t[1], s) || !(s > 0.0f)) {
                return Fail("scale needs one number above 0");
            }
            header_.scale = s;
        } else if (word == "pivot") {
            glm::vec3 p;
            if (t.size() != 4 || !Number(t[1], p.x) || !Number(t[2], p.y) || !Number(t[3], p.z)) {
                return Fail("pivot needs three numbers x y z");
            }
            header_.pivot = p;
        } else if (word == "anchor") {
            glm::vec3 p;
            if (t.size() != 5 || !Number(t[2], p.x) || !Number(t[3], p.y) || !Number(t[4], p.z)) {
                return Fail("anchor needs a name and three numbers x y z");
            }
            // emplace leaves an existing entry alone and reports false, which is how a repeated
            // name is caught.
            if (!header_.anchors.emplace(std::string(t[1]), p).second) {
                return Fail(Cat("anchor '", t[1], "' given twice"));
            }
        } else if (word == "p") {
            PaletteLine(t);
        } else if (t.size() == 1) {
            Fail(Cat("unknown statement '", word, "' (rows go after a 'layer N' line)"));
        } else {
            Fail(Cat("unknown statement '", word, "'"));
        }
    }

    // Accepted forms are "p k RRGGBB" and "p k R G B", each with an optional alpha 0..255 and then
    // an optional "emissive". The index next tracks the first token not yet used.
    void PaletteLine(const std::vector<std::string_view>& t) {
        if (t.size() < 3) {
            return Fail("p needs a character and a colour");
        }
        // One character here means one byte, since rows are matched byte by byte. A non-ASCII
        // letter in UTF-8 takes several bytes and is refused.
        if (t[1].size() != 1) {
            return Fail(Cat("palette key must be one character, got '", t[1], "'"));
        }
        // Plain char may be signed, so a byte above 127 could become a negative array index
        // without this cast.
        const unsigned char key = static_cast<unsigned char>(t[1][0]);
        if (key == '.') {
            return Fail("'.' cannot be a palette key: it means empty");
        }
        if (header_.paletteOf[key] >= 0) {
            return Fail(Cat("palette key '", t[1], "' given twice"));
        }
        VoxelColor color;
        std::size_t next = 3;
        if (!Hex6(t[2], color.rgba)) {
            if (t.size() < 5 || !Byte(t[2], color.rgba.r) || !Byte(t[3], color.rgba.g) ||
                !Byte(t[4], color.rgba.b)) {
                return Fail(
                    Cat("colour '", t[2], "' is neither 6 hex digits nor three numbers 0..255"));
            }
            // Three decimal channels fill tokens 2, 3 and 4, so the optional parts start at 5
            // rather than 3.
            next = 5;
        }
        // Anything here other than "emissive" has to be the alpha. The order is fixed: an alpha
        // after "emissive" is reported as unexpected.
        if (next < t.size() && t[next] != "emissive") {
            if (!Byte(t[next], color.rgba.a)) {
                return Fail(Cat("alpha '", t[next], "' is not a number 0..255"));
            }
            ++next;
        }
        if (next < t.size() && t[next] == "emissive") {
            color.emissive = true;
            ++next;
        }
        if (next < t.size()) {
            return Fail(Cat("unexpected '", t[next], "' after the colour"));
        }
        header_.paletteOf[key] = static_cast<int>(header_.palette.size());
        header_.palette.push_back(color);
    }

    // Opens layer y. The first call also builds the model from the header, and later calls first
    // check that the layer being left has all its rows.
    void Layer(const std::vector<std::string_view>& t) {
        int y = 0;
        if (t.size() != 2 || !Number(t[1], y)) {
            return Fail("layer needs its number: layer 0, layer 1, ...");
        }
        if (!header_.size) {
            return Fail("layer comes before the size line");
        }
        if (!model_) {
            const glm::ivec3 s = *header_.size;
            // The default pivot is the middle of the underside: a 5 x 8 x 3 model gets (2.5, 0,
            // 1.5), so it stands centred on its origin.
            const glm::vec3 pivot = header_.pivot.value_or(glm::vec3(s.x * 0.5f, 0, s.z * 0.5f));
            model_.emplace(header_.name, s, header_.scale, pivot);
            // AddColor cannot run out of room here. Keys are single bytes, and '.', '#', the
            // blanks and the newline cannot be keys, which leaves fewer than its limit of 255.
            for (const VoxelColor& c : header_.palette) {
                model_->AddColor(c);
            }
            for (const auto& [anchorName, p] : header_.anchors) {
                model_->SetAnchor(anchorName, p);
            }
        } else if (!RowsComplete()) {
            return;
        }
        // Layers must run 0, 1, 2 and so on without gaps or repeats. Since layer_ starts at -1,
        // the first one has to be layer 0.
        if (y != layer_ + 1) {
            return Fail(
                Cat("layer ", Num(y), " is out of order, expected layer ", Num(layer_ + 1)));
        }
        if (y >= header_.size->y) {
            return Fail(Cat("layer ", Num(y), " is above the height ", Num(header_.size->y),
                            " given by size"));
        }
        layer_ = y;
        // Remembered because a shortage of rows is noticed only at the next layer line or at the
        // end of the file.
        layerLine_ = line_;
        rows_ = 0;
    }

    // Stores one row, with x running left to right. A model_ exists only once a size was given, so
    // the size can be read without a check.
    void Row(std::string_view row) {
        const glm::ivec3 s = *header_.size;
        if (rows_ >= s.z) {
            return Fail(Cat("layer ", Num(layer_), " has more than ", Num(s.z), " rows"));
        }
        if (static_cast<int>(row.size()) != s.x) {
            return Fail(Cat("row has ", Num(row.size()), " columns, expected ", Num(s.x)));
        }
        // With a depth of 3 the rows land at z = 2, 1 and 0.
        const int z = s.z - 1 - rows_;  // the first row is the front
        for (int x = 0; x < s.x; ++x) {
            const unsigned char c = static_cast<unsigned char>(row[x]);
            if (c == '.') {
                continue;
            }
            const int index = header_.paletteOf[c];
            if (index < 0) {
                return Fail(Cat("'", row.substr(x, 1), "' at column ", Num(x + 1),
                                " is not in the palette"));
            }
            model_->Set(x, layer_, z, index);
        }
        ++rows_;
    }

    // Reported at the short layer's own line: that is where the designer has to look.
    bool RowsComplete() {
        if (rows_ != header_.size->z) {
            error_ = Cat(source_, ":", Num(layerLine_), ": layer ", Num(layer_), " has ",
                         Num(rows_), " rows, expected ", Num(header_.size->z));
            return false;
        }
        return true;
    }

    // The order of the checks matters: RowsComplete reads the size and describes the last layer,
    // so a size and a model must be known to exist first.
    void Finish() {
        if (!header_.size) {
            return FailFile("no size line");
        }
        if (!model_) {
            return FailFile("no layers");
        }
        if (!RowsComplete()) {
            return;
        }
        // Layers are numbered from 0, so the last number plus one is how many were read.
        if (layer_ + 1 != header_.size->y) {
            return FailFile(
                Cat("has ", Num(layer_ + 1), " layers, expected ", Num(header_.size->y)));
        }
        if (model_->FilledCount() == 0) {
            FailFile("has no filled voxels");
        }
    }

    // A view, like source_ a reference: the caller's text and name must stay alive for as long as
    // the parser does.
    std::string_view text_;
    const std::string& source_;
    Header header_;
    std::optional<VoxelModel> model_;
    std::string error_;
    int line_ = 0;
    // The layer being filled; -1 before the first.
    int layer_ = -1;
    int layerLine_ = 0;
    // Rows stored so far in the current layer; it picks the z of the next row.
    int rows_ = 0;
};

// Corner darkening by how many of the three voxels around a face corner are solid. The
// steps are gentle: enough to read creases and feet on a small screen without making the
// flat-coloured art look dirty.
constexpr std::array<float, 4> kOcclusion = {0.58f, 0.74f, 0.88f, 1.0f};

}  // namespace

// The size is clamped to 1..kMaxSize on each axis, so there is always at least one cell. cells_ is
// sized from the clamped size_, not the argument, so size_ must be declared before it. Every cell
// starts at 0, which means empty.
VoxelModel::VoxelModel(std::string name, glm::ivec3 size, float scale, glm::vec3 pivot)
    : name_(std::move(name)),
      size_(glm::clamp(size, glm::ivec3(1), glm::ivec3(kMaxSize))),
      scale_(scale),
      pivot_(pivot),
      cells_(static_cast<std::size_t>(size_.x) * size_.y * size_.z, 0) {
}

std::optional<VoxelModel> VoxelModel::Parse(std::string_view text, const std::string& source,
                                            std::string& error) {
    return Parser(text, source).Run(error);
}

// Reports a path that is not a readable file through error. An empty file gets past this point and
// fails in the parser with "no size line".
std::optional<VoxelModel> VoxelModel::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    std::ifstream file;
    // The error_code overload returns false instead of throwing, and a folder is turned away
    // before any attempt to open it.
    if (std::filesystem::is_regular_file(path, ec)) {
        // Binary mode keeps the bytes as they are on every platform; the '\r' of Windows line ends
        // is dropped later as a blank.
        file.open(path, std::ios::binary);
    }
    if (!file.is_open()) {
        error = path + ": cannot read the file";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        error = path + ": cannot read the file";
        return std::nullopt;
    }
    return Parse(text, path, error);
}

// Returns the new colour's index, or -1 when the palette is full. The limit is 255 because a cell
// is one byte holding index + 1, with 0 kept for empty. Equal colours are not merged.
int VoxelModel::AddColor(const VoxelColor& color) {
    if (palette_.size() >= 255) {
        return -1;
    }
    palette_.push_back(color);
    return static_cast<int>(palette_.size()) - 1;
}

// Positions outside the model are ignored. An index that is not in the palette empties the cell,
// so passing -1 erases a voxel, and colours must be added before they are used.
void VoxelModel::Set(int x, int y, int z, int colorIndex) {
    if (x < 0 || y < 0 || z < 0 || x >= size_.x || y >= size_.y || z >= size_.z) {
        return;
    }
    const bool valid = colorIndex >= 0 && colorIndex < static_cast<int>(palette_.size());
    cells_[Index(x, y, z)] = valid ? static_cast<uint8_t>(colorIndex + 1) : 0;
}

// Undoes the + 1 of Set: a stored 1 is colour 0 and a stored 0 gives -1. Positions outside the
// model read as empty too.
int VoxelModel::At(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= size_.x || y >= size_.y || z >= size_.z) {
        return -1;
    }
    return static_cast<int>(cells_[Index(x, y, z)]) - 1;
}

// The position is kept in voxel units, and Anchors converts it on the way out. Setting a name
// again replaces its position.
void VoxelModel::SetAnchor(const std::string& anchorName, glm::vec3 voxelPosition) {
    anchors_[anchorName] = voxelPosition;
}

int VoxelModel::FilledCount() const {
    int count = 0;
    for (uint8_t c : cells_) {
        count += c != 0;
    }
    return count;
}

// False for a model with no filled voxel, which is what any is for: without it, an empty model
// would count as glowing.
bool VoxelModel::AllEmissive() const {
    bool any = false;
    for (uint8_t c : cells_) {
        if (c != 0) {
            if (!palette_[c - 1].emissive) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

// Uses the same pivot and scale step as the corners in BuildMesh, so anchors stay in place on the
// mesh. With pivot (2.5, 0, 1.5) and scale 0.0625, the anchor (4, 6, 2) becomes (0.09375, 0.375,
// 0.03125).
std::map<std::string, glm::vec3> VoxelModel::Anchors() const {
    std::map<std::string, glm::vec3> out;
    for (const auto& [anchorName, p] : anchors_) {
        out.emplace(anchorName, (p - pivot_) * scale_);
    }
    return out;
}

// Writes the rows front first, in the order the parser reads them. The characters stand for
// palette indices, not the file's own keys, and repeat after 62 colours. A layer outside the model
// comes out as all dots.
std::string VoxelModel::LayerText(int y) const {
    static constexpr std::string_view kKeys =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    for (int z = size_.z - 1; z >= 0; --z) {
        for (int x = 0; x < size_.x; ++x) {
            const int c = At(x, y, z);
            out += c < 0 ? '.' : kKeys[static_cast<std::size_t>(c) % kKeys.size()];
        }
        out += '\n';
    }
    return out;
}

// Builds a new mesh on each call and leaves the model unchanged. A model without filled voxels
// gives a mesh with no vertices, not a null one.
MeshRef VoxelModel::BuildMesh() const {
    auto mesh = std::make_shared<Mesh>(name_);

    // The cells again with a one-voxel empty border, so that looking at a neighbour is a
    // plain offset with no bounds checks: the meshing of every model happens at load time.
    const glm::ivec3 padded = size_ + 2;
    std::vector<uint8_t> grid(static_cast<std::size_t>(padded.x) * padded.y * padded.z, 0);
    for (int y = 0; y < size_.y; ++y) {
        for (int z = 0; z < size_.z; ++z) {
            for (int x = 0; x < size_.x; ++x) {
                grid[(x + 1) + padded.x * ((z + 1) + padded.z * (y + 1))] = cells_[Index(x, y, z)];
            }
        }
    }
    // Must match the index formula used to fill grid: x runs fastest, then z, then y. For a model
    // 5 wide and 3 deep the padded layer is 7 x 5, so the steps are 1, 35 and 7.
    const int stride[3] = {1, padded.x * padded.z, padded.x};  // x, y, z

    // One pass per face direction and slice. A face exists between a filled voxel and an
    // empty one (the outside counts as empty). Faces with the same colour and the same corner
    // darkening are merged into rectangles; a face whose darkening changes along an axis is
    // only merged along the other one, so the interpolated shade stays exact.
    std::vector<uint32_t> mask;
    for (int d = 0; d < 3; ++d) {
        // u and v are the two axes that span the face, taken in cyclic order after d: y and z for
        // x, z and x for y, x and y for z.
        const int u = (d + 1) % 3;
        const int v = (d + 2) % 3;
        const int nu = size_[u];
        const int nv = size_[v];
        mask.assign(static_cast<std::size_t>(nu) * nv, 0);
        for (int s : {1, -1}) {
            glm::vec3 normal(0.0f);
            normal[d] = static_cast<float>(s);
            const int su = stride[u];
            const int sv = stride[v];
            // The step from a voxel to its neighbour in front of the face.
            const int out = s * stride[d];
            // Corners in the order (a,b) (a+1,b) (a+1,b+1) (a,b+1): the side neighbours and
            // the diagonal one in the empty layer in front of the face.
            const int side1[4] = {-su, su, su, -su};
            const int side2[4] = {-sv, -sv, sv, sv};
            for (int slice = 0; slice < size_[d]; ++slice) {
                bool anyFace = false;
                for (int b = 0; b < nv; ++b) {
                    // Each + 1 skips the empty border; the lone su is that skip along u for a = 0.
                    int cell = (slice + 1) * stride[d] + (b + 1) * sv + su;
                    for (int a = 0; a < nu; ++a, cell += su) {
                        uint32_t key = 0;
                        // The key packs all that must match for two faces to merge: colour in bits
                        // 0-7, four corner levels of two bits each in bits 8-15, and bit 16 to
                        // mark a face. Without that mark, colour 0 with four fully dark corners
                        // would look like no face. Colour 2 with open corners gives 0x1ff02.
                        if (grid[cell] != 0 && grid[cell + out] == 0) {
                            const int color = grid[cell] - 1;
                            key = static_cast<uint32_t>(color) | (1u << 16);
                            for (int k = 0; k < 4; ++k) {
                                int level = 3;
                                // Glowing voxels keep level 3 at every corner, so they are never
                                // darkened and their faces merge freely.
                                if (!palette_[color].emissive) {
                                    const int front = cell + out;
                                    const bool s1 = grid[front + side1[k]] != 0;
                                    const bool s2 = grid[front + side2[k]] != 0;
                                    const bool c = grid[front + side1[k] + side2[k]] != 0;
                                    // Two solid sides hide the diagonal voxel, so the corner is
                                    // darkest whatever that one holds. Otherwise each solid
                                    // neighbour costs a step: one side and the diagonal give level
                                    // 1, a shade of 0.74. The border keeps these lookups inside
                                    // grid.
                                    level = (s1 && s2) ? 0 : 3 - (s1 + s2 + c);
                                }
                                key |= static_cast<uint32_t>(level) << (8 + 2 * k);
                            }
                        }
                        mask[static_cast<std::size_t>(a) + static_cast<std::size_t>(b) * nu] = key;
                        anyFace |= key != 0;
                    }
                }
                if (!anyFace) {
                    continue;
                }
                const auto level = [](uint32_t key, int k) { return (key >> (8 + 2 * k)) & 3u; };
                for (int b = 0; b < nv; ++b) {
                    // Has no step of its own: the body moves on by one cell when there is no face,
                    // or by the width of the rectangle just made.
                    for (int a = 0; a < nu;) {
                        const uint32_t key = mask[a + static_cast<std::size_t>(b) * nu];
                        if (key == 0) {
                            ++a;
                            continue;
                        }
                        // Corners 0 to 1 and 3 to 2 run along u. Levels 3, 1, 1, 3 change along u
                        // but not along v, so such a face can grow only in height.
                        const bool flatAlongU =
                            level(key, 0) == level(key, 1) && level(key, 3) == level(key, 2);
                        const bool flatAlongV =
                            level(key, 0) == level(key, 3) && level(key, 1) == level(key, 2);
                        int w = 1;
                        // Grows the width first, then adds whole rows of that width while each
                        // cell matches. A plain patch of 3 x 2 faces becomes one quad with 4
                        // vertices instead of 24.
                        while (flatAlongU && a + w < nu &&
                               mask[a + w + static_cast<std::size_t>(b) * nu] == key) {
                            ++w;
                        }
                        int h = 1;
                        while (flatAlongV && b + h < nv) {
                            bool rowMatches = true;
                            for (int k = 0; k < w && rowMatches; ++k) {
                                rowMatches =
                                    mask[a + k + static_cast<std::size_t>(b + h) * nu] == key;
                            }
                            if (!rowMatches) {
                                break;
                            }
                            ++h;
                        }
                        // Clears the cells the rectangle covers, so later rows of the scan do not
                        // draw them again.
                        for (int j = 0; j < h; ++j) {
                            for (int k = 0; k < w; ++k) {
                                mask[a + k + static_cast<std::size_t>(b + j) * nu] = 0;
                            }
                        }

                        // A voxel at slice 4 fills the space from 4 to 5, so its positive face
                        // lies at 5 and its negative face at 4.
                        const float plane = static_cast<float>(slice + (s > 0 ? 1 : 0));
                        std::array<glm::vec3, 4> corner;
                        std::array<glm::vec2, 4> uv;
                        std::array<float, 4> shade;
                        static constexpr int kCu[4] = {0, 1, 1, 0};
                        static constexpr int kCv[4] = {0, 0, 1, 1};
                        for (int k = 0; k < 4; ++k) {
                            glm::vec3 q(0.0f);
                            q[d] = plane;
                            q[u] = static_cast<float>(a + kCu[k] * w);
                            q[v] = static_cast<float>(b + kCv[k] * h);
                            corner[k] = (q - pivot_) * scale_;
                            // Measured across the whole model rather than the rectangle: a quad
                            // two wide starting at a = 1 of 4 runs from 0.25 to 0.75, so
                            // neighbouring quads join up.
                            uv[k] = glm::vec2(q[u] / nu, q[v] / nv);
                            shade[k] = kOcclusion[level(key, k)];
                        }
                        // The corner order above runs one way round the face; flip it when
                        // that would not be clockwise seen from outside.
                        const glm::vec3 n =
                            glm::cross(corner[1] - corner[0], corner[2] - corner[0]);
                        // Swapping corners 1 and 3 reverses the direction and leaves 0 and 2 in
                        // place. Position, uv and shade have to move together, or the shading
                        // would land on the wrong corners. With a positive scale this happens for
                        // the faces on the negative side.
                        if (glm::dot(n, normal) < 0.0f) {
                            std::swap(corner[1], corner[3]);
                            std::swap(uv[1], uv[3]);
                            std::swap(shade[1], shade[3]);
                        }
                        const glm::vec4 rgba = palette_[key & 0xffu].rgba;
                        // Taken before the four corners are added, so it is the index of the first
                        // of them.
                        const auto base = static_cast<uint32_t>(mesh->positions.size());
                        for (int k = 0; k < 4; ++k) {
                            mesh->positions.push_back(corner[k]);
                            mesh->normals.push_back(normal);
                            // Only the colour is darkened; alpha passes through, so shading does
                            // not change how see-through a face is.
                            mesh->colors.push_back(glm::vec4(glm::vec3(rgba) * shade[k], rgba.a));
                            mesh->uvs.push_back(uv[k]);
                        }
                        // Split along the brighter diagonal so a single dark corner stays a
                        // corner instead of smearing across the face.
                        const bool flip = shade[0] + shade[2] < shade[1] + shade[3];
                        const std::array<uint32_t, 6> tri =
                            flip ? std::array<uint32_t, 6>{1, 2, 3, 1, 3, 0}
                                 : std::array<uint32_t, 6>{0, 1, 2, 0, 2, 3};
                        for (uint32_t i : tri) {
                            mesh->indices.push_back(base + i);
                        }
                        a += w;
                    }
                }
            }
        }
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace engine
