#pragma once
// The rich-text markup of labels: <font="NAME">...</font> draws the enclosed
// text with the font asset Fonts/NAME. Tags nest; the quotes may be double,
// single or left out; a closing tag without an opening one is dropped; any
// other text in angle brackets is ordinary text.

#include <string>
#include <vector>

namespace engine::text {

struct MarkupSpan {
    std::string text;
    // The font names in force, outermost first; empty: the label's font.
    std::vector<std::string> fonts;
};

// Splits marked-up text into spans of plain text; adjacent text under the
// same fonts forms one span.
std::vector<MarkupSpan> ParseMarkup(const std::string& text);

}  // namespace engine::text
