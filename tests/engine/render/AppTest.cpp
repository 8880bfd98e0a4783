// The parcel executable with a real renderer: screenshots offscreen, and the
// message when there is nowhere to draw.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/render/ImageCodec.h"

// POSIX leaves this declaration to the program; it is passed on so that the spawned shell inherits
// the test's environment.
extern char** environ;

namespace {

std::string Parcel() { return (std::filesystem::path(PARCEL_BINARY_DIR) / "parcel").string(); }

// A code of -1 means that the command could not be started or did not exit normally, for example
// because a signal ended it.
struct Result {
    int code = -1;
    std::string output;
};

// Merges stderr into the captured output and reads to the end before pclose, so the child cannot
// stall on a full pipe while it is being waited for.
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

// Runs a shell command with its output on a pipe and sends it SIGTERM once
// a line holding `cue` has come out; the exit code and everything it wrote.
Result TerminateOnCue(const std::string& command, const std::string& cue) {
    Result r;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout and stderr both go to the pipe's write end; the two original
    // descriptors are then closed, as they are no longer needed there.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    // With exec the shell is replaced by the command, and env in turn replaces itself with the
    // program. The pid therefore stays that of the program, and the signal reaches it and not a
    // shell in between.
    const std::string shell = "exec " + command;
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(shell.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return r;
    }
    FILE* out = ::fdopen(pipeEnds[0], "r");
    bool sent = false;
    char buffer[512];
    // Ends only when no write end is left open, which is why the parent closes its own copy after
    // spawning. Reading goes on after the signal to collect the shutdown messages.
    while (fgets(buffer, sizeof(buffer), out)) {
        r.output += buffer;
        // Searches everything read so far, because a line longer than the buffer arrives in pieces
        // that could split the cue. Once kill succeeds, no second signal is sent.
        if (!sent && r.output.find(cue) != std::string::npos) sent = ::kill(pid, SIGTERM) == 0;
    }
    fclose(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program killed by SIGTERM gives -1 here; only one that handles the signal and exits by
    // itself can give 0.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(Parcel())) GTEST_SKIP() << "build the parcel executable first";
        // The process id keeps test processes running at the same time out of each other's
        // directories.
        dir_ = std::filesystem::temp_directory_path() / ("parcel-app-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The overload taking an error code does not throw on a file system error, so failed
        // cleanup does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Removes the display variables so that the result does not depend on the desktop running the
    // tests. The trailing space lets a caller append another assignment, which env applies after
    // the removals.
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
    // The index is x + y * width with rows counted from the bottom: y = 5 is near the lower edge,
    // y = 955 near the upper one of 960.
    const engine::Color32 bottom = image->pixels[static_cast<std::size_t>(270 + 5 * 540)];
    EXPECT_GT(top.b, top.r);
    EXPECT_NE(top, bottom);
}

TEST_F(AppTest, WithoutADisplayOrAFrameLimitItNamesTheWaysOut) {
    // Neither a frame limit nor headless mode is given, so the program has to refuse with exit
    // code 1 and name the options.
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
    // Offscreen without a frame limit: runs until told to stop, which it is
    // once it says its frames are running.
    const Result r = TerminateOnCue(Env() + "SDL_VIDEODRIVER=offscreen " + Parcel() + Args() + " --verbose",
                                    "[Parcel] Running:");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("[Parcel] Stopped by SIGTERM; the quit step's save is done."), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[StopSignal]"), std::string::npos) << r.output;
}

}  // namespace
