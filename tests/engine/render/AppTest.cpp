// The parcel executable with a real renderer: screenshots offscreen, and the
// message when there is nowhere to draw.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "engine/render/ImageCodec.h"

namespace {

std::string Parcel() { return (std::filesystem::path(PARCEL_BINARY_DIR) / "parcel").string(); }

struct Result {
    int code = -1;
    std::string output;
};

Result Shell(const std::string& command) {
    Result r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) r.output += buffer;
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(Parcel())) GTEST_SKIP() << "build the parcel executable first";
        dir_ = std::filesystem::temp_directory_path() / ("parcel-app-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Env() const {
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER MESA_SHADER_CACHE_DISABLE=true PARCEL_ASSETS=" +
               std::string(PARCEL_SOURCE_DIR) + "/assets ";
    }
    std::string Args() const { return " --scene RenderDemo --data-dir " + (dir_ / "data").string(); }
    std::filesystem::path dir_;
};

TEST_F(AppTest, WithoutADisplayFramesRenderOffscreenAndTheScreenshotIsThePicture) {
    const std::string shot = (dir_ / "shot.png").string();
    const Result r = Shell(Env() + Parcel() + Args() + " --frames 3 --fixed-dt 0.02 --screenshot " + shot);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("[Window] No display; rendering offscreen through EGL."), std::string::npos) << r.output;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(engine::ReadAllBytes(shot, bytes));
    const auto image = engine::DecodeImage(bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    // Sky at the top, something else (the road) at the bottom.
    const engine::Color32 top = image->pixels[static_cast<std::size_t>(270 + 955 * 540)];
    const engine::Color32 bottom = image->pixels[static_cast<std::size_t>(270 + 5 * 540)];
    EXPECT_GT(top.b, top.r);
    EXPECT_NE(top, bottom);
}

TEST_F(AppTest, WithoutADisplayOrAFrameLimitItNamesTheWaysOut) {
    const Result r = Shell(Env() + Parcel() + Args());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
}

TEST_F(AppTest, HeadlessStillRunsAndWritesNoPicture) {
    const std::string shot = (dir_ / "none.png").string();
    const Result r = Shell(Env() + Parcel() + Args() + " --headless --frames 5 --screenshot " + shot);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(AppTest, TerminationEndsTheLoopAndExitsCleanly) {
    // Offscreen without a frame limit: runs until told to stop.
    const Result r = Shell("(" + Env() + "SDL_VIDEODRIVER=offscreen " + Parcel() + Args() +
                         " & pid=$!; sleep 2; kill -TERM $pid; wait $pid)");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
