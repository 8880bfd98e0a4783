// The desktop's flags and the page's address are read by one table: the same
// options come out of both, with the same ranges, and the page refuses what
// it cannot honour.

#include <gtest/gtest.h>

#include <sstream>

#include "Options.h"

namespace {

// Command-line flags and URL queries go through their two parsers, and the results are held
// against each other. A flag line is split on white space into arguments, one helper reads both
// spellings and evens out the fields that differ by design, and the tests then compare whole
// option sets or error texts. Either parser answers a refusal with an empty optional and puts the
// reason in the error string. The remaining tests cover what only one side does: the page's
// refusals and the desktop's ways of attaching a value.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Both spellings of a run, read; the page's with the desktop's data folder
// and spelling, so that the two can be compared whole.
struct Both {
    // When one of these is empty, its reason is in the error string of the same side.
    std::optional<Options> desktop, page;
    std::string desktopError, pageError;
};
Both Read(const std::string& flags, const std::string& query) {
    Both both;
    both.desktop = ParseOptions(Words(flags), both.desktopError);
    both.page = ParseUrlOptions(query, both.pageError);
    // A refused query has no options to adjust. For an accepted one, only the data folder and the
    // prefix are overwritten, so a difference in another compared field still shows.
    if (both.page) {
        both.page->dataDir = DefaultDataDir();
        both.page->prefix = "--";
    }
    return both;
}

TEST(OptionsTest, TheDesktopsFlagsAndThePagesParametersGiveTheSameRun) {
    // In the less plain rows, %69 decodes to the letter i and gives Main, the empty part between
    // two ampersands is skipped, the leading question mark may be missing, and of two levels both
    // sides must make the same choice. 9223372036854775807 is the largest signed 64-bit number.
    const struct {
        const char* flags;
        const char* query;
    } cases[] = {
        {"", ""},
        {"", "?"},
        {"--level 3", "?level=3"},
        {"--level=3", "level=3"},
        {"--autoplay", "?autoplay"},
        {"--autoplay=idle", "?autoplay=idle"},
        {"--autoplay --autoplay-noise 0.5 --autoplay-seed 4294967295", "?autoplay&autoplay-noise=0.5&autoplay-seed=4294967295"},
        // Past a 32-bit long: a long run on a fixed frame time.
        {"--frames 2147483648", "?frames=2147483648"},
        {"--frames 9223372036854775807", "?frames=9223372036854775807"},
        {"--fixed-dt 0.001", "?fixed-dt=0.001"},
        {"--fixed-dt 1", "?fixed-dt=1"},
        {"--scene Main --verbose", "?scene=Ma%69n&&verbose"},
        {"--replay /tmp/replay.rec", "?replay=%2Ftmp%2Freplay.rec"},
        {"--level 2 --level 5", "?level=2&level=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " | " + c.query);
        const Both both = Read(c.flags, c.query);
        // Both have to hold a value before the comparison below dereferences them.
        ASSERT_TRUE(both.desktop) << both.desktopError;
        ASSERT_TRUE(both.page) << both.pageError;
        EXPECT_TRUE(*both.desktop == *both.page);
    }
    // Equality alone would pass if both parsers were wrong in the same way, so a few values are
    // checked against constants too.
    const Both frames = Read("--frames 2147483648", "?frames=2147483648");
    EXPECT_EQ(*frames.page->frames, 2147483648LL);
    const Both level = Read("--level 5", "?scene=Main&level=5&autoplay=idle");
    EXPECT_EQ(level.page->level, 5);
    EXPECT_EQ(level.page->scene, "Main");
    EXPECT_TRUE(level.page->autoplay && level.page->autoplayIdle);
}

TEST(OptionsTest, BothRefuseAValueOutOfRangeInTheSameWords) {
    // Several rows sit just past a limit: 9223372036854775808 is one more than a signed 64-bit
    // number holds, and 4294967296 is 2^32. 1e-50 is too small for a float, and nan compares false
    // with both bounds, so a test for "too small or too large" would let it through.
    const struct {
        const char* name;
        const char* value;
        const char* says;
    } cases[] = {
        {"fixed-dt", "1e-30", "seconds from 0.001 to 1"},
        {"fixed-dt", "0", "seconds from 0.001 to 1"},
        {"fixed-dt", "1.5", "seconds from 0.001 to 1"},
        {"fixed-dt", "nan", "seconds from 0.001 to 1"},
        {"fixed-dt", "1e-50", "seconds from 0.001 to 1"},
        {"frames", "0", "a whole number of at least 1"},
        {"frames", "9223372036854775808", "a whole number of at least 1"},
        {"frames", "12x", "a whole number of at least 1"},
        {"level", "0", "a level number from 1"},
        {"level", "100001", "a level number from 1"},
        {"autoplay", "fast", "the mode play or idle"},
        {"autoplay", "", "the mode play or idle"},
        {"autoplay-seed", "4294967296", "from 0 to 4294967295"},
        {"scene", "../Main", "a scene name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // Autoplay is switched on first because its seed is refused without it, which would hide
        // the range message. The value is attached with an equals sign so that an empty one can be
        // passed as well.
        const Both both = Read(std::string("--autoplay --") + c.name + "=" + c.value,
                               std::string("?autoplay&") + c.name + "=" + c.value);
        ASSERT_FALSE(both.desktop);
        ASSERT_FALSE(both.page);
        EXPECT_NE(both.desktopError.find(c.says), std::string::npos) << both.desktopError;
        // A position of 0 means that the message starts with the flag itself.
        EXPECT_EQ(both.desktopError.find("--" + std::string(c.name)), 0u) << both.desktopError;
        // Dropping the two dashes and putting a question mark in front must give the page's
        // message exactly: "--level takes" becomes "?level takes".
        EXPECT_EQ(both.pageError, "?" + both.desktopError.substr(2));
    }
}

TEST(OptionsTest, ThePageRefusesWhatItCannotHonour) {
    // Three kinds of refusal are mixed here: options that exist but not for a page, names that are
    // unknown (the desktop's dashes are not part of a name in a query), and values that are
    // missing, unwanted or badly escaped.
    const struct {
        const char* query;
        const char* says;
    } cases[] = {
        {"?headless", "the page cannot honour ?headless"},
        {"?fullscreen", "the page cannot honour ?fullscreen"},
        {"?help", "the page cannot honour ?help"},
        {"?data-dir=/tmp", "the page cannot honour ?data-dir"},
        {"?screenshot=a.png", "the page cannot honour ?screenshot"},
        {"?audio-out=a.wav", "the page cannot honour ?audio-out"},
        {"?record=a.rec", "the page cannot honour ?record"},
        {"?result-file=r.json", "the page cannot honour ?result-file"},
        {"?levl=3", "unknown option '?levl'"},
        {"?--level=3", "unknown option '?--level'"},
        {"?level", "?level needs a value"},
        {"?level=", "?level takes a level number from 1, not ''"},
        {"?verbose=1", "?verbose takes no value, not '1'"},
        {"?scene=Ma%6", "broken %-escape in 'scene=Ma%6'"},
        {"?scene=%zzMain", "broken %-escape"},
        {"?autoplay-noise=1", "they need ?autoplay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        std::string error;
        EXPECT_FALSE(ParseUrlOptions(c.query, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(OptionsTest, TheDesktopTakesValuesAttachedOrNext) {
    std::string error;
    // The word after --level is itself a flag, so it is not swallowed as the value and the message
    // is about --level.
    EXPECT_FALSE(ParseOptions(Words("--level --frames 3"), error));
    EXPECT_EQ(error, "--level needs a value");
    EXPECT_FALSE(ParseOptions(Words("--verbose=yes"), error));
    EXPECT_EQ(error, "--verbose takes no value, not 'yes'");
    EXPECT_FALSE(ParseOptions(Words("level 3"), error));
    EXPECT_EQ(error, "unknown option 'level'");
    // A single leading dash does not make the next word a flag: -0 is taken as the noise value.
    const std::optional<Options> noise = ParseOptions(Words("--autoplay --autoplay-noise -0"), error);
    ASSERT_TRUE(noise) << error;
    EXPECT_TRUE(ParseOptions(Words("-h"), error)->help);
}

}  // namespace
