#pragma once
// A 2D texture held in memory as 32-bit RGBA pixels.
//
// The pixel array runs row by row from the bottom row up, each row from left
// to right: pixel (x, y), with y = 0 at the bottom, is element x + y * width.
// Changing pixels touches the memory copy only; Apply() hands the pixels to
// the graphics device through the upload hook the renderer installs. Without
// a renderer (headless runs, tests) Apply() only counts.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class TextureFormat { RGBA32 = 4 };

class Texture2D : public Object {
    PARCEL_TYPE(Texture2D, ::engine::reflect::Reflected)
public:
    using Hook = std::function<void(Texture2D&)>;

    // A new texture's pixels are transparent black (0, 0, 0, 0). Zero sizes
    // make an empty texture; negative sizes throw std::invalid_argument.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    ~Texture2D() override;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }

    std::vector<Color32> GetPixels32() const { return pixels_; }
    // Read-only view of the pixel array, without a copy (for the renderer).
    const std::vector<Color32>& pixels() const { return pixels_; }

    // Throws std::invalid_argument unless the array holds width * height pixels.
    void SetPixels32(const std::vector<Color32>& pixels);
    void SetPixels32(std::vector<Color32>&& pixels);

    // Coordinates outside the texture read the nearest edge pixel; an empty
    // texture reads transparent black.
    Color32 GetPixel(int x, int y) const;
    // Coordinates outside the texture are ignored.
    void SetPixel(int x, int y, Color32 color);

    // Reallocates to the new size; every pixel becomes transparent black.
    // Negative sizes throw std::invalid_argument.
    void Resize(int width, int height);

    // Uploads the pixels: counts, clears the changed flag and calls the upload hook.
    void Apply();
    int uploadCount() const { return uploadCount_; }
    // True when the pixels or size changed since the last Apply().
    bool changedSinceApply() const { return changedSinceApply_; }

    // PNG of the texture (the file's top row is the texture's top row); empty for an empty texture.
    std::vector<std::uint8_t> EncodeToPNG() const;
    // JPEG at the given quality (1..100, clamped); alpha is dropped.
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    // Decodes a PNG or JPEG into a new, applied texture; null when the bytes are no such image.
    static std::unique_ptr<Texture2D> LoadImage(std::span<const std::uint8_t> bytes);
    // Reads and decodes a PNG or JPEG file; a missing, cut or undecodable file
    // raises reflect::ReadError naming the file and what is wrong with it.
    static std::unique_ptr<Texture2D> ReadFile(const std::string& path);
    // The same, but null (and the error logged) on failure.
    static std::unique_ptr<Texture2D> LoadFromFile(const std::string& path);

    // The renderer installs these: upload on Apply(), release when a texture
    // is destroyed. An empty hook removes it.
    static void SetUploadHook(Hook hook);
    static void SetReleaseHook(Hook hook);

private:
    static void CheckSize(int width, int height);

    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    std::vector<Color32> pixels_;
    int uploadCount_ = 0;
    bool changedSinceApply_ = true;
};

}  // namespace engine
