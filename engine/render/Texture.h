#pragma once
// An RGBA8 image on the CPU side. The renderer uploads it on first use and again whenever
// Version() changes (font atlases grow, for example).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(std::string name, int width, int height);

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// width * height * 4 bytes, rows from the top.
    std::vector<uint8_t>& Pixels() { return pixels_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    void Resize(int width, int height);
    void MarkChanged() { ++version_; }
    uint64_t Version() const { return version_; }
    /// Linear filtering (true) or nearest (pixel art, voxel palettes).
    bool smooth = true;

    /// Loads a PNG/JPEG through stb_image; nullptr (and one logged error) when it fails.
    static std::shared_ptr<Texture> Load(const std::string& path);
    /// A 1x1 texture of one colour.
    static std::shared_ptr<Texture> Solid(std::string name, uint8_t r, uint8_t g, uint8_t b,
                                          uint8_t a = 255);

    /// Opaque GPU-side state owned by the renderer (nullptr headless).
    std::shared_ptr<void> gpu;

private:
    std::string name_;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace engine
