/*
 * Converts colours to and from hexadecimal text. Reading first makes sure there is a '#', then
 * takes byte pairs at fixed positions; a bad pair or short text throws with the caller's own text
 * in the message, not the one with the added '#'. Writing goes through bytes for both colour
 * types.
 */
#include "Utils/ColorUtils.h"

#include <cstdint>
#include <stdexcept>

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsHexWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Gives -1 for a character that is no hexadecimal digit, which the caller must test before using
// the value.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendHexByte(std::string& out, std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // High half first: 167 is 0xA7 and gives "A7".
    out += kDigits[value >> 4];
    out += kDigits[value & 0x0F];
}

[[noreturn]] void ThrowBadHex(const std::string& hex, const char* why) {
    throw std::invalid_argument(std::string("ColorUtils: ") + why + ": \"" + hex + "\"");
}

// The two characters at `index` as one hexadecimal byte; white space may lead
// or trail the digits within the pair.
std::uint8_t ParseHexPair(const std::string& text, std::size_t index, const std::string& original) {
    if (index + 2 > text.size()) ThrowBadHex(original, "colour text too short");
    std::size_t begin = index;
    std::size_t end = index + 2;
    while (begin < end && IsHexWhite(text[begin])) ++begin;
    while (end > begin && IsHexWhite(text[end - 1])) --end;
    // Two blanks leave nothing to read, which is an error rather than 0.
    if (begin == end) ThrowBadHex(original, "no hexadecimal byte");
    int value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) ThrowBadHex(original, "no hexadecimal byte");
        // At most two digits get here, so the value stays within 255 and the cast loses nothing.
        // "7F" gives 7 * 16 + 15 = 127, while "7 " gives 7.
        value = value * 16 + digit;
    }
    return static_cast<std::uint8_t>(value);
}

std::string WithHash(const std::string& hex) {
    return hex.find('#') == std::string::npos ? "#" + hex : hex;
}

engine::Color32 ParseRgb(const std::string& text, const std::string& original) {
    // Seven is the '#' and three pairs: "#FF8000" gives 255, 128, 0.
    if (text.size() < 7) ThrowBadHex(original, "colour text too short");
    return {ParseHexPair(text, 1, original), ParseHexPair(text, 3, original), ParseHexPair(text, 5, original), 255};
}

}  // namespace

std::string ColorUtils::ToHexString(const engine::Color32& color) {
    std::string out = "#";
    AppendHexByte(out, color.r);
    AppendHexByte(out, color.g);
    AppendHexByte(out, color.b);
    AppendHexByte(out, color.a);
    return out;
}

std::string ColorUtils::ToHexString(const engine::Color& color) {
    const engine::Color32 bytes = engine::ToColor32(color);
    std::string out = "#";
    AppendHexByte(out, bytes.r);
    AppendHexByte(out, bytes.g);
    AppendHexByte(out, bytes.b);
    return out;
}

engine::Color ColorUtils::ToColor(const std::string& hex) {
    // Alpha digits, if any, are not read: the colour is always opaque.
    return engine::ToColor(ParseRgb(WithHash(hex), hex));
}

engine::Color32 ColorUtils::ToColor32(const std::string& hex) {
    const std::string text = WithHash(hex);
    engine::Color32 color = ParseRgb(text, hex);
    // A text of exactly 8 characters carries a lone alpha digit; ParseHexPair
    // rejects it rather than guessing.
    if (text.size() >= 8) color.a = ParseHexPair(text, 7, hex);
    return color;
}

engine::Color ColorUtils::SetA(engine::Color color, float a) {
    color.a = a;
    return color;
}
