#pragma once
// The applications of a desktop system, read from their desktop entries
// (the *.desktop files of the freedesktop.org menu): what the desktop
// stand-in of the Java bridge calls the installed apps.
//
// An entry's id is its path below an applications directory with '/' made
// '-' and without the ".desktop" suffix ("org.gnome.Calculator",
// "kde-konsole"); it serves as the app's package name. The directories are
// searched in order ($XDG_DATA_HOME/applications, or
// ~/.local/share/applications, then the applications directory of each of
// $XDG_DATA_DIRS, by default /usr/local/share and /usr/share), and the first
// entry with an id wins, so a user's entry (a Hidden one too) overrides the
// system's.
//
// Only the [Desktop Entry] group is read, and only unlocalised keys. Values
// are unescaped (\s \n \t \r \\). An app can be launched when its entry is
// an Application, is neither Hidden nor NoDisplay (no launcher entry) and
// has an Exec line that splits into arguments.
//
// Launching never goes through a shell: the Exec line is split into its
// arguments (double quotes group, a backslash inside them escapes the next
// character), field codes are expanded (%i to "--icon" and the Icon, %c to
// the Name, %k to the entry's file, %% to %) or dropped (%f %F %u %U and the
// deprecated %d %D %n %N %v %m: no files or URLs are passed), and the
// program is started with posix_spawnp from those arguments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DesktopEntry {
    std::string id;
    std::string file;  // where it was read from
    std::string type;
    std::string name;
    std::string exec;
    std::string icon;
    std::string path;  // working directory of the launched program; empty: ours
    bool hidden = false;
    bool noDisplay = false;
    bool terminal = false;
};

class DesktopEntries {
public:
    // The [Desktop Entry] group of a file's text; none when the text has no such group.
    static std::optional<DesktopEntry> Parse(std::string_view text, std::string id, std::string file);
    // The arguments of the Exec line; none when it is empty or malformed (an
    // open quote, a reserved field code).
    static std::optional<std::vector<std::string>> LaunchArguments(const DesktopEntry& entry);
    // An Application, neither Hidden nor NoDisplay, whose Exec line splits.
    static bool Launchable(const DesktopEntry& entry);
    // The id for a file at a relative path below an applications directory.
    static std::string IdOf(std::string_view relativePath);

    // The standard search directories (see above).
    static std::vector<std::string> DefaultDirectories();

    explicit DesktopEntries(std::vector<std::string> directories = DefaultDirectories());

    // The entry that owns the id (with or without ".desktop"), reading the
    // directories anew; none when no directory has one.
    std::optional<DesktopEntry> Find(std::string_view packageName) const;

    const std::vector<std::string>& directories() const { return directories_; }

    // Starts the program without a shell, in workingDirectory when it is not
    // empty; false (with the reason in error) when it could not be started.
    // The child is reaped when it ends.
    static bool Spawn(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                      std::string& error);

private:
    std::vector<std::string> directories_;
};

}  // namespace engine
