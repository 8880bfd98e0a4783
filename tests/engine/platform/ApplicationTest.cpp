/*
 * Checks how Application works out the user's language from locale strings and environment
 * variables, what it reports about the build and data directory, and how it hands URLs to an
 * external handler program. The language tests go in stages: a table for parsing, then the choice
 * of variable, then both joined through systemLanguage() with its override. The URL tests run
 * small shell scripts as the handler and read back the files these write, or use a handler path
 * that does not exist and read the logged errors. Much of the state involved is process-wide
 * (environment, override, data path, log sink, URL handler), so tests that change it restore or
 * clear it before they end.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::Application;
using engine::Log;
using engine::LogType;
using engine::SystemLanguage;

namespace {

// Sets (or with nullopt, unsets) environment variables for one test and puts
// the previous values back afterwards.
class ScopedEnvironment {
public:
    void Set(const char* name, std::optional<std::string> value) {
        // The old value is copied into a string before Apply runs, because the pointer from getenv
        // may no longer be valid once setenv or unsetenv has changed the variable.
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        Apply(name, value);
    }
    ~ScopedEnvironment() {
        // Undoing in reverse matters when a variable is set twice. If LANG was "en" and a test
        // sets "a" then "b", the records are "en" and "a"; going backwards applies "a" first and
        // "en" last, so the original value wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->name, it->value);
    }

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        // An empty string and nullopt differ here: the first leaves the variable present but
        // empty, the second removes it. The last argument 1 makes setenv overwrite an existing
        // value.
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

TEST(ApplicationTest, LanguageFromLocaleTable) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // Case, the separator ("_" or "-"), the encoding, the "@" modifier and surrounding whitespace
    // must not affect the result. For Chinese, a script tag outranks the region: "zh-Hans-HK" is
    // simplified although "zh_HK" alone is traditional, and an unrecognised region such as "zh_XX"
    // falls back to plain Chinese. Other means a well-formed code with no enumerator of its own,
    // while Unknown means that the string names no language, as with "C", "" or "english".
    const Case cases[] = {
        {"en_US.UTF-8", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"EN-gb", SystemLanguage::English},
        {"ko_KR", SystemLanguage::Korean},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"fr_CA", SystemLanguage::French},
        {"de_DE@euro", SystemLanguage::German},
        {"es-419", SystemLanguage::Spanish},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"pt", SystemLanguage::Portuguese},
        {"it_IT", SystemLanguage::Italian},
        {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"ar_EG", SystemLanguage::Arabic},
        {"nl_BE", SystemLanguage::Dutch},
        {"pl_PL", SystemLanguage::Polish},
        {"tr_TR", SystemLanguage::Turkish},
        {"sv_SE", SystemLanguage::Swedish},
        {"zh", SystemLanguage::Chinese},
        {"zh.UTF-8", SystemLanguage::Chinese},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh-MO", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
        {"zh_XX", SystemLanguage::Chinese},
        {"fi_FI", SystemLanguage::Other},
        {"fil_PH", SystemLanguage::Other},
        {" de_DE.UTF-8\n", SystemLanguage::German},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"12_34", SystemLanguage::Unknown},
        {"english", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.language) << '"' << c.locale << '"';
}

TEST(ApplicationTest, LocaleFromEnvironmentTakesTheFirstVariableSet) {
    ScopedEnvironment env;
    // LANGUAGE is a colon-separated list. Its first entry here is empty and must be skipped, so
    // the answer is "fr_FR" and not "" or the whole list.
    env.Set("LANGUAGE", ":fr_FR:de");
    env.Set("LC_ALL", "ru_RU.UTF-8");
    env.Set("LC_MESSAGES", "ja_JP");
    env.Set("LANG", "ko_KR");
    EXPECT_EQ(Application::LocaleFromEnvironment(), "fr_FR");
    // An empty variable counts as unset, so the lookup moves on to LC_ALL. The steps below knock
    // out one variable at a time to prove the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    env.Set("LANGUAGE", "");
    EXPECT_EQ(Application::LocaleFromEnvironment(), "ru_RU.UTF-8");
    env.Set("LC_ALL", std::nullopt);
    EXPECT_EQ(Application::LocaleFromEnvironment(), "ja_JP");
    env.Set("LC_MESSAGES", "");
    EXPECT_EQ(Application::LocaleFromEnvironment(), "ko_KR");
    env.Set("LANG", std::nullopt);
    EXPECT_EQ(Application::LocaleFromEnvironment(), "");
}

TEST(ApplicationTest, SystemLanguageFollowsTheLocaleAndTheOverride) {
    ScopedEnvironment env;
    // The three variables that take precedence over LANG are removed first; otherwise the settings
    // of the machine running the test would decide the result.
    env.Set("LANGUAGE", std::nullopt);
    env.Set("LC_ALL", std::nullopt);
    env.Set("LC_MESSAGES", std::nullopt);
    env.Set("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Portuguese);

    // A "C" locale names no language; a more specific variable still can.
    env.Set("LANG", "C.UTF-8");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
    env.Set("LC_MESSAGES", "zh_TW.UTF-8");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::ChineseTraditional);

    Application::SetSystemLanguageOverrideForTesting(SystemLanguage::Korean);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Korean);
    // The override outlives this test unless it is cleared. Once it is gone the answer comes from
    // LC_MESSAGES again, which is still "zh_TW.UTF-8".
    Application::SetSystemLanguageOverrideForTesting(std::nullopt);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::ChineseTraditional);
}

TEST(ApplicationTest, BuildFacts) {
    EXPECT_EQ(Application::version(), PARCEL_VERSION);
    EXPECT_EQ(Application::identifier(), "dev.parceldrive.game");
    EXPECT_EQ(Application::platform(), engine::RuntimePlatform::LinuxPlayer);
}

TEST(ApplicationTest, PersistentDataPathDefaultsUnderTheUserDataDirectory) {
    const std::string saved = Application::persistentDataPath();
    EXPECT_NE(saved.find("dev.parceldrive.game"), std::string::npos);
    Application::set_persistentDataPath("/tmp/parcel-data");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/parcel-data");
    // The path is shared by the whole process, so the default is put back for later tests.
    Application::set_persistentDataPath(saved);
}

// Gives each test an empty scratch directory for handler scripts and their output, and collects
// messages logged as errors in errors_.
class OpenURLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Removing the
        // directory first clears leftovers from an earlier process that had the same id.
        dir_ = fs::temp_directory_path() / ("parcel_openurl_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::SetSink([this](LogType type, const std::string& message) {
            if (type == LogType::Error) errors_.push_back(message);
        });
    }
    void TearDown() override {
        // The sink lambda captures this, so it must be detached before the fixture object is
        // destroyed.
        Log::SetSink(nullptr);
        Application::SetURLHandlerForTesting(std::nullopt);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::vector<std::string> errors_;
};

TEST_F(OpenURLTest, HandlerGetsTheURLAsOneArgumentWithoutAShell) {
    // The handler writes its argument count and arguments, then marks that it is done.
    const fs::path out = dir_ / "args.txt";
    const fs::path handler = dir_ / "handler.sh";
    {
        std::ofstream script(handler);
        // printf repeats its format for each argument, giving the count on one line and then one
        // line per argument. The output goes to a .tmp file that is renamed when complete, so the
        // polling loop below cannot see a half-written args.txt.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    // A newly created file has no execute permission, and the script is started as a program.
    fs::permissions(handler, fs::perms::owner_all);
    Application::SetURLHandlerForTesting(handler.string());

    // A shell would split this URL at the space and the ampersand and run the touch command,
    // creating the "pwned" file. Passed directly, it arrives unchanged as a single argument, so
    // the expected text is "1", then the URL.
    const std::string url = "https://example.test/a b?x=1&y=$(touch " + (dir_ / "pwned").string() + ");z`id`";
    Application::OpenURL(url);

    // The call does not wait; wait here for the handler to finish.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream result(out);
    const std::string text((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(OpenURLTest, HandlerNeverSeesTheAnalyticsSettings) {
    // The handler writes its environment, then marks that it is done.
    const fs::path out = dir_ / "env.txt";
    const fs::path handler = dir_ / "handler.sh";
    {
        std::ofstream script(handler);
        script << "#!/bin/sh\nenv > '" << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string()
               << "'\n";
    }
    fs::permissions(handler, fs::perms::owner_all);
    Application::SetURLHandlerForTesting(handler.string());
    const char* withheld[] = {"PARCEL_GA_SECRET_KEY", "PARCEL_GA_GAME_KEY", "PARCEL_GA_URL"};
    for (const char* name : withheld) ::setenv(name, "value-of-a-setting", 1);
    ::setenv("PARCEL_OTHER_SETTING", "kept", 1);

    Application::OpenURL("https://example.test/");
    // Waits at most about 10 seconds (1000 times 10 ms). On a timeout the text read below is empty
    // and the search for PARCEL_OTHER_SETTING fails, so a handler that never ran cannot pass.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const char* name : withheld) ::unsetenv(name);
    ::unsetenv("PARCEL_OTHER_SETTING");

    std::ifstream result(out);
    const std::string text((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    // This and the PATH check show that the handler still inherits the rest of the environment;
    // with an empty one, the checks for absent settings would pass without proving anything.
    EXPECT_NE(text.find("PARCEL_OTHER_SETTING=kept\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PATH="), std::string::npos);
    // Searching for the value as well as the name prefix also catches a setting passed on under a
    // different name.
    EXPECT_EQ(text.find("value-of-a-setting"), std::string::npos) << text;
    EXPECT_EQ(text.find("PARCEL_GA_"), std::string::npos) << text;
    EXPECT_TRUE(errors_.empty());
}

TEST_F(OpenURLTest, EmptyURLIsIgnoredAndAMissingHandlerIsLogged) {
    // With a handler that does not exist, an attempt to start it logs an error. No error after the
    // empty URL therefore means that no start was tried.
    Application::SetURLHandlerForTesting((dir_ / "no-such-handler").string());
    Application::OpenURL("");
    EXPECT_TRUE(errors_.empty());
    Application::OpenURL("https://example.test/");
    // ASSERT ends the test here if nothing was logged, so errors_[0] is not read from an empty
    // vector.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("https://example.test/"), std::string::npos);
}

TEST(OpenURLDecisionTest, OnlyHttpHttpsAndMarketURLsAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case and must be followed by something after "://".
    // Matching starts at the very first character: a leading space is not trimmed, and text
    // starting with "-" is refused, since a handler could take it for an option. "httpsx" shows
    // that beginning with an allowed scheme's letters is not enough.
    const Case cases[] = {
        {"https://example.test/", true},
        {"http://example.test/path?q=1", true},
        {"HTTPS://EXAMPLE.TEST/", true},
        {"market://details?id=dev.parceldrive.game", true},
        {"https://", false},
        {"market://", false},
        {"-https://example.test/", false},
        {"--help", false},
        {"-a /bin/sh", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"example.test", false},
        {"mailto:someone@example.test", false},
        {" https://example.test/", false},
        {"httpsx://example.test/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::IsOpenableURL(c.url), c.opened) << c.url;
}

TEST_F(OpenURLTest, ARefusedURLIsLoggedAndNoHandlerIsStarted) {
    Application::SetURLHandlerForTesting((dir_ / "no-such-handler").string());
    Application::OpenURL("--version");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Refused to open URL --version"), std::string::npos) << errors_[0];
    // The handler path is missing, so a start attempt would have failed. Exactly one error, with
    // no "cannot start" in it, shows that the URL was refused before that point.
    EXPECT_EQ(errors_[0].find("cannot start"), std::string::npos) << errors_[0];
}

}  // namespace
