/*
 * Finds an installed program by id and turns its desktop entry into an argument list. Find walks
 * the directories in order, names each file through IdOf and hands the text of a match to Parse,
 * which keeps the Exec line as one string. LaunchArguments splits that string only when asked, so
 * an entry with a malformed Exec line can still be found and Launchable then turns it down. Spawn
 * passes a finished list on to StartProgram. The only state is the list of directories.
 */
#include "engine/platform/DesktopEntries.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Programs.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".desktop";
// Desktop entries are a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Ids and requested names both pass through here, so "foo.desktop" and "foo" compare equal. A name
// that is nothing but ".desktop" is kept whole, because cutting it would leave an empty id.
std::string_view WithoutSuffix(std::string_view name) {
    if (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix)
        name.remove_suffix(kSuffix.size());
    return name;
}

// The escapes of a string value; any other backslash stays for the Exec
// line's own quoting rules to read.
std::string Unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is copied as it stands.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            // Both characters stay, so a \" in the file reaches LaunchArguments still escaped.
            default: out += value[i]; out += value[i + 1]; break;
        }
        // Skips the second character of the pair. Without this, two backslashes followed by n
        // would give a backslash and a line break instead of a backslash and the letter n.
        ++i;
    }
    return out;
}

// Gives nothing for a file that is too large or can't be read, which Find treats as no match. The
// size is asked for first, so a huge file is never loaded; exactly 1048576 bytes still passes.
std::optional<std::string> ReadSmallFile(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<DesktopEntry> DesktopEntries::Parse(std::string_view text, std::string id, std::string file) {
    DesktopEntry entry;
    entry.id = std::move(id);
    entry.file = std::move(file);
    bool inGroup = false, sawGroup = false;
    std::vector<std::string> seen;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line break; the remaining text then becomes empty and ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Only the first [Desktop Entry] group is the entry; actions and other groups are not.
            inGroup = !sawGroup && line == "[Desktop Entry]";
            // Once set this stays set, so a second [Desktop Entry] group further down is skipped
            // like any other group.
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key(Trim(line.substr(0, eq)));
        if (key.find('[') != std::string::npos) continue;  // a translation
        // An empty first value counts too: "Name=" followed by "Name=X" leaves the name empty.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;  // the first value counts
        seen.push_back(key);
        // Trimming comes before unescaping, so a space written as \s at either end of the value
        // survives.
        const std::string value = Unescape(Trim(line.substr(eq + 1)));
        // Other keys are ignored. A flag is set only by the exact text "true"; "True" or "1" reads
        // as false.
        if (key == "Type") entry.type = value;
        else if (key == "Name") entry.name = value;
        else if (key == "Exec") entry.exec = value;
        else if (key == "Icon") entry.icon = value;
        else if (key == "Path") entry.path = value;
        else if (key == "Hidden") entry.hidden = value == "true";
        else if (key == "NoDisplay") entry.noDisplay = value == "true";
        else if (key == "Terminal") entry.terminal = value == "true";
    }
    if (!sawGroup) return std::nullopt;
    return entry;
}

