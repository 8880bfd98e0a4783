#pragma once
// Draws a laid-out text into an RGBA pixel array: white glyphs whose alpha
// is their coverage, so that a label tints them with its colour when drawn.

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/text/TextLayout.h"

namespace engine::text {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// A box of width x height pixels, rows from the bottom up (the layout of
// Texture2D); what falls outside the box is cut off.
std::vector<Color32> Rasterize(const TextLayout& layout, int width, int height, HorizontalAlignment horizontal,
                               VerticalAlignment vertical);

}  // namespace engine::text
