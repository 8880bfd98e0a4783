/*
 * Keeps pixels in memory and passes whole textures to a renderer through two hooks shared by all
 * textures. The setters change the array and raise the changed flag; nothing reaches the upload
 * hook until Apply(). Both image loaders end in FromImage, so what they return has been applied
 * once. Indexing and the setters' checks rely on the array holding width * height entries.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"

namespace engine {
namespace {
Texture2D::Hook g_uploadHook;
Texture2D::Hook g_releaseHook;

std::size_t PixelCount(int width, int height) {
    // Widened before multiplying: 50000 x 50000 gives 2,500,000,000, too much for a 32-bit int.
    // Negative sizes must be rejected first, as they would wrap to huge counts.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

std::unique_ptr<Texture2D> FromImage(DecodedImage&& image) {
    auto texture = std::make_unique<Texture2D>(image.width, image.height);
    texture->SetPixels32(std::move(image.pixels));
    texture->Apply();
    return texture;
}
}  // namespace

void Texture2D::CheckSize(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("Texture2D size must not be negative: " + std::to_string(width) + " x " +
                                    std::to_string(height));
}

Texture2D::Texture2D(int width, int height, TextureFormat format) : format_(format) {
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.assign(PixelCount(width, height), Color32{});
}

// Apply() counts even with no upload hook installed, so the release hook must accept a texture it
// never saw uploaded.
Texture2D::~Texture2D() {
    // Only a texture that reached the device holds anything there.
    if (uploadCount_ > 0 && g_releaseHook) g_releaseHook(*this);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != pixels_.size())
        throw std::invalid_argument("SetPixels32: array holds " + std::to_string(pixels.size()) +
                                    " pixels, texture has " + std::to_string(pixels_.size()));
    pixels_ = pixels;
    changedSinceApply_ = true;
}

void Texture2D::SetPixels32(std::vector<Color32>&& pixels) {
    // Checked before the move, so on a mismatch both the texture and the caller's array stay as
    // they were.
    if (pixels.size() != pixels_.size())
        throw std::invalid_argument("SetPixels32: array holds " + std::to_string(pixels.size()) +
                                    " pixels, texture has " + std::to_string(pixels_.size()));
    pixels_ = std::move(pixels);
    changedSinceApply_ = true;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    // Must come before the clamps, whose upper bound would be -1 for a zero size. In a 4 x 3
    // texture, (9, -2) clamps to (3, 0), element 3.
    if (pixels_.empty()) return Color32{};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)] = color;
    changedSinceApply_ = true;
}

void Texture2D::Resize(int width, int height) {
    // Throws before any member changes. Past this point the old pixels are lost, even when the
    // size stays the same.
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.assign(PixelCount(width, height), Color32{});
    changedSinceApply_ = true;
}

void Texture2D::Apply() {
    // Count and flag are updated before the hook runs, so it sees 1 on the first upload, and
    // pixels it changes itself mark the texture changed again.
    ++uploadCount_;
    changedSinceApply_ = false;
    if (g_uploadHook) g_uploadHook(*this);
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const { return EncodePNG(width_, height_, pixels_); }

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    return EncodeJPG(width_, height_, pixels_, quality);
}

std::unique_ptr<Texture2D> Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    auto image = DecodeImage(bytes);
    return image ? FromImage(std::move(*image)) : nullptr;
}

std::unique_ptr<Texture2D> Texture2D::ReadFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!ReadAllBytes(path, bytes, &reason)) throw reflect::ReadError(path + ": " + reason);
    auto image = DecodeImage(bytes, &reason);
    if (!image) throw reflect::ReadError(path + ": not a PNG or JPEG image, or a damaged one (" + reason + ")");
    return FromImage(std::move(*image));
}

std::unique_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path) {
    try {
        return ReadFile(path);
    } catch (const reflect::ReadError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

PARCEL_REGISTER_TYPE(Texture2D)

void Texture2D::SetUploadHook(Hook hook) { g_uploadHook = std::move(hook); }
void Texture2D::SetReleaseHook(Hook hook) { g_releaseHook = std::move(hook); }

}  // namespace engine
