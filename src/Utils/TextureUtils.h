#pragma once
// Pixel editing on textures held in memory: blending one image onto another,
// loading raw pixel bytes, flipping, rotating, filling, copying, pasting a
// masked block and saving as PNG or JPEG.
//
// All operations work on the texture's pixel array (bottom row first, each
// row left to right). Unless an operation says it applies, it changes the
// memory copy only and the caller decides when to upload.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

class TextureUtils {
public:
    enum class TextureRotation { Left = 0, Right = 1, HalfCircle = 2 };
    enum class TextureFlipDirection { Vertical = 0, Horizontal = 1 };

    TextureUtils() = delete;

    // Blends `merge` onto the centre of `texture`, each pixel weighted by its
    // own alpha / 255. Parts of `merge` that fall outside `texture` (when it
    // is wider or taller) are cut off. Does not apply.
    static void Merge(engine::Texture2D& texture, const engine::Texture2D& merge);

    // Fills `texture` from 4 bytes a pixel in blue, green, red, alpha order,
    // rows from the top row down. The texture must already have the image's
    // size: throws std::invalid_argument unless bytes holds 4 * W * H bytes.
    // Applies.
    static void ReadFromBytes(engine::Texture2D& texture, std::span<const std::uint8_t> bytes);

    // Vertical turns the image upside down; Horizontal mirrors it.
    static void Flip(engine::Texture2D& texture, TextureFlipDirection direction, bool apply = false);

    // Left: 90 degrees anticlockwise; Right: 90 degrees clockwise (both swap
    // width and height); HalfCircle: 180 degrees.
    static void Rotate(engine::Texture2D& texture, TextureRotation rotation, bool apply = false);

    // Fill with transparent black (0, 0, 0, 0).
    static void Clear(engine::Texture2D& texture, bool applyTexture = true);
    static void Fill(engine::Texture2D& texture, engine::Color32 color, bool applyTexture = true);

    // Encode and write, creating or replacing the file. False (and an error
    // logged) when encoding or writing fails.
    static bool SaveToFile(const engine::Texture2D& texture, const std::string& filename);
    static bool SaveToJPG(const engine::Texture2D& texture, const std::string& filename);  // quality 80

    // A new RGBA32 texture of the same size holding a copy of the pixels, applied.
    static std::unique_ptr<engine::Texture2D> Clone(const engine::Texture2D& original);

    // Pastes `colors` as a block `blockWidth` wide starting at pixel (x, y): a
    // source pixel with alpha 0 leaves the texture pixel alone, any other
    // alpha replaces it. Rows of the block follow on from the texture row
    // above; nothing clips at the left or right edge, pixels before the first
    // texture pixel are skipped and the paste stops at the last one.
    // `blockHeight` is not read. Throws std::invalid_argument when blockWidth
    // is below 1. Does not apply. Returns the mean red channel over the whole
    // texture (0..255; 0 for an empty texture).
    static float SetPixels32WithAlpha(engine::Texture2D& texture, int x, int y, int blockWidth, int blockHeight,
                                      std::span<const engine::Color32> colors);
};
