#pragma once
// PNG and JPEG encoding and decoding, and whole-file reads and writes.
//
// Pixel arrays here are in the engine's texture order: rows from the bottom
// row up, each row left to right. Image files store the top row first, so the
// codec turns the rows over on the way in and on the way out; the top row of
// a file is always the top row of the texture.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // width * height, bottom row first
};

// Encodes width * height pixels as an 8-bit RGBA PNG. Empty on failure
// (a zero or negative size, or a pixel count that does not match).
std::vector<std::uint8_t> EncodePNG(int width, int height, std::span<const Color32> pixels);

// Encodes as a baseline JPEG; alpha is dropped. Quality is clamped to 1..100.
std::vector<std::uint8_t> EncodeJPG(int width, int height, std::span<const Color32> pixels, int quality);

// Decodes a PNG or JPEG held in memory; images without alpha read as opaque.
// Empty when the bytes are not an image of a supported kind; `error`, when
// given, then receives a short reason.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Creates or replaces the file. Returns false and logs an error when the file
// cannot be opened or fully written.
bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// Reads a whole file into `out`. Returns false on failure and logs an error,
// or, when `error` is given, puts the reason there instead.
bool ReadAllBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string* error = nullptr);

}  // namespace engine
