#pragma once
// Command-line options of the parcel executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool autoplay = false;
    bool autoplayIdle = false;          // --autoplay=idle: the bot presses the buttons but never fires
    float autoplayNoise = 0.0f;         // --autoplay-noise S: the bot's aim error, world units
    std::uint32_t autoplaySeed = 1;     // --autoplay-seed N: of the bot's aim error
    std::optional<int> level;           // --level N: start at level N instead of level 1
    bool verbose = false;
    bool help = false;
    std::optional<long> frames;
    std::optional<float> fixedDt;
    std::string dataDir;  // empty: the default
    std::string scene = "Loading";
    std::string screenshot;
    std::string audioOut;
    std::string record;  // --record FILE: write the run's input
    std::string replay;  // --replay FILE: feed a recorded run's input
};

// Parses argv; on a bad flag or value returns nullopt and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
std::string DefaultDataDir();
