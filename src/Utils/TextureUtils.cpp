/*
 * Edits textures by building a complete pixel vector and handing it to SetPixels32, so the old
 * pixels stay readable until the new ones are ready. Pixels lie row by row in one array, with row
 * 0 at the bottom. Merge and SetPixels32WithAlpha combine colours through Blend. Some methods call
 * Apply themselves, some let a flag decide and others leave it to the caller.
 */
#include "Utils/TextureUtils.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"

using engine::Color32;
using engine::Texture2D;

namespace {

// d + (s - d) * weight / 255, truncated, per channel. The weight is kept as a
// whole number of 255ths so that the result is exact: a float weight such as
// 128/255 would otherwise land a hair below a whole number and truncate one low.
std::uint8_t BlendChannel(std::uint8_t d, std::uint8_t s, int weight255) {
    // d * (255 - w) + s * w is never negative, so division truncates as required.
    return static_cast<std::uint8_t>((d * (255 - weight255) + s * weight255) / 255);
}

// With the weight held to 0..255 the weighted sum stays within 255 * 255, so each channel fits a
// byte again. For d = 100, s = 200 and weight 128 it is 38300 / 255, truncated to 150.
Color32 Blend(Color32 d, Color32 s, int weight255) {
    weight255 = std::clamp(weight255, 0, 255);
    return Color32(BlendChannel(d.r, s.r, weight255), BlendChannel(d.g, s.g, weight255),
                   BlendChannel(d.b, s.b, weight255), BlendChannel(d.a, s.a, weight255));
}

// Both factors are widened before the multiplication, so the product cannot overflow int on a
// large image.
std::size_t Index(int x, int y, int width) {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

}  // namespace

void TextureUtils::Merge(Texture2D& texture, const Texture2D& merge) {
    std::vector<Color32> pixels = texture.GetPixels32();
    const std::vector<Color32>& source = merge.pixels();
    const int W = texture.width(), H = texture.height();
    const int w = merge.width(), h = merge.height();
    // Each half is truncated separately, and an overlay larger than the texture gets a negative
    // offset: widths 4 and 7 give 2 - 3 = -1, so overlay columns 1 to 4 land and the rest are
    // skipped.
    const int offsetX = W / 2 - w / 2, offsetY = H / 2 - h / 2;
    for (int my = 0; my < h; ++my) {
        const int ty = my + offsetY;
        if (ty < 0 || ty >= H) continue;
        for (int mx = 0; mx < w; ++mx) {
            const int tx = mx + offsetX;
            if (tx < 0 || tx >= W) continue;
            const Color32 s = source[Index(mx, my, w)];
            Color32& d = pixels[Index(tx, ty, W)];
            // Alpha is blended like the colours, so a source alpha of 128 over an opaque pixel
            // leaves 191, not 255.
            d = Blend(d, s, s.a);
        }
    }
    texture.SetPixels32(std::move(pixels));
}

void TextureUtils::ReadFromBytes(Texture2D& texture, std::span<const std::uint8_t> bytes) {
    const int W = texture.width(), H = texture.height();
    const std::size_t expected = Index(0, H, W) * 4;
    if (bytes.size() != expected)
        throw std::invalid_argument("ReadFromBytes: expected " + std::to_string(expected) + " bytes for a " +
                                    std::to_string(W) + " x " + std::to_string(H) + " texture, got " +
                                    std::to_string(bytes.size()));
    std::vector<Color32> pixels(bytes.size() / 4);
    std::size_t b = 0;
    // The bytes run from the top row down in blue, green, red, alpha order, while row 0 of the
    // texture is the bottom one, hence the descending y and the swapped channels.
    for (int y = H - 1; y >= 0; --y) {
        for (int x = 0; x < W; ++x, b += 4) {
            pixels[Index(x, y, W)] = Color32(bytes[b + 2], bytes[b + 1], bytes[b], bytes[b + 3]);
        }
    }
    texture.SetPixels32(std::move(pixels));
    texture.Apply();
}

void TextureUtils::Flip(Texture2D& texture, TextureFlipDirection direction, bool apply) {
    const std::vector<Color32>& in = texture.pixels();
    const int W = texture.width(), H = texture.height();
    std::vector<Color32> out(in.size());
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            out[Index(x, y, W)] =
                direction == TextureFlipDirection::Vertical ? in[Index(x, H - 1 - y, W)] : in[Index(W - 1 - x, y, W)];
        }
    }
    texture.SetPixels32(std::move(out));
    if (apply) texture.Apply();
}

