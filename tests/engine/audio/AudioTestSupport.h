#pragma once
// Shared pieces of the audio tests: a clean engine with a chosen audio
// output, clips made in code, and a stopwatch clock that moves only when a
// test moves it.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/TempDir.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/Stopwatch.h"

namespace audiotest {

// A sine tone peaking at amplitude.
inline std::unique_ptr<engine::AudioClip> Tone(const std::string& name, float seconds, float hz = 440.0f,
                                               float amplitude = 0.5f, int frequency = 44100) {
    const int n = static_cast<int>(std::lround(seconds * frequency));
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        samples[static_cast<std::size_t>(i)] =
            amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / static_cast<float>(frequency));
    return engine::AudioClip::Create(name, frequency, 1, std::move(samples));
}

// A level that holds still: what comes out of the mix is the level times the gains.
inline std::unique_ptr<engine::AudioClip> Level(const std::string& name, float seconds, float value,
                                                int frequency = 44100) {
    const auto n = static_cast<std::size_t>(std::lround(seconds * frequency));
    return engine::AudioClip::Create(name, frequency, 1, std::vector<float>(n, value));
}

// A file path in the test's own temporary directory.
inline std::string TempPath(const std::string& file) {
    return (TestTempDir() / file).string();
}

// Root-mean-square of one channel of interleaved samples over [begin, end) frames.
inline double Rms(const std::vector<float>& data, int channels, int channel, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t f = begin; f < end && (f * channels + channel) < data.size(); ++f, ++n) {
        const double v = data[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

inline double Peak(const std::vector<float>& data, std::size_t begin, std::size_t end) {
    double peak = 0.0;
    for (std::size_t i = begin; i < end && i < data.size(); ++i) peak = std::max(peak, std::abs(double(data[i])));
    return peak;
}

// Stopwatches read this clock once it is installed, for as long as the
// world lasts (the next world has the real clock again). Install it after
// the fixture's reset, and keep it past the world's end.
class ManualClock {
public:
    void Install() {
        engine::Stopwatch::SetClockForTesting([this] { return now_; });
    }
    void Advance(int milliseconds) { now_ += std::chrono::milliseconds(milliseconds); }

private:
    engine::Stopwatch::Clock::time_point now_{std::chrono::hours(1)};
};

// A clean engine whose audio output is the given one for the whole test.
enum class Output { None, Silent, File };

class AudioFixture : public EngineFixture {
protected:
    explicit AudioFixture(Output output = Output::Silent) : output_(output) {}

    void SetUp() override {
        EngineFixture::SetUp();
        if (output_ == Output::Silent) {
            ASSERT_TRUE(engine::Audio::Open(engine::Audio::Mode::Silent));
        } else if (output_ == Output::File) {
            ASSERT_TRUE(engine::Audio::Open(engine::Audio::Mode::File, OutputPath()));
        }
    }
    void TearDown() override {
        EngineFixture::TearDown();  // closes the output with the world
        std::filesystem::remove_all(std::filesystem::path(OutputPath()).parent_path());
    }

    std::string OutputPath() const { return TempPath("mix.wav"); }

    // An active object with a source that does not play by itself.
    engine::AudioSource* MakeSource(engine::AudioClip* clip, const std::string& name = "Source") {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name);
        go->SetActive(false);
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->set_clip(clip);
        go->SetActive(true);
        return source;
    }

    Output output_;
};

}  // namespace audiotest