// Walks the line once, collecting characters in token until an unquoted blank ends it. With the
// Name "My App", the line: foo "a b" %f --title=%c gives foo, a b and --title=My App. The %f
// leaves no argument behind because it never sets hasToken.
std::optional<std::vector<std::string>> DesktopEntries::LaunchArguments(const DesktopEntry& entry) {
    const std::string& exec = entry.exec;
    std::vector<std::string> args;
    std::string token;
    bool quoted = false;    // inside "..."
    bool hasToken = false;  // something (even "") was written since the last separator
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            // Several blanks in a row add nothing, since hasToken is already false after the
            // first.
            if (hasToken) args.push_back(std::move(token));
            token.clear();
            hasToken = false;
            continue;
        }
        // A quote only switches the mode and doesn't end the token, so a"b c"d is the single
        // argument ab cd, and "" is an empty argument.
        if (c == '"') {
            quoted = !quoted;
            hasToken = true;
            continue;
        }
        if (c == '\\') {
            if (i + 1 == exec.size()) return std::nullopt;
            // The escaped character is taken literally: a quote doesn't switch the mode and a %
            // doesn't start a field code.
            token += exec[++i];
            hasToken = true;
            continue;
        }
        if (c != '%') {
            token += c;
            hasToken = true;
            continue;
        }
        if (i + 1 == exec.size()) return std::nullopt;
        const char code = exec[++i];
        switch (code) {
            case '%': token += '%'; hasToken = true; break;
            // Files and URLs: none are passed. Deprecated codes: nothing.
            case 'f': case 'F': case 'u': case 'U':
            // hasToken is left as it was, so %f on its own vanishes while --file=%f still gives
            // --file=.
            case 'd': case 'D': case 'n': case 'N': case 'v': case 'm': break;
            // The inserted text is not scanned again, so blanks or quotes in the name can't split
            // the argument.
            case 'c': token += entry.name; hasToken = true; break;
            case 'k': token += entry.file; hasToken = true; break;
            case 'i': {
                // Only as an argument of its own: it becomes two.
                const bool alone = !hasToken && (i + 1 == exec.size() || exec[i + 1] == ' ' || exec[i + 1] == '\t');
                // Inside a longer argument or in quotes the two resulting arguments would have no
                // place to go, so the whole line is rejected.
                if (!alone || quoted) return std::nullopt;
                if (!entry.icon.empty()) {
                    args.emplace_back("--icon");
                    args.push_back(entry.icon);
                }
                break;
            }
            default: return std::nullopt;  // a reserved or unknown field code
        }
    }
    if (quoted) return std::nullopt;
    // The last argument has no blank after it to push it.
    if (hasToken) args.push_back(std::move(token));
    // The first argument is the program to start, so a line such as %f alone, or one that begins
    // with "", can't be launched.
    if (args.empty() || args.front().empty()) return std::nullopt;
    return args;
}

bool DesktopEntries::Launchable(const DesktopEntry& entry) {
    return entry.type == "Application" && !entry.hidden && !entry.noDisplay && LaunchArguments(entry).has_value();
}

// The path must use '/' as its separator. For example kde/konsole.desktop becomes kde-konsole, the
// same id as a file named kde-konsole.desktop.
std::string DesktopEntries::IdOf(std::string_view relativePath) {
    std::string id(WithoutSuffix(relativePath));
    for (char& c : id)
        if (c == '/') c = '-';
    return id;
}

std::vector<std::string> DesktopEntries::DefaultDirectories() {
    std::vector<std::string> dirs;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Relative values are ignored, so a relative XDG_DATA_HOME falls back to HOME. This directory
    // goes in first, which lets the user's entries win in Find.
    if (dataHome && *dataHome == '/') dirs.push_back(std::string(dataHome) + "/applications");
    else if (home && *home == '/') dirs.push_back(std::string(home) + "/.local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // A variable that is set but empty counts as unset.
    std::string_view list = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view dir = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        // Empty and relative parts are dropped: "/a::b:/c" gives /a/applications and
        // /c/applications.
        if (!dir.empty() && dir.front() == '/') dirs.push_back(std::string(dir) + "/applications");
    }
    return dirs;
}

DesktopEntries::DesktopEntries(std::vector<std::string> directories) : directories_(std::move(directories)) {}

std::optional<DesktopEntry> DesktopEntries::Find(std::string_view packageName) const {
    const std::string wanted(WithoutSuffix(packageName));
    // The name is only ever compared with the ids of the files found; it
    // never becomes part of a path.
    if (wanted.empty()) return std::nullopt;
    for (const std::string& dir : directories_) {
        std::error_code ec;
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        // A directory that doesn't exist or can't be opened is passed over; the default list may
        // well name some.
        if (ec) continue;
        for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
            // An error during the walk gives up on this directory only; the next ones are still
            // searched.
            if (ec) break;
            const fs::path& path = it->path();
            if (path.extension() != kSuffix || !it->is_regular_file(ec)) continue;
            // The generic form has '/' between its parts, as IdOf expects.
            if (IdOf(path.lexically_relative(dir).generic_string()) != wanted) continue;
            const std::optional<std::string> text = ReadSmallFile(path);
            if (!text) continue;
            // A file without a [Desktop Entry] group doesn't end the search. An entry marked
            // Hidden does, and it is returned as it is for the caller to judge with Launchable.
            if (auto entry = Parse(*text, wanted, path.string())) return entry;
        }
    }
    return std::nullopt;
}

bool DesktopEntries::Spawn(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                           std::string& error) {
    return StartProgram(arguments, workingDirectory, error);
}

}  // namespace engine
