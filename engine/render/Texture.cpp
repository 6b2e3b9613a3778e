/*
 * Makes CPU-side RGBA images for the renderer to upload: blank, decoded from a file, or a single
 * colour. Each holds width * height * 4 bytes.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include "engine/platform/Log.h"

namespace engine {

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {
}

// Old pixels are dropped, not scaled: the whole buffer goes to 0, and the version rises so that
// the renderer uploads it again.
void Texture::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    MarkChanged();
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for four channels whatever the file has, so a 2x3 image gives 24 bytes.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("cannot load image " + path + ": " + stbi_failure_reason());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(path, w, h);
    std::copy(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4,
              tex->Pixels().begin());
    stbi_image_free(data);
    return tex;
}

std::shared_ptr<Texture> Texture::Solid(std::string name, uint8_t r, uint8_t g, uint8_t b,
                                        uint8_t a) {
    auto tex = std::make_shared<Texture>(std::move(name), 1, 1);
    tex->Pixels() = {r, g, b, a};
    return tex;
}

}  // namespace engine
