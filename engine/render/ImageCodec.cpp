/*
 * Converts between Color32 arrays and PNG or JPEG bytes, and moves whole byte buffers to and from
 * disk. Both encoders take the same path: check the size, turn the rows over into a temporary
 * buffer, then let the library append its output to a vector through a callback. Decoding runs the
 * other way, from library buffer to flipped pixels. The codec functions and the file functions
 * never call each other, so a caller chains them, for instance EncodePNG and then WriteAllBytes.
 */
#include "engine/render/ImageCodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"

// The codecs are compiled into this file only, with internal linkage, so they
// cannot collide with another copy of the same library linked elsewhere. We do
// our own file handling, and only PNG and JPEG are ever read.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// The byte casts and the width * 4 row sizes below rely on this.
static_assert(sizeof(Color32) == 4, "Color32 must be four tightly packed bytes");

// The sign tests come first, since a negative int cast to size_t would become huge. The exact
// match keeps the row copies inside the span: 2 by 3 needs 6 pixels.
bool ValidSize(int width, int height, std::size_t count) {
    return width > 0 && height > 0 && static_cast<std::size_t>(width) * static_cast<std::size_t>(height) == count;
}

// Bottom-up pixels to the top-down rows an image file holds.
std::vector<std::uint8_t> TopDownRows(int width, int height, std::span<const Color32> pixels) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height));
    const auto* src = reinterpret_cast<const std::uint8_t*>(pixels.data());
    for (int y = 0; y < height; ++y) {
        // With height 3, source rows 0, 1, 2 land in rows 2, 1, 0.
        std::memcpy(rows.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes,
                    src + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    return rows;
}

// The encoder may deliver its output in several pieces, so each is appended; `context` is the
// vector passed beside the callback.
void AppendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePNG(int width, int height, std::span<const Color32> pixels) {
    std::vector<std::uint8_t> out;
    if (!ValidSize(width, height, pixels.size())) return out;
    const auto rows = TopDownRows(width, height, pixels);
    // The last argument is the row stride in bytes. A failed encode may already have appended
    // something, so it is cleared to keep empty meaning failure.
    if (!stbi_write_png_to_func(AppendToVector, &out, width, height, 4, rows.data(), width * 4)) out.clear();
    return out;
}

std::vector<std::uint8_t> EncodeJPG(int width, int height, std::span<const Color32> pixels, int quality) {
    std::vector<std::uint8_t> out;
    if (!ValidSize(width, height, pixels.size())) return out;
    const auto rows = TopDownRows(width, height, pixels);
    // The encoder reads four-channel input and ignores the fourth channel.
    if (!stbi_write_jpg_to_func(AppendToVector, &out, width, height, 4, rows.data(), std::clamp(quality, 1, 100)))
        out.clear();
    return out;
}

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [error](const char* reason) -> std::optional<DecodedImage> {
        // A std::string must not be assigned from a null pointer, hence the fallback text.
        if (error) *error = reason ? reason : "unknown error";
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no data");
    // The loader takes the length as an int, so this must precede the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("data too large");

    int width = 0, height = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds; `channels` only receives the
    // file's own count. The unique_ptr frees the library's buffer on every way out.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!data) return fail(stbi_failure_reason());

    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    auto* dst = reinterpret_cast<std::uint8_t*>(image.pixels.data());
    for (int y = 0; y < height; ++y) {
        std::memcpy(dst + static_cast<std::size_t>(y) * rowBytes,
                    data.get() + static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes);
    }
    return image;
}

bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::Error("Could not open \"" + path + "\" for writing: " + std::strerror(errno));
        return false;
    }
    // An empty span may have a null pointer, so fwrite is skipped; the file is still created or
    // truncated.
    const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Saved now because fclose may change errno.
    const int writeErrno = errno;
    // Buffered bytes may only be written out here, so a failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        Log::Error("Could not write \"" + path + "\": " + std::strerror(written != bytes.size() ? writeErrno : errno));
        return false;
    }
    return true;
}

bool ReadAllBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string* error) {
    out.clear();
    // Drops any bytes already read, so a failure leaves `out` empty.
    auto fail = [&](const char* doing, int errorNumber) {
        out.clear();
        if (error) *error = std::string("cannot ") + doing + " the file: " + std::strerror(errorNumber);
        else Log::Error(std::string("Could not ") + doing + " \"" + path + "\": " + std::strerror(errorNumber));
        return false;
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return fail("open", errno);
    std::uint8_t buffer[16384];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.insert(out.end(), buffer, buffer + n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // An empty file therefore succeeds.
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed) return fail("read", readErrno);
    return true;
}

}  // namespace engine
