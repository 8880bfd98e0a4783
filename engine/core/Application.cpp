/*
 * Answers questions about the running program from three sources: a record attached to the current
 * world, the os layer, and the process environment. Values that can be set or overridden live in
 * that record, so the accessors look there first and ask the system only when nothing is stored.
 * Language detection takes the system's locale texts in order and passes each through one parser
 * until one names a language. URLs must pass a scheme check before they reach the system's
 * launcher.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Os.h"
#include "engine/core/World.h"

#ifndef PARCEL_VERSION
// Used when the build defines no version; a build that does must define it as string text, since
// it initialises a std::string.
#define PARCEL_VERSION "0.0.0"
#endif

namespace engine {
namespace {

struct ApplicationState final : WorldExtension {
    std::string version = PARCEL_VERSION;
    std::optional<SystemLanguage> languageOverride;
    std::optional<std::string> urlHandler;
    std::optional<std::string> dataPath;
    bool quitRequested = false;
};
// Fetched through the current world on each call: a reference kept in a static would still point
// at an earlier world's state.
ApplicationState& State() { return World::Get().Extension<ApplicationState>(); }

// ASCII only and independent of the C locale, so tags and schemes compare alike under any user
// setting.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Returns a view into the caller's text, so it is valid only as long as that text; all-blank input
// gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// For "TW" the region gives traditional; for "CN-Hant" the region first gives simplified, then the
// script tag returns traditional at once. No known tag leaves plain Chinese.
SystemLanguage ChineseFromSubtags(std::string_view rest) {
    // The script decides over the region: "zh-Hans-HK" is simplified.
    SystemLanguage byRegion = SystemLanguage::Chinese;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("_-");
        const std::string_view tag = rest.substr(0, end);
        // The npos test is needed for the loop to end: npos + 1 wraps to 0, and substr(0) would
        // hand back the same text again.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (EqualsNoCase(tag, "hans")) return SystemLanguage::ChineseSimplified;
        if (EqualsNoCase(tag, "hant")) return SystemLanguage::ChineseTraditional;
        // The first known region wins, but the loop goes on because a script tag may still follow.
        if (byRegion != SystemLanguage::Chinese) continue;
        if (EqualsNoCase(tag, "cn") || EqualsNoCase(tag, "sg")) byRegion = SystemLanguage::ChineseSimplified;
        if (EqualsNoCase(tag, "tw") || EqualsNoCase(tag, "hk") || EqualsNoCase(tag, "mo"))
            byRegion = SystemLanguage::ChineseTraditional;
    }
    return byRegion;
}

}  // namespace

const std::string& Application::version() { return State().version; }

void Application::SetVersionForTesting(std::optional<std::string> version) {
    State().version = version ? *version : std::string(PARCEL_VERSION);
}

void Application::Quit() { State().quitRequested = true; }
bool Application::quitRequested() { return State().quitRequested; }

RuntimePlatform Application::platform() { return os::Platform(); }

const std::string& Application::identifier() {
    // A static, so that a reference can be returned. It is also the last folder of the default
    // data path, so changing it moves where files are looked for.
    static const std::string value = "dev.parceldrive.game";
    return value;
}

SystemLanguage Application::LanguageFromLocale(std::string_view locale) {
    locale = Trim(locale);
    // Drop the encoding and the modifier: "pt_BR.UTF-8", "de_DE@euro".
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t split = locale.find_first_of("_-");
    const std::string_view code = locale.substr(0, split);
    const std::string_view rest = split == std::string_view::npos ? std::string_view() : locale.substr(split + 1);
    // "C.UTF-8" is cut to "C" and fails on length, as "POSIX" does; "pt_BR.UTF-8" leaves code "pt"
    // and rest "BR".
    if (code.size() < 2 || code.size() > 3 || !std::all_of(code.begin(), code.end(), IsAlpha))
        return SystemLanguage::Unknown;

    struct Entry {
        const char* code;
        SystemLanguage language;
    };
    static constexpr Entry kLanguages[] = {
        {"en", SystemLanguage::English},    {"ko", SystemLanguage::Korean},  {"ja", SystemLanguage::Japanese},
        {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},  {"es", SystemLanguage::Spanish},
        {"pt", SystemLanguage::Portuguese}, {"it", SystemLanguage::Italian}, {"ru", SystemLanguage::Russian},
        {"ar", SystemLanguage::Arabic},     {"nl", SystemLanguage::Dutch},   {"pl", SystemLanguage::Polish},
        {"tr", SystemLanguage::Turkish},    {"sv", SystemLanguage::Swedish},
    };
    if (EqualsNoCase(code, "zh")) return ChineseFromSubtags(rest);
    for (const Entry& entry : kLanguages)
        if (EqualsNoCase(code, entry.code)) return entry.language;
    // A well-formed code outside the table, such as "fi", ends the search in systemLanguage();
    // only Unknown lets it try the next locale.
    return SystemLanguage::Other;
}

std::string Application::LocaleFromEnvironment() {
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view items = list;
        while (!items.empty()) {
            const std::size_t end = items.find(':');
            const std::string_view item = items.substr(0, end);
            // Empty items are skipped: ":de:en" gives "de". A list of nothing but colons falls
            // through to the variables below.
            if (!item.empty()) return std::string(item);
            items = end == std::string_view::npos ? std::string_view() : items.substr(end + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return std::string();
}

SystemLanguage Application::systemLanguage() {
    if (const std::optional<SystemLanguage>& language = State().languageOverride) return *language;
    for (const std::string& locale : os::PreferredLocales()) {
        const SystemLanguage found = LanguageFromLocale(locale);
        if (found != SystemLanguage::Unknown) return found;
    }
    return SystemLanguage::Unknown;
}

void Application::SetSystemLanguageOverrideForTesting(std::optional<SystemLanguage> language) {
    State().languageOverride = language;
}

bool Application::IsOpenableURL(std::string_view url) {
    // A scheme of our list followed by something to open. Every accepted URL
    // begins with a letter, so no handler can take it for an option.
    for (std::string_view scheme : {"http://", "https://", "market://"}) {
        if (url.size() > scheme.size() && EqualsNoCase(url.substr(0, scheme.size()), scheme)) return true;
    }
    return false;
}

void Application::OpenURL(const std::string& url) {
    if (url.empty()) return;
    if (!IsOpenableURL(url)) {
        Log::Error("[Application] Refused to open URL " + url + ": only http, https and market URLs are opened");
        return;
    }
    std::string error;
    if (!os::LaunchURL(url, State().urlHandler, error)) Log::Error("[Application] Could not open URL " + url + ": " + error);
}

void Application::SetURLHandlerForTesting(std::optional<std::string> program) { State().urlHandler = std::move(program); }

const std::string& Application::persistentDataPath() {
    // Bound by reference so that the default worked out below is stored, and later calls return
    // the same path until another is set.
    std::optional<std::string>& dataPath = State().dataPath;
    if (!dataPath) {
        const std::string base = os::UserDataDirectory();
        // Without a user data directory the path is the bare identifier, relative to the working
        // directory.
        dataPath = base.empty() ? identifier() : base + "/" + identifier();
    }
    return *dataPath;
}

void Application::set_persistentDataPath(std::string path) { State().dataPath = std::move(path); }

}  // namespace engine
