/*
 * Covers the desktop entry support from text to running process: an Exec line is split into
 * arguments, entry text is parsed, ids are made from relative paths, entries are looked up across
 * directories, and a program is started. The steps build on each other, since a parsed or
 * looked-up entry goes through LaunchArguments to get the list of the kind Spawn takes. Refusals
 * show as an empty optional, or as false with an error text from Spawn. The last test touches the
 * real file system and starts a real process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "AndroidTestSupport.h"
#include "engine/platform/DesktopEntries.h"

using engine::DesktopEntries;
using engine::DesktopEntry;
using Args = std::vector<std::string>;

namespace {

TEST(DesktopEntriesTest, ExecLinesSplitIntoArgumentsWithoutAShell) {
    // An empty optional means the whole line is refused, while an empty string inside the list is
    // a real argument, as in the row with a bare pair of quotes.
    struct Case {
        const char* exec;
        std::optional<Args> arguments;
    } cases[] = {
        {"foo %U", Args{"foo"}},
        {"foo --new-window %u", Args{"foo", "--new-window"}},
        {"foo %f %F %d %D %n %N %v %m", Args{"foo"}},
        {"\"/opt/My App/run\" --title \"a \\\"b\\\"\" %F", Args{"/opt/My App/run", "--title", "a \"b\""}},
        {"foo \"\" x", Args{"foo", "", "x"}},
        {"foo  a\tb ", Args{"foo", "a", "b"}},
        {"foo 100%%", Args{"foo", "100%"}},
        {"foo --name=%c", Args{"foo", "--name=Ed"}},
        {"foo %k", Args{"foo", "/apps/ed.desktop"}},
        {"foo %i", Args{"foo", "--icon", "ed-icon"}},
        {"foo pre\"quoted part\"post", Args{"foo", "prequoted partpost"}},
        // Shell syntax is plain text here: nothing is expanded, chained or redirected.
        {"sh -c \"echo \\$HOME; rm x\"", Args{"sh", "-c", "echo $HOME; rm x"}},
        {"foo;rm -rf ~ > out $(id) `id`", Args{"foo;rm", "-rf", "~", ">", "out", "$(id)", "`id`"}},
        // Malformed: an open quote, a trailing backslash or percent, unknown
        // codes, %i inside an argument, nothing to run.
        {"foo \"never closed", std::nullopt},
        {"foo \\", std::nullopt},
        {"foo %", std::nullopt},
        {"foo %z", std::nullopt},
        {"foo --icon=%i", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"%U", std::nullopt},
        {"\"\" arg", std::nullopt},
    };
    for (const Case& c : cases) {
        // The codes %c, %i and %k are filled from name, icon and file, so each row gets an entry
        // with all three set.
        DesktopEntry entry;
        entry.name = "Ed";
        entry.icon = "ed-icon";
        entry.file = "/apps/ed.desktop";
        entry.exec = c.exec;
        EXPECT_EQ(DesktopEntries::LaunchArguments(entry), c.arguments) << c.exec;
    }
    // Without an icon %i disappears completely: neither "--icon" nor an empty argument is left
    // between foo and bar.
    DesktopEntry noIcon;
    noIcon.exec = "foo %i bar";
    EXPECT_EQ(DesktopEntries::LaunchArguments(noIcon), (Args{"foo", "bar"}));
}

TEST(DesktopEntriesTest, ParseReadsTheEntryGroupOnly) {
    // The C++ literal adds its own layer of escapes. The eight backslashes typed in the Exec line
    // are four in the text, two after parsing and one in the final argument.
    const std::string text =
        "# comment\n"
        "[Other Group]\nName=Not this\n"
        "[Desktop Entry]\r\n"
        "Type = Application\r\n"
        "Name[fr]=Traduit\n"
        "Name=Tab\\there\\sand\\\\slash\n"
        "Name=Second value ignored\n"
        "Exec=run \"a\\\\\\\\b\"\n"
        "NoDisplay=true\n"
        "Hidden=false\n"
        "Terminal=yes\n"
        "Icon=  spaced  \n"
        "[Desktop Action x]\nExec=other\nHidden=true\n";
    const std::optional<DesktopEntry> entry = DesktopEntries::Parse(text, "id", "/f.desktop");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, "Application");
    EXPECT_EQ(entry->name, "Tab\there and\\slash");
    EXPECT_EQ(entry->icon, "spaced");
    EXPECT_TRUE(entry->noDisplay);
    // The action group at the end sets Hidden=true, so false here shows that its keys do not leak
    // into the entry.
    EXPECT_FALSE(entry->hidden);
    EXPECT_FALSE(entry->terminal);  // only "true" is true
    // The file's escape first (\\\\ to \\), then the Exec quoting (\\ to \).
    EXPECT_EQ(DesktopEntries::LaunchArguments(*entry), (Args{"run", "a\\b"}));

    // Text without the entry group yields no entry at all, not one with blank fields.
    EXPECT_FALSE(DesktopEntries::Parse("Name=No group\n", "id", "f"));
    EXPECT_FALSE(DesktopEntries::Parse("", "id", "f"));
}

TEST(DesktopEntriesTest, IdsComeFromThePathBelowTheApplicationsDirectory) {
    // The ".desktop" ending is dropped and a folder separator becomes a dash.
    EXPECT_EQ(DesktopEntries::IdOf("org.example.Editor.desktop"), "org.example.Editor");
    EXPECT_EQ(DesktopEntries::IdOf("kde/konsole.desktop"), "kde-konsole");
}

TEST(DesktopEntriesTest, FixtureFolderLookupsTable) {
    const DesktopEntries apps(FixtureDirectories());
    // Found and launchable are separate answers: a hidden entry is still found, but may not be
    // started. Names are matched as ids, with or without the ".desktop" ending, so sub-tool is
    // found while sub/tool and the "../" path are not.
    struct Case {
        const char* packageName;
        bool found;
        bool launchable;
        Args arguments;
    } cases[] = {
        {"org.example.Editor", true, true, {"example-editor", "--new-window"}},
        {"org.example.Editor.desktop", true, true, {"example-editor", "--new-window"}},
        {"org.example.Quoted", true, true,
         {"/opt/My Apps/quoted", "--title", "say \"hi\"", "--literal", "a\\b", "--name=Quoted App"}},
        {"sub-tool", true, true, {"example-tool"}},
        {"org.example.Override", true, true, {"example-override", "--user"}},  // the user's entry wins
        {"org.example.Hidden", true, false, {}},
        {"org.example.Masked", true, false, {}},  // hidden by the user's copy
        {"org.example.Helper", true, false, {}},  // no launcher entry
        {"org.example.Link", true, false, {}},
        {"org.example.Broken", true, false, {}},
        {"org.example.Missing", false, false, {}},
        {"tool", false, false, {}},
        {"sub/tool", false, false, {}},
        {"../system/applications/org.example.Editor", false, false, {}},
        {"", false, false, {}},
    };
    for (const Case& c : cases) {
        const std::optional<DesktopEntry> entry = apps.Find(c.packageName);
        EXPECT_EQ(entry.has_value(), c.found) << c.packageName;
        if (!entry) continue;
        EXPECT_EQ(DesktopEntries::Launchable(*entry), c.launchable) << c.packageName;
        // Rows that cannot be launched leave their arguments empty as a filler, so they are not
        // compared.
        if (c.launchable) {
            EXPECT_EQ(DesktopEntries::LaunchArguments(*entry), c.arguments) << c.packageName;
        }
    }
    EXPECT_EQ(apps.Find("org.example.Quoted")->path, "/tmp");
}

TEST(DesktopEntriesTest, DefaultDirectoriesFollowTheUsersDataDirectoriesFirst) {
    const std::vector<std::string> dirs = DesktopEntries::DefaultDirectories();
    ASSERT_GE(dirs.size(), 2u);
    // 13 is the length of "/applications", slash included.
    for (const std::string& dir : dirs) EXPECT_EQ(dir.substr(dir.size() - 13), "/applications");
    // The variable replaces the built-in system directories, so the last one is only predictable
    // when it is unset.
    if (!std::getenv("XDG_DATA_DIRS")) {
        EXPECT_EQ(dirs.back(), "/usr/share/applications");
    }
}

// Starts `touch` (not an app) to see the arguments arrive as they were built:
// one file whose name holds spaces and shell syntax, made in the working directory.
TEST(DesktopEntriesTest, SpawnPassesTheArgumentsLiterallyInTheWorkingDirectory) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("parcel-spawn-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A shell would split this at the spaces and the semicolon, run the commands and redirect into
    // a file c.
    const std::string name = "a b; $(echo x) `id` > c";
    std::string error;
    ASSERT_TRUE(DesktopEntries::Spawn({"touch", name}, dir.string(), error)) << error;
    // The file may appear only after Spawn has returned, so poll for up to 200 x 10 ms = 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(dir / name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(dir / name));
    // Exactly one file: a name split on the way would have left several.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);

    // A program that cannot be started is reported by Spawn itself, with a reason in error.
    EXPECT_FALSE(DesktopEntries::Spawn({"/nonexistent/parcel-program"}, "", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DesktopEntries::Spawn({}, "", error));
}

}  // namespace
