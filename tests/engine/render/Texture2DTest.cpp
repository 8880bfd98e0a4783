/*
 * Checks the texture's pixel array, its upload and release hooks, and its PNG and JPEG coding, in
 * memory and through temporary files. Row 0 is the bottom row throughout, so the image tests
 * compare corners to catch a flipped picture. The log sink and both hooks are set through static
 * calls and capture test locals by reference, so whoever installs one must set it back to null
 * before those locals go.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../support/TempDir.h"
#include "Utils/TextureUtils.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture.h"

using engine::Color32;
using engine::Texture2D;

namespace {

// Captures error lines for the duration of a test.
struct ErrorCapture {
    std::vector<std::string> errors;
    ErrorCapture() {
        // The sink holds a pointer to this object, so it must not outlive it; the destructor takes
        // it out, even when an ASSERT leaves the test early.
        engine::Log::SetSink([this](engine::LogType type, const std::string& message) {
            if (type == engine::LogType::Error) errors.push_back(message);
        });
    }
    ~ErrorCapture() { engine::Log::SetSink(nullptr); }
};

std::filesystem::path TempPath(const std::string& name) {
    return TestTempDir() / name;
}

}  // namespace

TEST(Texture2D, PixelArrayIsBottomUpRowMajorAndChecksItsLength) {
    Texture2D texture(3, 2);
    EXPECT_EQ(texture.format(), engine::TextureFormat::RGBA32);
    EXPECT_EQ(texture.GetPixels32(), std::vector<Color32>(6, Color32(0, 0, 0, 0)));

    texture.SetPixel(2, 1, Color32(1, 2, 3, 4));
    // Index is x + y * width: 2 + 1 * 3 = 5, the last of the six pixels.
    EXPECT_EQ(texture.GetPixels32()[2 + 1 * 3], Color32(1, 2, 3, 4));

    // One short and one over: the length must be exactly 3 * 2 = 6.
    EXPECT_THROW(texture.SetPixels32(std::vector<Color32>(5)), std::invalid_argument);
    EXPECT_THROW(texture.SetPixels32(std::vector<Color32>(7)), std::invalid_argument);
    EXPECT_EQ(texture.GetPixel(2, 1), Color32(1, 2, 3, 4)) << "a rejected array must leave the pixels alone";

    // Outside reads clamp to the edge; outside writes are ignored.
    EXPECT_EQ(texture.GetPixel(5, 9), Color32(1, 2, 3, 4));
    // x = 3 is one past the row. Unchecked, it would land on index 3, which is pixel (0, 1), so
    // that pixel is the one read back below.
    texture.SetPixel(3, 0, Color32(9, 9, 9, 9));
    texture.SetPixel(-1, 1, Color32(9, 9, 9, 9));
    EXPECT_EQ(texture.GetPixel(0, 1), Color32(0, 0, 0, 0));
}

TEST(Texture2D, ResizeReallocatesClearedAndRejectsNegativeSizes) {
    Texture2D texture(2, 2);
    texture.SetPixels32(std::vector<Color32>(4, Color32(7, 7, 7, 7)));
    // Going from four pixels to three would leave old 7s in place if the storage were merely cut
    // down; the check for zeros rules that out.
    texture.Resize(3, 1);
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 1);
    EXPECT_EQ(texture.GetPixels32(), std::vector<Color32>(3, Color32(0, 0, 0, 0)));
    EXPECT_THROW(texture.Resize(-1, 2), std::invalid_argument);
    EXPECT_THROW(Texture2D(1, -1), std::invalid_argument);
}

TEST(Texture2D, ApplyCountsAndCallsTheUploadHook) {
    std::vector<std::pair<Texture2D*, Color32>> uploads;
    // Copies the pixel at the moment of the call, which proves that the hook already sees the new
    // colour.
    Texture2D::SetUploadHook([&](Texture2D& t) { uploads.emplace_back(&t, t.GetPixel(0, 0)); });
    Texture2D texture(1, 1);
    texture.SetPixel(0, 0, Color32(5, 6, 7, 8));
    EXPECT_TRUE(texture.changedSinceApply());
    texture.Apply();
    EXPECT_FALSE(texture.changedSinceApply());
    // Nothing has changed since the last Apply, yet this one still uploads and calls the hook.
    texture.Apply();
    Texture2D::SetUploadHook(nullptr);
    // With no hook, Apply still counts: three uploads in all, but only two recorded.
    texture.Apply();

    EXPECT_EQ(texture.uploadCount(), 3);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].first, &texture);
    EXPECT_EQ(uploads[0].second, Color32(5, 6, 7, 8));
}

TEST(Texture2D, ReleaseHookSeesOnlyUploadedTextures) {
    int released = 0;
    // The inner scopes make both textures die while this hook is installed; only the one that was
    // applied may raise the count.
    Texture2D::SetReleaseHook([&](Texture2D&) { ++released; });
    { Texture2D neverApplied(1, 1); }
    {
        Texture2D applied(1, 1);
        applied.Apply();
    }
    Texture2D::SetReleaseHook(nullptr);
    EXPECT_EQ(released, 1);
}

TEST(Texture2D, DecodesAPngWithItsTopRowOnTop) {
    // A 2 x 2 RGBA file written by another encoder: top row red, green; bottom row blue, half-transparent white.
    const std::vector<std::uint8_t> png = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00,
        0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81,
        0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77, 0x00, 0x00, 0x00, 0x00,
        0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    auto texture = Texture2D::LoadImage(png);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
    // The file stores its top row first, so its second row (blue, white) has to come out as y = 0.
    EXPECT_EQ(texture->GetPixel(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(texture->GetPixel(1, 0), Color32(255, 255, 255, 128));
    EXPECT_EQ(texture->GetPixel(0, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(texture->GetPixel(1, 1), Color32(0, 255, 0, 255));
    // Loading applies the texture once itself, so the caller need not.
    EXPECT_EQ(texture->uploadCount(), 1);
}

TEST(Texture2D, PngRoundTripThroughAFileKeepsEveryPixelInPlace) {
    Texture2D texture(3, 2);
    std::vector<Color32> pixels;
    // Six different pixels, all within a byte: i = 5 gives (15, 200, 100, 200). i = 0 has alpha 0
    // but colour (10, 100, 250), so colour under full transparency must survive as well.
    for (int i = 0; i < 6; ++i)
        pixels.emplace_back(static_cast<std::uint8_t>(10 + i), static_cast<std::uint8_t>(100 + 20 * i),
                            static_cast<std::uint8_t>(250 - 30 * i), static_cast<std::uint8_t>(40 * i));
    texture.SetPixels32(pixels);

    const auto path = TempPath("round.png");
    ASSERT_TRUE(TextureUtils::SaveToFile(texture, path.string()));
    auto loaded = Texture2D::LoadFromFile(path.string());
    // Removed before the ASSERT, which would otherwise return early and leave the file behind.
    std::filesystem::remove(path);

    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 3);
    EXPECT_EQ(loaded->height(), 2);
    EXPECT_EQ(loaded->GetPixels32(), pixels);
    EXPECT_EQ(loaded->GetPixel(0, 0), pixels[0]) << "bottom-left must stay bottom-left";
}

TEST(Texture2D, JpegRoundTripThroughAFileKeepsSizeAndOrientation) {
    // Top half red, bottom half blue: coarse enough to survive lossy coding.
    Texture2D texture(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) texture.SetPixel(x, y, y >= 4 ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 255));

    const auto path = TempPath("round.jpg");
    ASSERT_TRUE(TextureUtils::SaveToJPG(texture, path.string()));
    auto loaded = Texture2D::LoadFromFile(path.string());
    std::filesystem::remove(path);

    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 16);
    EXPECT_EQ(loaded->height(), 8);
    // Opposite corners, each well inside its own half, so a vertical flip would swap red and blue.
    // The wide limits below leave room for coding loss.
    const Color32 bottomLeft = loaded->GetPixel(0, 0), topRight = loaded->GetPixel(15, 7);
    EXPECT_GT(bottomLeft.b, 200);
    EXPECT_LT(bottomLeft.r, 60);
    EXPECT_GT(topRight.r, 200);
    EXPECT_LT(topRight.b, 60);
    EXPECT_EQ(bottomLeft.a, 255) << "JPEG has no alpha: it reads back opaque";
}

TEST(Texture2D, FailuresReturnNothingAndLogWhereAFileIsInvolved) {
    ErrorCapture capture;
    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5};
    EXPECT_EQ(Texture2D::LoadImage(garbage), nullptr);
    EXPECT_EQ(Texture2D::LoadImage({}), nullptr);

    // The parent directory does not exist, so reading and writing this path both fail.
    const auto missingDir = TempPath("no_such_dir") / "out.png";
    EXPECT_EQ(Texture2D::LoadFromFile(missingDir.string()), nullptr);
    EXPECT_FALSE(engine::WriteAllBytes(missingDir.string(), garbage));
    EXPECT_FALSE(TextureUtils::SaveToFile(Texture2D(1, 1), missingDir.string()));
    // One line for each of the three file calls; the two decodes from memory add none.
    EXPECT_EQ(capture.errors.size(), 3u);

    capture.errors.clear();
    // An image without pixels encodes to no bytes and logs nothing; the single error counted below
    // comes from the attempt to save one.
    EXPECT_TRUE(Texture2D(0, 0).EncodeToPNG().empty());
    EXPECT_FALSE(TextureUtils::SaveToFile(Texture2D(0, 0), TempPath("empty.png").string()));
    EXPECT_EQ(capture.errors.size(), 1u);
    // A failed save must not leave an empty file.
    EXPECT_FALSE(std::filesystem::exists(TempPath("empty.png")));
}