void TextureUtils::Rotate(Texture2D& texture, TextureRotation rotation, bool apply) {
    const std::vector<Color32>& in = texture.pixels();
    const int W = texture.width(), H = texture.height();
    std::vector<Color32> out(in.size());
    switch (rotation) {
        case TextureRotation::HalfCircle:
            std::reverse_copy(in.begin(), in.end(), out.begin());
            break;
        case TextureRotation::Left:
            // The new image is H wide and W high; old column x, read from the
            // top down, becomes new row x.
            for (int ny = 0; ny < W; ++ny)
                for (int nx = 0; nx < H; ++nx) out[Index(nx, ny, H)] = in[Index(ny, H - 1 - nx, W)];
            break;
        // Old column W - 1 - ny, read from the bottom up, becomes new row ny, so the old
        // bottom-right pixel ends at the bottom left.
        case TextureRotation::Right:
            for (int ny = 0; ny < W; ++ny)
                for (int nx = 0; nx < H; ++nx) out[Index(nx, ny, H)] = in[Index(W - 1 - ny, nx, W)];
            break;
    }
    // Must follow the loops, since in refers to the texture's own pixels, and precede SetPixels32,
    // because out is laid out in rows of H.
    if (rotation != TextureRotation::HalfCircle) texture.Resize(H, W);
    texture.SetPixels32(std::move(out));
    if (apply) texture.Apply();
}

void TextureUtils::Clear(Texture2D& texture, bool applyTexture) { Fill(texture, Color32(0, 0, 0, 0), applyTexture); }

void TextureUtils::Fill(Texture2D& texture, Color32 color, bool applyTexture) {
    texture.SetPixels32(std::vector<Color32>(texture.pixels().size(), color));
    if (applyTexture) texture.Apply();
}

bool TextureUtils::SaveToFile(const Texture2D& texture, const std::string& filename) {
    const std::vector<std::uint8_t> bytes = texture.EncodeToPNG();
    if (bytes.empty()) {
        engine::Log::Error("[TextureUtils] Could not encode PNG for \"" + filename + "\"");
        return false;
    }
    return engine::WriteAllBytes(filename, bytes);
}

bool TextureUtils::SaveToJPG(const Texture2D& texture, const std::string& filename) {
    const std::vector<std::uint8_t> bytes = texture.EncodeToJPG(80);
    if (bytes.empty()) {
        engine::Log::Error("[TextureUtils] Could not encode JPEG for \"" + filename + "\"");
        return false;
    }
    return engine::WriteAllBytes(filename, bytes);
}

std::unique_ptr<Texture2D> TextureUtils::Clone(const Texture2D& original) {
    // The copy is RGBA32 whatever format the original has.
    auto copy = std::make_unique<Texture2D>(original.width(), original.height(), engine::TextureFormat::RGBA32);
    copy->SetPixels32(original.pixels());
    copy->Apply();
    return copy;
}

float TextureUtils::SetPixels32WithAlpha(Texture2D& texture, int x, int y, int blockWidth, int /*blockHeight*/,
                                         std::span<const Color32> colors) {
    if (blockWidth < 1) throw std::invalid_argument("SetPixels32WithAlpha: blockWidth must be at least 1");
    std::vector<Color32> pixels = texture.GetPixels32();
    const std::int64_t W = texture.width();
    const std::int64_t count = static_cast<std::int64_t>(pixels.size());
    // 64-bit so that far-off coordinates cannot overflow into the texture.
    std::int64_t p = static_cast<std::int64_t>(x) + static_cast<std::int64_t>(y) * W;
    // The number of rows follows from the colours supplied, since blockHeight is ignored; the loop
    // also stops at the texture's end.
    for (std::size_t i = 0; p < count && i < colors.size();) {
        // Positions before the first pixel are skipped but still use up a colour, so a block
        // starting at x = 0, y = -1 shows from its second row.
        if (p >= 0) {
            // The alpha value itself, clamped to one, is the weight: 0 keeps, anything else replaces.
            Color32& d = pixels[static_cast<std::size_t>(p)];
            d = Blend(d, colors[i], colors[i].a > 0 ? 255 : 0);
        }
        ++i;
        ++p;
        // Moves to the block's next row: with W = 8 and blockWidth = 3, p goes from 10 to 13 after
        // three colours, then to 18.
        if (i % static_cast<std::size_t>(blockWidth) == 0) p += W - blockWidth;
    }
    std::uint64_t redSum = 0;
    // The average covers the whole texture after blending, not just the block.
    for (const Color32& c : pixels) redSum += c.r;
    texture.SetPixels32(std::move(pixels));
    return count == 0 ? 0.0f : static_cast<float>(static_cast<double>(redSum) / static_cast<double>(count));
}
