#pragma once
// The options of a run of parcel, from the desktop program's command line
// (--level 3) or from the page's address (?level=3): one table of names,
// values and ranges serves both, so the two programs take the same options
// the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    std::optional<std::int64_t> frames;
    std::optional<float> fixedDt;
    std::string dataDir;  // empty: the default
    std::string scene = "Loading";
    std::string screenshot;
    std::string audioOut;
    std::string record;  // --record FILE: write the run's input
    std::string replay;  // --replay FILE: feed a recorded run's input
    std::string resultFile;  // --result-file FILE: write the first attempt's outcome there and stop
    bool operator==(const Options&) const = default;

    // How an option is written where these came from ("--" on the command
    // line, "?" in a page's address), for messages that name one.
    std::string prefix = "--";

    // The name of an option as the user wrote it: Flag("level") is "--level" or "?level".
    std::string Flag(std::string_view name) const { return prefix + std::string(name); }
    // An option with its value as the user wrote it: "--level 3" or "?level=3".
    std::string Written(std::string_view name, const std::string& value) const {
        return Flag(name) + (prefix == "--" ? " " : "=") + value;
    }
};

// Parses argv; on a bad flag or value returns nullopt and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// Parses the query of a page's address ("?level=3&autoplay", percent-encoded
// as browsers send it): the same options by the same names, without the
// dashes, with the same values and ranges. An option that only the desktop
// program can honour (--headless, --screenshot, --data-dir ...) is refused,
// as is a value given to an option that takes none. dataDir stays empty:
// the page's store is where the page mounts it.
std::optional<Options> ParseUrlOptions(std::string_view query, std::string& error);
std::string UsageText();
std::string DefaultDataDir();
