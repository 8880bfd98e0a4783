#pragma once
// Colours to and from "#RRGGBB[AA]" texts, and small colour edits.

#include <string>

#include "engine/core/Math.h"

class ColorUtils {
public:
    ColorUtils() = delete;

    // "#RRGGBBAA", upper-case hexadecimal: nine characters.
    static std::string ToHexString(const engine::Color32& color);
    // "#RRGGBB", upper-case hexadecimal; each channel clamped to 0..1 and
    // rounded to the nearest byte. Alpha is not written.
    static std::string ToHexString(const engine::Color& color);

    // A text with no '#' anywhere gets one in front; then characters 1-2, 3-4
    // and 5-6 are the red, green and blue bytes (either case, white space
    // inside a pair allowed). ToColor always gives alpha 1. ToColor32 reads
    // alpha from characters 7-8 when the text is at least 8 long, else 255.
    // Throws std::invalid_argument for a text too short or a pair that is no
    // hexadecimal byte.
    static engine::Color ToColor(const std::string& hex);
    static engine::Color32 ToColor32(const std::string& hex);

    // A copy of color with its alpha replaced.
    static engine::Color SetA(engine::Color color, float a);
};
