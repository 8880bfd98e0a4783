// The whole game's mix written to a WAV file by the executable: the
// showcase's music must be audible in it, and exactly as long as the run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../../support/TempDir.h"
#include "engine/audio/AudioClip.h"

namespace {

TEST(AudioOutTest, TheShowcaseMixIsAudibleInTheFile) {
    const auto dir = TestTempDir();
    const std::string wav = (dir / "mix.wav").string();
    const std::string command = std::string("env -u DISPLAY " PARCEL_BINARY_DIR
                                "/parcel --headless --scene Showcase --frames 100 --fixed-dt 0.02 --data-dir ") +
                                (dir / "data").string() + " --audio-out " + wav + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto clip = engine::AudioClip::LoadFile(wav);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 2.0f, 1e-3f);
    double sum = 0;
    for (float s : clip->data()) sum += double(s) * s;
    const double rms = std::sqrt(sum / double(clip->data().size()));
    EXPECT_GT(rms, 0.005) << "the music plays into the file";
    std::filesystem::remove_all(dir);
}

}  // namespace
