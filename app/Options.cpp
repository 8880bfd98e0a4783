/*
 * Turns command-line arguments or the query of a page's address into one Options value, or refuses
 * them with a message. The two parsers only split their input into names and values; Apply looks
 * each name up in kOptions, settles whether a value is needed and lets the row's function check
 * and store it. CheckTogether then tests what depends on several options. The first refusal ends
 * the parse, so a caller gets complete options or none. UsageText does not read the table, so a
 * new option has to be added to both.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>

#include "engine/core/Os.h"

namespace {
// Far above any level list; it keeps the number an int.
constexpr std::int64_t kMaxLevel = 100000;

// The whole text must be one decimal number that fits: from_chars skips no spaces and takes no
// plus sign, and ptr == end refuses a tail, so "3x", " 3", "+3" and an empty text all fail.
bool ParseInt(const std::string& text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars also reads "inf" and "nan"; a NaN would pass the range test in SetNumber, as both
    // comparisons there are false for it.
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
           "  --fixed-dt S        advance every frame by S seconds (0.001 <= S <= 1) instead of real time\n"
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
           "  --result-file FILE  once the first attempt at a level is over (cleared or lost), write its\n"
           "                      outcome to FILE as one JSON object and stop\n"
           "  --fullscreen        start full screen\n"
           "  --verbose           also print debug log lines\n"
           "  --help              show this text\n"
           "\n"
           "Without a display (neither DISPLAY nor WAYLAND_DISPLAY set), runs with --frames or\n"
           "--screenshot render offscreen through EGL; otherwise use --headless or xvfb-run.\n"
           "\n"
           "The browser build takes the same options in its address, without the dashes\n"
           "(?level=3&autoplay=idle&frames=600): --autoplay, --autoplay-noise, --autoplay-seed,\n"
           "--level, --frames, --fixed-dt, --scene, --replay (a URL) and --verbose.\n";
}

std::string DefaultDataDir() {
    const std::string base = engine::os::UserDataDirectory();
    return base.empty() ? "./parcel-drive-data" : base + "/parcel-drive";
}


namespace {

// Nothing refuses a value, Value must have one (attached or from the next argument), and
// OptionalValue takes only an attached one.
enum class Takes { Nothing, Value, OptionalValue };

// One option: its name without the dashes, whether it takes a value, whether
// the page can honour it, what its value must be (for the refusal) and how it
// sets the options; apply returns false for a value it does not take.
struct OptionEntry {
    std::string_view name;
    Takes takes;
    bool page;
    const char* range;
    bool (*apply)(Options& options, const std::string& value);
};

// The text is ignored: Apply refuses a value given to a flag before this runs.
template <bool Options::*field>
bool SetFlag(Options& options, const std::string&) {
    options.*field = true;
    return true;
}

// The type a field holds: T, or the T of an optional one.
template <class T>
struct Held {
    using type = T;
};
// Gives int for level and float for fixedDt; plain fields use the general form above.
template <class T>
struct Held<std::optional<T>> {
    using type = T;
};

// A number from least / per to most / per into field: whole for an integer
// field, any decimal for a floating-point one.
template <auto field, std::int64_t least, std::int64_t most, std::int64_t per = 1>
bool SetNumber(Options& options, const std::string& text) {
    using T = typename Held<std::remove_cvref_t<decltype(options.*field)>>::type;
    T value{};
    if constexpr (std::is_floating_point_v<T>) {
        // The bound is converted before it is divided, so 1 / 1000 is 0.001 and not an integer 0.
        // The division gives the float nearest to 0.001, the same one that ParseFloat reads, so
        // "0.001" itself is accepted.
        if (!ParseFloat(text, value) || value < static_cast<T>(least) / per || value > static_cast<T>(most) / per)
            return false;
    } else {
        std::int64_t whole = 0;
        // Tested in 64 bits, before the narrowing below: a seed of 4294967296 is refused here
        // instead of wrapping to 0.
        if (!ParseInt(text, whole) || whole < least || whole > most) return false;
        value = static_cast<T>(whole);
    }
    options.*field = value;
    return true;
}

template <std::string Options::*field>
bool SetText(Options& options, const std::string& text) {
    options.*field = text;
    return true;
}

constexpr OptionEntry kOptions[] = {
    {"headless", Takes::Nothing, false, "", &SetFlag<&Options::headless>},
    {"fullscreen", Takes::Nothing, false, "", &SetFlag<&Options::fullscreen>},
    {"verbose", Takes::Nothing, true, "", &SetFlag<&Options::verbose>},
    {"help", Takes::Nothing, false, "", &SetFlag<&Options::help>},
    // --autoplay alone plays; --autoplay=idle presses the buttons and never fires.
    {"autoplay", Takes::OptionalValue, true, "the mode play or idle",
     [](Options& o, const std::string& mode) {
         if (mode != "play" && mode != "idle") return false;
         // Both fields are set for either mode, so the last --autoplay decides: "--autoplay=idle
         // --autoplay" plays.
         o.autoplay = true;
         o.autoplayIdle = mode == "idle";
         return true;
     }},
    {"autoplay-noise", Takes::Value, true, "world units from 0 to 10", &SetNumber<&Options::autoplayNoise, 0, 10>},
    {"autoplay-seed", Takes::Value, true, "a whole number from 0 to 4294967295",
     &SetNumber<&Options::autoplaySeed, 0, 4294967295LL>},
    // The upper bound is the game's own list of levels, checked once it is loaded.
    {"level", Takes::Value, true, "a level number from 1", &SetNumber<&Options::level, 1, kMaxLevel>},
    {"frames", Takes::Value, true, "a whole number of at least 1",
     &SetNumber<&Options::frames, 1, std::numeric_limits<std::int64_t>::max()>},
    // Below a millisecond a frame moves the game by next to nothing: the
    // loading scene's first second alone would take beyond a thousand frames.
    {"fixed-dt", Takes::Value, true, "seconds from 0.001 to 1", &SetNumber<&Options::fixedDt, 1, 1000, 1000>},
    // An empty value (an unset shell variable) must not quietly mean the user's real store.
    {"data-dir", Takes::Value, false, "a directory",
     [](Options& o, const std::string& dir) {
         o.dataDir = dir;
         return !dir.empty();
     }},
    {"scene", Takes::Value, true, "a scene name such as Main (not a path)",
     [](Options& o, const std::string& name) {
         // The name stands for a file in assets/Scenes, so anything that could lead out of that
         // folder is refused; this also rules out a name such as "a..b".
         if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
         o.scene = name;
         return true;
     }},
    {"screenshot", Takes::Value, false, "a file", &SetText<&Options::screenshot>},
    {"audio-out", Takes::Value, false, "a file", &SetText<&Options::audioOut>},
    {"record", Takes::Value, false, "a file", &SetText<&Options::record>},
    {"replay", Takes::Value, true, "a recording", &SetText<&Options::replay>},
    {"result-file", Takes::Value, false, "a file",
     [](Options& o, const std::string& file) {
         o.resultFile = file;
         return !file.empty();
     }},
};

// Null for a name that no row has. That includes the empty name, which ParseOptions passes for an
// argument without dashes.
const OptionEntry* FindOption(std::string_view name) {
    for (const OptionEntry& entry : kOptions)
        if (entry.name == name) return &entry;
    return nullptr;
}

// Applies one option as given; value is absent when none was attached to it
// (--level=3, ?level=3). A desktop option that needs a value may take it from
// the next argument instead: takeNext gives it, or nullopt. A page takes
// only the options it can honour.
template <typename TakeNext>
bool Apply(Options& options, bool page, const std::string& given, std::string_view name,
           std::optional<std::string> value, TakeNext takeNext, std::string& error) {
    const OptionEntry* entry = FindOption(name);
    if (!entry) {
        error = "unknown option '" + given + "'";
        return false;
    }
    const std::string flag = options.Flag(name);
    // Tested before the value, so the message names the real obstacle: "?headless=1" is told that
    // the page cannot honour it, not that it takes no value.
    if (page && !entry->page) {
        error = "the page cannot honour " + flag + "; it is an option of the desktop program";
        return false;
    }
    switch (entry->takes) {
        case Takes::Nothing:
            if (value) {
                error = flag + " takes no value, not '" + *value + "'";
                return false;
            }
            // The call of apply below dereferences value, so it must hold something even for a
            // flag.
            value = std::string();
            break;
        case Takes::OptionalValue:  // only --autoplay, whose bare form plays
            // takeNext is not asked here: in "--autoplay idle" the word idle stays an argument of
            // its own and is then refused as an unknown option.
            if (!value) value = "play";
            break;
        case Takes::Value:
            // An attached value wins, and the next argument is then left alone. For a page
            // takeNext gives nothing, so "?level" ends in the refusal below.
            if (!value) value = takeNext();
            if (!value) {
                error = flag + " needs a value";
                return false;
            }
            break;
    }
    if (!entry->apply(options, *value)) {
        error = flag + " takes " + entry->range + ", not '" + *value + "'";
        return false;
    }
    return true;
}

// What holds for the options together, whichever way they came.
bool CheckTogether(const Options& options, bool aimGiven, std::string& error) {
    // The parsers track aimGiven because the fields cannot tell: a noise of 0 or a seed of 1,
    // given outright, equals the default. As this runs after the last option, --autoplay may
    // follow the options that need it.
    if (aimGiven && !options.autoplay) {
        // Without the bot they would quietly do nothing.
        error = options.Flag("autoplay-noise") + " and " + options.Flag("autoplay-seed") +
                " set the bot's aim; they need " + options.Flag("autoplay");
        return false;
    }
    return true;
}

// The options that count towards aimGiven in both parsers.
bool SetsAim(std::string_view name) { return name == "autoplay-noise" || name == "autoplay-seed"; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A component of a query as the browser encodes it: %XX escapes and '+' for a space.
std::optional<std::string> DecodeQueryPart(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a literal '+' is a space. An escaped one, %2B, goes through the last branch and
        // stays a plus sign (2 * 16 + 11 = 43).
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // Both digits must lie inside the text. For "%4" the size is 2 and i + 2 is not below
            // it, so high is -1, the second digit is not read and the text is refused.
            const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
            if (low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    bool aimGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg == "-h" ? "help" : arg.rfind("--", 0) == 0 ? arg.substr(2) : "";
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            // Split at the first '=' only, so "--record=a=b" has the value "a=b". The value is
            // copied before the name is cut short.
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        auto next = [&]() -> std::optional<std::string> {
            // A following option is not swallowed as a value: "--record --verbose" is told that
            // --record needs one. A single dash passes, so the -1 of "--level -1" reaches the
            // range check.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return std::nullopt;
            // Moves the loop's own index, so the value is not read again as an option.
            return args[++i];
        };
        if (!Apply(options, false, arg, name, value, next, error)) return std::nullopt;
        aimGiven = aimGiven || SetsAim(name);
    }
    if (!CheckTogether(options, aimGiven, error)) return std::nullopt;
    // Empty can only mean that --data-dir was not given, as its row refuses an empty value.
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    return options;
}

std::optional<Options> ParseUrlOptions(std::string_view query, std::string& error) {
    Options options;
    // Set before the first part is parsed, since Flag puts it into the messages.
    options.prefix = "?";
    bool aimGiven = false;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        // Cut at '&' and '=' first and decoded afterwards, so an escaped %26 or %3D stays part of
        // its name or value.
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // A leading, trailing or doubled '&' leaves an empty part, which is no option.
        if (part.empty()) continue;
        const std::size_t equals = part.find('=');
        const std::optional<std::string> name = DecodeQueryPart(part.substr(0, equals));
        std::optional<std::string> value;
        if (equals != std::string_view::npos) value = DecodeQueryPart(part.substr(equals + 1));
        // A part without '=' has no value, and Apply judges that; only a value that is there but
        // fails to decode is an error here.
        if (!name || (equals != std::string_view::npos && !value)) {
            error = "the page's address has a broken %-escape in '" + std::string(part) + "'";
            return std::nullopt;
        }
        if (!Apply(options, true, "?" + *name, *name, value, [] { return std::optional<std::string>(); }, error))
            return std::nullopt;
        aimGiven = aimGiven || SetsAim(*name);
    }
    if (!CheckTogether(options, aimGiven, error)) return std::nullopt;
    return options;
}
