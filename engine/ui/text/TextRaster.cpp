/*
 * Merges the glyph bitmaps of a finished layout into one coverage buffer whose rows run from the
 * top down, then copies it upside down into white pixels with the coverage as alpha. A single
 * cursor walks the runs once, so they must be sorted by line.
 */
#include "engine/ui/text/TextRaster.h"

#include <algorithm>

namespace engine::text {

std::vector<Color32> Rasterize(const TextLayout& layout, int width, int height, HorizontalAlignment horizontal,
                               VerticalAlignment vertical) {
    // Negative sizes become zero, because the cast to std::size_t would turn them into huge
    // values. An empty box returns an empty vector.
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);

    int top = 0;  // rows from the box's top
    // The offset goes negative when the layout is taller than the box: heights 20 and 30 give -5,
    // which cuts both ends.
    if (vertical == VerticalAlignment::Middle) top = (height - layout.height) / 2;
    if (vertical == VerticalAlignment::Bottom) top = height - layout.height;

    std::size_t r = 0;
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        const LayoutLine& line = layout.lines[l];
        int left = 0;
        if (horizontal == HorizontalAlignment::Center) left = (width - line.width) / 2;
        if (horizontal == HorizontalAlignment::Right) left = width - line.width;
        const int baseline = top + line.ascent;
        for (; r < layout.runs.size() && layout.runs[r].line == static_cast<int>(l); ++r) {
            const LayoutRun& run = layout.runs[r];
            if (!run.face) continue;
            const Face::Bitmap bitmap = run.face->Render(run.text, run.script, run.rightToLeft);
            const int x0 = left + run.x;
            const int y0 = baseline - bitmap.baseline;
            // The loops start inside the bitmap when it begins outside the box: with x0 = -3 the
            // first column read is 3, landing on column 0.
            for (int y = std::max(0, -y0); y < bitmap.height && y0 + y < height; ++y) {
                for (int x = std::max(0, -x0); x < bitmap.width && x0 + x < width; ++x) {
                    const int a = bitmap.alpha[static_cast<std::size_t>(x + y * bitmap.width)];
                    if (!a) continue;
                    std::uint8_t& dst = coverage[static_cast<std::size_t>(x0 + x) +
                                                 static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(width)];
                    // Overlapping runs add up without passing 255: 128 over 128 gives 128 + 63 =
                    // 191.
                    dst = static_cast<std::uint8_t>(a + dst * (255 - a) / 255);  // "over"
                }
            }
        }
        top += line.advance;
    }

    std::vector<Color32> pixels(coverage.size());
    for (int y = 0; y < height; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // Flips the rows: with height 4, row 0 from the top becomes row 3.
        const std::size_t to = static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x)
            pixels[to + static_cast<std::size_t>(x)] = Color32(255, 255, 255, coverage[from + static_cast<std::size_t>(x)]);
    }
    return pixels;
}

}  // namespace engine::text
