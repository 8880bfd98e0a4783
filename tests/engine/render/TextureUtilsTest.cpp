/*
 * Checks the pixel operations on small textures whose results can be worked out by hand. Most
 * tests fill a texture, run one operation and compare pixels by position, with row 0 at the
 * bottom. They also watch uploadCount, because the operations differ in whether they upload by
 * default: Flip, Rotate, Merge and SetPixels32WithAlpha leave it to the caller, while Fill, Clear,
 * ReadFromBytes and Clone upload themselves.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Utils/TextureUtils.h"
#include "engine/render/Texture.h"

using engine::Color32;
using engine::Texture2D;
using Rotation = TextureUtils::TextureRotation;
using Flip = TextureUtils::TextureFlipDirection;

namespace {

// A pixel that names its own position.
Color32 At(int x, int y) { return Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255); }

// Red holds x and green holds y, so after a move a pixel still tells where it came from. This
// works up to 256 pixels a side, the range of a byte.
void FillPattern(Texture2D& texture) {
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) texture.SetPixel(x, y, At(x, y));
}

const Color32 A(10, 20, 30, 255), B(200, 150, 100, 255);

}  // namespace

TEST(TextureUtils, FlipTurnsOverOrMirrorsAndTwiceRestores) {
    for (Flip direction : {Flip::Vertical, Flip::Horizontal}) {
        SCOPED_TRACE(static_cast<int>(direction));
        Texture2D texture(3, 2);
        FillPattern(texture);
        const auto original = texture.GetPixels32();

        TextureUtils::Flip(texture, direction);
        // On 3 x 2, vertical swaps rows (y becomes 1 - y) and horizontal swaps columns (x becomes
        // 2 - x), so the corner receives old (0, 1) or old (2, 0).
        EXPECT_EQ(texture.GetPixel(0, 0), direction == Flip::Vertical ? At(0, 1) : At(2, 0));
        EXPECT_EQ(texture.uploadCount(), 0);
        // The third argument asks for the upload, hence the count going from 0 to 1.
        TextureUtils::Flip(texture, direction, true);
        EXPECT_EQ(texture.GetPixels32(), original);
        EXPECT_EQ(texture.uploadCount(), 1);
    }
}

TEST(TextureUtils, RotateLeftAndRightOfTwoByOne) {
    struct Case { Rotation rotation; Color32 bottom, top; };
    // A lies left of B. Turning left swings the right end up, so B ends on top; turning right
    // swings it down.
    for (const Case& c : {Case{Rotation::Left, A, B}, Case{Rotation::Right, B, A}}) {
        SCOPED_TRACE(static_cast<int>(c.rotation));
        Texture2D texture(2, 1);
        texture.SetPixels32({A, B});
        TextureUtils::Rotate(texture, c.rotation);
        // The size must be right before pixels are read: reads outside clamp to the edge and could
        // hide a wrong shape.
        ASSERT_EQ(texture.width(), 1);
        ASSERT_EQ(texture.height(), 2);
        EXPECT_EQ(texture.GetPixel(0, 0), c.bottom);
        EXPECT_EQ(texture.GetPixel(0, 1), c.top);
    }
}

TEST(TextureUtils, RotateMovesCornersAndInversesRestore) {
    Texture2D texture(3, 2);
    FillPattern(texture);
    const auto original = texture.GetPixels32();

    // Anticlockwise: the old top-left corner becomes the bottom-left one.
    TextureUtils::Rotate(texture, Rotation::Left);
    EXPECT_EQ(texture.GetPixel(0, 0), At(0, 1));
    // Turning left on a 3 x 2 texture sends (x, y) to (1 - y, x), so old (2, 0) lands on (1, 2),
    // the top-right of the new 2 x 3.
    EXPECT_EQ(texture.GetPixel(1, 2), At(2, 0));
    TextureUtils::Rotate(texture, Rotation::Right, true);
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture.GetPixels32(), original);
    // The first turn did not upload; only the one that passed true did.
    EXPECT_EQ(texture.uploadCount(), 1);

    // Clockwise: the old bottom-left corner becomes the top-left one.
    TextureUtils::Rotate(texture, Rotation::Right);
    // Turning right sends (x, y) to (y, 2 - x), so (0, 0) goes to (0, 2).
    EXPECT_EQ(texture.GetPixel(0, 2), At(0, 0));
    TextureUtils::Rotate(texture, Rotation::Left);
    EXPECT_EQ(texture.GetPixels32(), original);

    TextureUtils::Rotate(texture, Rotation::HalfCircle);
    EXPECT_EQ(texture.width(), 3);
    // A half turn keeps the size and sends (x, y) to (2 - x, 1 - y), which makes it its own
    // inverse.
    EXPECT_EQ(texture.GetPixel(0, 0), At(2, 1));
    TextureUtils::Rotate(texture, Rotation::HalfCircle);
    EXPECT_EQ(texture.GetPixels32(), original);
}

TEST(TextureUtils, MergeBlendsOntoTheCentreByEachPixelsAlpha) {
    const Color32 base(10, 200, 0, 255);
    Texture2D texture(5, 5);
    TextureUtils::Fill(texture, base, false);
    Texture2D merge(2, 2);
    // Bottom row first: half alpha, opaque, then above them fully transparent and nearly
    // transparent.
    merge.SetPixels32({Color32(255, 0, 100, 128), Color32(1, 2, 3, 255), Color32(9, 9, 9, 0),
                       Color32(255, 255, 255, 1)});

    TextureUtils::Merge(texture, merge);

    // 5/2 - 2/2 = 1: columns 1-2 of rows 1-2.
    EXPECT_EQ(texture.GetPixel(1, 1), Color32(132, 99, 50, 191)) << "128/255 of the way, truncated";
    // Full alpha replaces the pixel outright; zero alpha, checked next, leaves it as it was.
    EXPECT_EQ(texture.GetPixel(2, 1), Color32(1, 2, 3, 255));
    EXPECT_EQ(texture.GetPixel(1, 2), base);
    // Alpha 1 moves each channel 1/255 of the way: blue 0 + 255/255 = 1, red 10 + 245/255 = 10.96,
    // cut to 10. The alpha channel is blended too: 255 - 254/255, cut to 254.
    EXPECT_EQ(texture.GetPixel(2, 2), Color32(10, 200, 1, 254));
    int untouched = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if ((x < 1 || x > 2 || y < 1 || y > 2) && texture.GetPixel(x, y) == base) ++untouched;
    // 25 pixels less the 2 x 2 block.
    EXPECT_EQ(untouched, 21);
    EXPECT_EQ(texture.uploadCount(), 0);
}

TEST(TextureUtils, MergeOfALargerImageKeepsOnlyItsCentre) {
    Texture2D texture(1, 1);
    Texture2D merge(3, 1);
    merge.SetPixels32({A, B, A});
    // The offset is 1/2 - 3/2 = 0 - 1 = -1 in whole numbers, so merge column 1 falls on the only
    // pixel and columns 0 and 2 fall outside.
    TextureUtils::Merge(texture, merge);
    EXPECT_EQ(texture.GetPixels32(), std::vector<Color32>{B});
}

TEST(TextureUtils, SetPixels32WithAlphaWrapsBlockRowsAcrossTheEdge) {
    Texture2D texture(3, 3);
    const Color32 red(255, 0, 0, 255);
    // Block pixels are placed by running index, (y + row) * 3 + x + column, without a check
    // against the row's end: 2 and 3 for the first row, 5 and 6 for the second.
    const float meanRed =
        TextureUtils::SetPixels32WithAlpha(texture, 2, 0, 2, 2, std::vector<Color32>(4, red));

    std::vector<Color32> expected(9);
    for (int p : {2, 3, 5, 6}) expected[p] = red;  // (2,0), (0,1), (2,1), (0,2)
    EXPECT_EQ(texture.GetPixels32(), expected);
    // The mean covers all nine pixels of the texture, including the five that stayed 0, not just
    // the block.
    EXPECT_FLOAT_EQ(meanRed, 4 * 255.0f / 9);
    EXPECT_EQ(texture.uploadCount(), 0);
}

TEST(TextureUtils, SetPixels32WithAlphaMasksByZeroAlphaOnly) {
    const Color32 before(50, 60, 70, 80);
    struct Case { std::uint8_t alpha; bool replaces; };
    // Alpha is a mask here, not a weight as in Merge: from 1 upwards the source replaces the whole
    // pixel, its alpha included.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{128, true}, Case{255, true}}) {
        SCOPED_TRACE(static_cast<int>(c.alpha));
        Texture2D texture(1, 1);
        texture.SetPixels32({before});
        const Color32 source(200, 5, 6, c.alpha);
        TextureUtils::SetPixels32WithAlpha(texture, 0, 0, 1, 1, std::vector<Color32>{source});
        EXPECT_EQ(texture.GetPixel(0, 0), c.replaces ? source : before);
    }
}

TEST(TextureUtils, SetPixels32WithAlphaSkipsBeforeTheStartAndStopsAtTheEnd) {
    Texture2D texture(3, 2);
    const std::vector<Color32> colors = {Color32(1, 0, 0, 255), Color32(2, 0, 0, 255), Color32(3, 0, 0, 255),
                                         Color32(4, 0, 0, 255)};
    // The indices run from -2 to 1. The first two are skipped along with their colours, so
    // colors[2] is the first to be stored.
    TextureUtils::SetPixels32WithAlpha(texture, -2, 0, 4, 1, colors);
    EXPECT_EQ(texture.GetPixel(0, 0), colors[2]);
    EXPECT_EQ(texture.GetPixel(1, 0), colors[3]);
    EXPECT_EQ(texture.GetPixel(2, 0), Color32(0, 0, 0, 0));

    // Starts at index 2 + 1 * 3 = 5, the last pixel; the other three colours fall past the end and
    // are dropped.
    const float meanRed = TextureUtils::SetPixels32WithAlpha(texture, 2, 1, 4, 1, colors);
    EXPECT_EQ(texture.GetPixel(2, 1), colors[0]);
    // The reds are now 3, 4, 0, 0, 0, 1, so what the first call wrote counts too.
    EXPECT_FLOAT_EQ(meanRed, (3 + 4 + 1) / 6.0f);

    EXPECT_THROW(TextureUtils::SetPixels32WithAlpha(texture, 0, 0, 0, 1, colors), std::invalid_argument);
}

TEST(TextureUtils, ReadFromBytesIsBgraFromTheTopRowDown) {
    Texture2D one(1, 1);
    // Blue 0, green 0, red 255, alpha 255: read as RGBA this would be blue instead.
    TextureUtils::ReadFromBytes(one, std::vector<std::uint8_t>{0, 0, 255, 255});
    EXPECT_EQ(one.GetPixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(one.uploadCount(), 1);

    Texture2D texture(2, 2);
    const std::vector<std::uint8_t> bytes = {3, 2, 1, 10,  6, 5, 4, 20,    // top row
                                             9, 8, 7, 30,  12, 11, 10, 40};  // bottom row
    TextureUtils::ReadFromBytes(texture, bytes);
    // The array starts at the bottom row, so the last eight bytes come first.
    EXPECT_EQ(texture.GetPixels32(),
              (std::vector<Color32>{Color32(7, 8, 9, 30), Color32(10, 11, 12, 40), Color32(1, 2, 3, 10),
                                    Color32(4, 5, 6, 20)}));

    // 2 x 2 needs 16 bytes; 12 are refused, and without an upload.
    EXPECT_THROW(TextureUtils::ReadFromBytes(texture, std::vector<std::uint8_t>(12)), std::invalid_argument);
    EXPECT_EQ(texture.uploadCount(), 1);
}

TEST(TextureUtils, ClearAndFillUploadUnlessAskedNotTo) {
    Texture2D texture(2, 3);
    TextureUtils::Fill(texture, A);
    EXPECT_EQ(texture.GetPixels32(), std::vector<Color32>(6, A));
    EXPECT_EQ(texture.uploadCount(), 1);

    TextureUtils::Clear(texture);
    EXPECT_EQ(texture.GetPixels32(), std::vector<Color32>(6, Color32(0, 0, 0, 0)));
    EXPECT_EQ(texture.uploadCount(), 2);

    // Filled first so that the Clear after it has something to remove; neither may upload.
    TextureUtils::Fill(texture, B, false);
    TextureUtils::Clear(texture, false);
    EXPECT_EQ(texture.GetPixel(1, 2), Color32(0, 0, 0, 0));
    EXPECT_EQ(texture.uploadCount(), 2);
}

TEST(TextureUtils, CloneIsAnIndependentAppliedCopy) {
    Texture2D original(3, 2);
    FillPattern(original);
    auto copy = TextureUtils::Clone(original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width(), 3);
    EXPECT_EQ(copy->height(), 2);
    EXPECT_EQ(copy->format(), engine::TextureFormat::RGBA32);
    EXPECT_EQ(copy->GetPixels32(), original.GetPixels32());
    // The original was never applied, so this upload belongs to the copy alone.
    EXPECT_EQ(copy->uploadCount(), 1);
    copy->SetPixel(0, 0, A);
    EXPECT_EQ(original.GetPixel(0, 0), At(0, 0));
}
