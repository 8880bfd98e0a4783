#pragma once
// Facts about the running application and the few things it asks of the
// operating system: its version and identifier, the platform it was built for,
// the device's language, opening a URL, and where its data lives. What is
// set here (the data path, a quit request, the test stand-ins) is the world's:
// a new world starts with the build's own values.

#include <optional>
#include <string>
#include <string_view>

#include "engine/reflect/NamedEnum.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

enum class SystemLanguage {
    English,
    Korean,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Japanese,
    French,
    German,
    Spanish,
    Portuguese,
    Italian,
    Russian,
    Arabic,
    Dutch,
    Polish,
    Turkish,
    Swedish,
    Other,
    Unknown,
};

class Application {
public:
    Application() = delete;

    // The build's version text.
    static const std::string& version();
    // Stands in another version text (tests of record migration); nullopt restores the build's.
    static void SetVersionForTesting(std::optional<std::string> version);
    static const std::string& identifier();
    // The platform the program runs on: the platform backend's answer.
    static RuntimePlatform platform();
    // The device's preferred language: the first of the system's preferred
    // locales (os::PreferredLocales; on a desktop its list, then the locale
    // environment) that names one. Unknown when none does.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguageOverrideForTesting(std::optional<SystemLanguage> language);

    // Maps a locale text such as "pt_BR.UTF-8", "zh-Hant" or "de" to its
    // language. "C", "POSIX" and texts that name no language give Unknown;
    // a language outside the list gives Other.
    static SystemLanguage LanguageFromLocale(std::string_view locale);
    // The locale named by the environment: the first item of LANGUAGE, else
    // the first non-empty of LC_ALL, LC_MESSAGES, LANG; "" when none is set.
    static std::string LocaleFromEnvironment();

    // Opens url in the desktop's handler without waiting for it. An empty url
    // is ignored; a url that IsOpenableURL refuses, and a handler that cannot
    // be started, are logged as errors.
    static void OpenURL(const std::string& url);
    // Whether OpenURL hands url on: http://, https:// and market:// URLs
    // (scheme in any case) with something after the scheme. Anything else
    // (file:, javascript:, a text starting with '-' that a handler would read
    // as an option) is refused.
    static bool IsOpenableURL(std::string_view url);
    // The program OpenURL starts (default "xdg-open"); tests substitute one.
    static void SetURLHandlerForTesting(std::optional<std::string> program);

    // Where the application keeps its files. Defaults to the user's data
    // directory (os::UserDataDirectory: $XDG_DATA_HOME or ~/.local/share on a
    // desktop) plus the identifier.
    static const std::string& persistentDataPath();
    static void set_persistentDataPath(std::string path);

    // Asks the frame loop to stop after the current frame; the application's
    // quit moment then runs as for any other ending (the record is saved).
    static void Quit();
    static bool quitRequested();
};

}  // namespace engine

namespace engine::reflect {
template <> struct EnumNames<SystemLanguage> {
    static constexpr const char* kNames[] = {
        "English", "Korean", "Chinese", "ChineseSimplified", "ChineseTraditional", "Japanese", "French",
        "German", "Spanish", "Portuguese", "Italian", "Russian", "Arabic", "Dutch", "Polish",
        "Turkish", "Swedish", "Other", "Unknown"};
};
}  // namespace engine::reflect
