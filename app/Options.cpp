/*
 * Turns the command line into an Options value, or into an error text and no value. ParseOptions
 * walks the arguments once from left to right, takes an option's value from the argument after it,
 * and checks its form and range on the spot. Rules that involve two options, and the default data
 * directory, wait until the loop is over, so the order of the flags does not matter to them. The
 * first error ends the parsing.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
// Far above any level list; it keeps the number an int.
constexpr long kMaxLevel = 100000;

// The whole text has to be the number: "12x" stops at the x, so ptr is not end and it fails. An
// empty text, a leading space or plus sign, and a number too large for a long fail as well.
bool ParseLong(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
// from_chars also reads "inf" and "nan", hence the isfinite test. A NaN would slip through the
// callers' range checks, because each comparison with it is false.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}
}  // namespace

std::string UsageText() {
    return "Usage: parcel [options]\n"
           "Parcel Drive: a delivery truck drives itself; drag to aim, release to fire a parcel.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window or sound device (null renderer, silent audio)\n"
           "  --frames N          stop after N frames (N >= 1)\n"
           "  --fixed-dt S        advance every frame by S seconds (0 < S <= 1) instead of real time\n"
           "  --data-dir DIR      where the player store (playerprefs.db) lives\n"
           "                      (default: $XDG_DATA_HOME/parcel-drive or ~/.local/share/parcel-drive)\n"
           "  --scene NAME        the scene to start in (default: Loading), from assets/Scenes/NAME.json\n"
           "  --screenshot FILE   write the last frame as a PNG file\n"
           "  --audio-out FILE    send the whole mix to a WAV file instead of a sound device\n"
           "  --autoplay          let a bot play: it presses the buttons, aims at the receivers and fires\n"
           "  --autoplay=idle     a bot that presses the buttons but never fires (it loses every level)\n"
           "  --autoplay-noise S  the bot misses like a person: its aim is off by a normal error of\n"
           "                      standard deviation S world units on the ground (0 <= S <= 10; default 0)\n"
           "  --autoplay-seed N   the seed of that error (0 <= N <= 4294967295; default 1); with\n"
           "                      --fixed-dt a noisy run repeats exactly\n"
           "  --level N           start at level N (1 to the number of levels in the game) instead of 1,\n"
           "                      as if it had been chosen on the home screen\n"
           "  --record FILE       write the run's pointer and back-key input to FILE (JSON lines)\n"
           "  --replay FILE       play a recorded run's input again (with its seed and --fixed-dt;\n"
           "                      stops where the recording ended unless --frames is given)\n"
           "  --fullscreen        start full screen\n"
           "  --verbose           also print debug log lines\n"
           "  --help              show this text\n"
           "\n"
           "Without a display (neither DISPLAY nor WAYLAND_DISPLAY set), runs with --frames or\n"
           "--screenshot render offscreen through EGL; otherwise use --headless or xvfb-run.\n";
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// "/parcel-drive" at the root of the file system. The last resort is relative to the working
// directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/parcel-drive";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/parcel-drive";
    return "./parcel-drive-data";
}

// When an option with a value is repeated, the later value replaces the earlier one. On failure
// error holds the message and the options read so far are dropped.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    // Remembers that a flag was given, which the values cannot show: "--autoplay-seed 1" leaves
    // the seed at its default.
    bool aimFlagGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Fetches the value of the current option and moves i past it, so the loop does not read
        // it as an option. arg still refers to the option's own name, which the error texts need.
        auto value = [&](std::string& out) {
            // An argument that starts with two dashes is taken as the next option, so "--record
            // --headless" reports a missing value instead of writing to a file called --headless.
            // A single dash passes: "--frames -1" gets as far as the range check and its message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--autoplay" || arg == "--autoplay=play") {
            // autoplayIdle is left alone here, so an --autoplay=idle elsewhere on the line keeps
            // the bot idle in either order.
            options.autoplay = true;
        } else if (arg == "--autoplay=idle") {
            options.autoplay = true;
            // Idle is a mode of the bot, so it switches autoplay on as well and needs no second
            // flag.
            options.autoplayIdle = true;
        } else if (arg.rfind("--autoplay=", 0) == 0) {
            // The prefix "--autoplay=" is 11 characters long, so substr(11) is the mode as typed,
            // which may be empty.
            error = "--autoplay takes the mode play or idle, not '" + arg.substr(11) + "'";
            return std::nullopt;
        } else if (arg == "--autoplay-noise") {
            float noise = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseFloat(text, noise) || noise < 0.0f || noise > 10.0f) {
                error = "--autoplay-noise takes world units from 0 to 10, not '" + text + "'";
                return std::nullopt;
            }
            options.autoplayNoise = noise;
            aimFlagGiven = true;
        } else if (arg == "--autoplay-seed") {
            long seed = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseLong(text, seed) || seed < 0 || seed > 4294967295L) {
                error = "--autoplay-seed takes a whole number from 0 to 4294967295, not '" + text + "'";
                return std::nullopt;
            }
            // The range check above allows exactly what 32 unsigned bits hold, so the cast loses
            // nothing.
            options.autoplaySeed = static_cast<std::uint32_t>(seed);
            aimFlagGiven = true;
        } else if (arg == "--level") {
            long level = 0;
            if (!value(text)) return std::nullopt;
            // The upper bound is the game's own list of levels, checked once it is loaded.
            if (!ParseLong(text, level) || level < 1 || level > kMaxLevel) {
                error = "--level takes a level number from 1, not '" + text + "'";
                return std::nullopt;
            }
            options.level = static_cast<int>(level);
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later on the line still makes the whole
            // call fail.
            options.help = true;
        } else if (arg == "--frames") {
            long frames = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseLong(text, frames) || frames < 1) {
                error = "--frames takes a whole number of at least 1, not '" + text + "'";
                return std::nullopt;
            }
            options.frames = frames;
        } else if (arg == "--fixed-dt") {
            float dt = 0;
            if (!value(text)) return std::nullopt;
            // The lower bound is open and the upper one closed: 0 is refused and 1 is accepted.
            if (!ParseFloat(text, dt) || dt <= 0.0f || dt > 1.0f) {
                error = "--fixed-dt takes seconds above 0 and at most 1, not '" + text + "'";
                return std::nullopt;
            }
            options.fixedDt = dt;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return std::nullopt;
            // An empty value (an unset shell variable) must not quietly mean the user's real store.
            if (options.dataDir.empty()) {
                error = "--data-dir takes a directory, not an empty text";
                return std::nullopt;
            }
        } else if (arg == "--scene") {
            // The name becomes part of a path under assets/Scenes, so a slash or two dots in a row
            // are refused anywhere in it, even in a name like "a..b".
            if (!value(options.scene)) return std::nullopt;
            if (options.scene.empty() || options.scene.find('/') != std::string::npos ||
                options.scene.find("..") != std::string::npos) {
                error = "--scene takes a scene name such as Main, not a path";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return std::nullopt;
        } else if (arg == "--audio-out") {
            if (!value(options.audioOut)) return std::nullopt;
        } else if (arg == "--record") {
            if (!value(options.record)) return std::nullopt;
        } else if (arg == "--replay") {
            if (!value(options.replay)) return std::nullopt;
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that "--autoplay-seed 5 --autoplay" works as well as the other
    // order.
    if (aimFlagGiven && !options.autoplay) {
        // Without the bot they would quietly do nothing.
        error = "--autoplay-noise and --autoplay-seed set the bot's aim; they need --autoplay";
        return std::nullopt;
    }
    // Still empty only when --data-dir was not given, since an empty value was refused above.
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    return options;
}
