/*
 * Drives GameAnalyticsHttpClient against the in-process Collector and compares what arrived with
 * what was added, through outages, restarts, a killed process, refusals and damaged queue files.
 * The client keeps its events in an SQLite file under options.dataDir, so a second client on the
 * same directory takes over the queue, the user id and the counts of the first. Tests add events,
 * wait with WaitFor, then read the collector's records and the captured log.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../support/LogCapture.h"
#include "Collector.h"
#include "engine/core/Application.h"
#include "engine/platform/desktop/GameAnalyticsHttpClient.h"

using engine::GameAnalyticsHttpClient;
using engine::GameAnalyticsOptions;
using engine::GameAnalyticsSettings;
using Json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kGameKey = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
const std::string kSecretKey = "9fc8d65b32db4a5449927d5cbbdd6181fda54c02";

std::int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives each test its own data directory, log capture and collector. The collector is not started
// here: a test starts it when it needs one, and can stop and restart it without losing its
// records.
class GameAnalyticsHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run side by side from sharing a queue
        // file.
        root = fs::temp_directory_path() /
               ("parcel-gaclient-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // Variables left in the caller's shell would win over the settings a test writes, so they
        // are cleared before each test and again after it.
        for (const char* name : {"PARCEL_GA_GAME_KEY", "PARCEL_GA_SECRET_KEY", "PARCEL_GA_URL"}) ::unsetenv(name);
    }
    // Looks for every run of 8 characters of both keys in each line, so a key logged only in part
    // is found too. A key of 32 characters has 25 such runs, from i = 0 to 24.
    void TearDown() override {
        // Whatever happened in the test, no part of either key reached the log.
        for (const std::string& line : log.texts())
            for (const std::string& key : {kGameKey, kSecretKey})
                for (std::size_t i = 0; i + 8 <= key.size(); ++i)
                    ASSERT_EQ(line.find(key.substr(i, 8)), std::string::npos) << "key text in log line: " << line;
        for (const char* name : {"PARCEL_GA_GAME_KEY", "PARCEL_GA_SECRET_KEY", "PARCEL_GA_URL"}) ::unsetenv(name);
        // The path is static state of Application and two tests change it, so it is put back for
        // the tests that follow.
        engine::Application::set_persistentDataPath(savedDataPath);
        fs::remove_all(root);
    }

    // Delays are cut to milliseconds so that several retries fit into a short sleep. dataDir is
    // the same on each call, which is what lets successive clients in one test share a queue.
    GameAnalyticsOptions Options() const {
        GameAnalyticsOptions options;
        options.dataDir = (root / "data").string();
        options.connectTimeout = 500ms;
        options.requestTimeout = 1000ms;
        options.retryMin = 20ms;
        options.retryMax = 100ms;
        options.flushBound = 300ms;
        return options;
    }
    std::unique_ptr<GameAnalyticsHttpClient> Client(const std::string& url, const std::string& secret = kSecretKey,
                                                    GameAnalyticsOptions options = {}) {
        // An empty dataDir marks the defaulted argument. A caller with its own values starts from
        // Options(), changes them and passes the result.
        if (options.dataDir.empty()) options = Options();
        auto client = GameAnalyticsHttpClient::Create(GameAnalyticsSettings{kGameKey, secret, url}, options);
        // ASSERT works only in functions that return void, so a failed Create is noted here and
        // the null goes on to the caller.
        EXPECT_NE(client, nullptr);
        return client;
    }
    // Polls (writing the client's log lines) until done or the timeout.
    template <class Done>
    bool WaitFor(GameAnalyticsHttpClient* client, Done done, std::chrono::milliseconds timeout = 5000ms) {
        // The steady clock is not moved when the system time is adjusted, so the timeout keeps its
        // length.
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (client) client->Poll();
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(5ms);
        }
        // One more Poll writes the lines that were queued just before done() turned true, so that
        // Lines() can count them.
        if (client) client->Poll();
        return true;
    }
    // A loopback port where nothing listens (the collector stopped there).
    int DeadPort() {
        Collector probe(kGameKey, kSecretKey);
        EXPECT_TRUE(probe.Start());
        const int port = probe.port();
        probe.Stop();
        return port;
    }
    static std::vector<std::string> Categories(const std::vector<Json>& events) {
        std::vector<std::string> out;
        for (const Json& e : events) out.push_back(e.value("category", ""));
        return out;
    }
    // Counts lines that contain the text, not occurrences: a line holding it twice adds 1.
    int Lines(const std::string& part) const {
        int n = 0;
        for (const std::string& line : log.texts()) n += line.find(part) != std::string::npos;
        return n;
    }

    fs::path root;
    LogCapture log;
    Collector collector{kGameKey, kSecretKey};
    // Read while the fixture is being built, before a test body can change the path; TearDown
    // restores it.
    std::string savedDataPath = engine::Application::persistentDataPath();
};

// Seven Add calls give nine events: the client itself puts user in front and session_end at the
// end. Order matters here, since the checks below pick events by index.
TEST_F(GameAnalyticsHttpClientTest, SendsEveryKindSignedWithAnnotationsAndCorrectedTime) {
    ASSERT_TRUE(collector.Start());
    collector.SetServerOffset(3600);  // the device's clock is an hour behind
    auto client = Client(collector.url());
    client->Initialize();
    client->AddProgressionEvent(engine::GAProgressionStatus::Start, "00003", std::nullopt);
    client->AddProgressionEvent(engine::GAProgressionStatus::Fail, "00003", std::nullopt);
    client->AddProgressionEvent(engine::GAProgressionStatus::Start, "00003", std::nullopt);
    client->AddProgressionEvent(engine::GAProgressionStatus::Complete, "00003", 120);
    client->AddAdEvent(engine::GAAdAction::Show, engine::GAAdType::RewardedVideo, "ADSDK", "continue");
    client->AddDesignEvent("AdsStarted:Rewarded:continue");
    client->AddResourceEvent(engine::GAResourceFlowType::Sink, "Coin", 50.0f, "shop", "skin01");
    // Copied now because the client is gone when they are compared.
    const std::string userId = client->userId(), sessionId = client->sessionId();
    client.reset();  // quit: session_end, flushed within the bound

    const std::vector<Json> events = collector.events();
    EXPECT_EQ(collector.problems(), std::vector<std::string>{});
    EXPECT_EQ(Categories(events), (std::vector<std::string>{"user", "progression", "progression", "progression",
                                                            "progression", "ads", "design", "resource", "session_end"}));
    ASSERT_EQ(events.size(), 9u);
    // Taken after the flush, so the tolerance of 10 seconds has to cover the time the test itself
    // took.
    const std::int64_t now = NowUnix();
    for (const Json& e : events) {
        EXPECT_EQ(e["user_id"], userId);
        EXPECT_EQ(e["session_id"], sessionId);
        EXPECT_EQ(e["session_num"], 1);
        EXPECT_NEAR(e["client_ts"].get<double>(), static_cast<double>(now + 3600), 10.0);
    }
    EXPECT_EQ(events[2]["event_id"], "Fail:00003");
    // The first Start makes the following Fail attempt 1; the second Start makes Complete attempt
    // 2.
    EXPECT_EQ(events[2]["attempt_num"], 1);
    EXPECT_EQ(events[4]["event_id"], "Complete:00003");
    EXPECT_EQ(events[4]["attempt_num"], 2);
    EXPECT_EQ(events[4]["score"], 120);
    EXPECT_FALSE(events[1].contains("score"));
    EXPECT_EQ(events[5]["ad_action"], "show");
    EXPECT_EQ(events[5]["ad_type"], "rewarded_video");
    EXPECT_EQ(events[5]["ad_placement"], "continue");
    EXPECT_EQ(events[7]["event_id"], "Sink:Coin:shop:skin01");
    // The call passed 50 with the flow type Sink, and the client sends it as a negative amount.
    EXPECT_EQ(events[7]["amount"], -50.0);
    EXPECT_GE(events[8]["length"].get<int>(), 0);
    EXPECT_EQ(collector.initCalls(), 1);
}

TEST_F(GameAnalyticsHttpClientTest, ClockCorrectionIsBoundedToOneDay) {
    ASSERT_TRUE(collector.Start());
    // An offset within a day is applied as it is, -90 giving -90. Ten days ahead is cut to 86400
    // seconds, and 400 days behind to -86400.
    const struct {
        std::int64_t serverOffset, applied;
    } cases[] = {{-90, -90}, {10 * 86400, 86400}, {-400 * 86400, -86400}};
    for (const auto& c : cases) {
        collector.SetServerOffset(c.serverOffset);
        // Taken after the previous round's client was destroyed, so the session_end it flushed is
        // already counted.
        const std::size_t before = collector.events().size();
        auto client = Client(collector.url());
        client->AddDesignEvent("clock:check");
        ASSERT_TRUE(WaitFor(client.get(), [&] { return collector.events().size() >= before + 2; }));
        // The new client's user event stands at index before, so the design event is the next one.
        const Json event = collector.events()[before + 1];
        EXPECT_NEAR(event["client_ts"].get<double>(), static_cast<double>(NowUnix() + c.applied), 10.0)
            << "server offset " << c.serverOffset;
    }
}

TEST_F(GameAnalyticsHttpClientTest, ExactlyOnceAcrossAnOutageAndARestart) {
    ASSERT_TRUE(collector.Start());
    const int port = collector.port();
    collector.Stop();  // down
    auto first = Client(collector.url());
    for (int i = 0; i < 10; ++i) first->AddDesignEvent("outage:" + std::to_string(i));
    std::this_thread::sleep_for(150ms);  // several failed attempts
    // Ten design events and the client's own user event; failed attempts must not remove them.
    EXPECT_GE(first->queuedEvents(), 11);

    // The same port is needed because the running client keeps the URL it was created with.
    ASSERT_TRUE(collector.Start(port));  // up again: the retries get through
    ASSERT_TRUE(WaitFor(first.get(), [&] { return collector.Count("outage:9") == 1; }));

    collector.Stop();  // down again, and the game quits with events queued
    for (int i = 10; i < 20; ++i) first->AddDesignEvent("outage:" + std::to_string(i));
    const std::string userId = first->userId();
    // With the collector down the flush at quit gets nowhere, so these ten events and the
    // session_end stay in the file for the next client.
    first.reset();

    ASSERT_TRUE(collector.Start(port));
    auto second = Client(collector.url());
    // The id is read back from the data directory; a new one would make the restart look like
    // another user.
    EXPECT_EQ(second->userId(), userId);
    for (int i = 20; i < 25; ++i) second->AddDesignEvent("outage:" + std::to_string(i));
    ASSERT_TRUE(WaitFor(second.get(), [&] { return collector.Count("outage:24") == 1; }));
    second.reset();

    // Covers all three stretches: 0 to 9 from the first outage, 10 to 19 left over by the quit, 20
    // to 24 from the second client. Exactly 1 rules out both loss and repeats.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(collector.Count("outage:" + std::to_string(i)), 1) << i;
    std::map<int, int> sessions;  // session_num -> user events
    for (const Json& e : collector.events()) {
        EXPECT_EQ(e["user_id"], userId);
        if (e["category"] == "user") ++sessions[e["session_num"].get<int>()];
    }
    // Two clients ran, so there are sessions 1 and 2 with one user event each; a retry that made a
    // new user event would raise a count.
    EXPECT_EQ(sessions, (std::map<int, int>{{1, 1}, {2, 1}}));
    EXPECT_EQ(Categories(collector.events()).back(), "session_end");
    EXPECT_EQ(collector.problems(), std::vector<std::string>{});
    EXPECT_GE(Lines("stay queued"), 1);  // the outage was reported
}

// A child process adds events and reports each index through a pipe once the call has returned.
// The parent kills it in mid-work and expects every reported event to come out of the queue file
// it left behind.
TEST_F(GameAnalyticsHttpClientTest, AtLeastOnceAcrossAKill) {
    const int deadPort = DeadPort();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Forked before collector.Start(), while no collector thread is running: fork copies only the
    // calling thread, and a lock held by another one would stay locked in the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // The child uses Create and _exit directly, so it never returns into the test framework or
        // runs the fixture's TearDown on the shared directory. Options() names the same data
        // directory the parent's client opens later.
        auto client = GameAnalyticsHttpClient::Create(
            GameAnalyticsSettings{kGameKey, kSecretKey, "http://127.0.0.1:" + std::to_string(deadPort)}, Options());
        if (!client) ::_exit(3);
        // Has no end of its own: the child runs until it is killed or a write to the pipe fails.
        for (int i = 0;; ++i) {
            client->AddDesignEvent("kill:" + std::to_string(i));
            // Told only after the event's transaction committed.
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(4);
        }
    }
    ::close(pipeFds[1]);
    int confirmed = -1;
    // confirmed is the last index read, not a count, so stopping at 50 means at least 51 events, 0
    // to 50. An int is far below the size up to which pipe writes are atomic, so indexes arrive
    // whole.
    for (int value; confirmed < 50 && ::read(pipeFds[0], &value, sizeof value) == sizeof value;) confirmed = value;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Collects the indexes the child still wrote before it died, which count as confirmed too. The
    // read ends with 0 instead of blocking because the child is gone and the parent has closed its
    // own write end.
    for (int value; ::read(pipeFds[0], &value, sizeof value) == sizeof value;) confirmed = value;
    ::close(pipeFds[0]);
    // Makes sure the kill ended the child, and not one of its own exits with 3 or 4.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(confirmed, 50);

    ASSERT_TRUE(collector.Start());
    auto client = Client(collector.url());
    ASSERT_TRUE(WaitFor(client.get(), [&] {
        // Runs up to and including confirmed, as that index was reported as well. An event the
        // child stored but never got to report may arrive in addition.
        for (int i = 0; i <= confirmed; ++i)
            if (collector.Count("kill:" + std::to_string(i)) < 1) return false;
        return true;
    })) << "confirmed " << confirmed;
    EXPECT_EQ(collector.problems(), std::vector<std::string>{});
}

TEST_F(GameAnalyticsHttpClientTest, RefusedEventIsLoggedAndDroppedNotRetried) {
    ASSERT_TRUE(collector.Start());
    collector.RejectEventId("bad:event");
    auto client = Client(collector.url());
    client->AddDesignEvent("good:1");
    // Waiting here keeps good:1 out of the batch that will be refused.
    ASSERT_TRUE(WaitFor(client.get(), [&] { return collector.Count("good:1") == 1; }));
    client->AddDesignEvent("bad:event");
    // The refused event has to leave the queue; if it stayed, the count would never reach 0.
    ASSERT_TRUE(WaitFor(client.get(), [&] { return client->queuedEvents() == 0; }));
    client->AddDesignEvent("good:2");
    ASSERT_TRUE(WaitFor(client.get(), [&] { return collector.Count("good:2") == 1; }));
    // Long enough for a mistaken retry to show up in the counts below.
    std::this_thread::sleep_for(100ms);
    client->Poll();

    EXPECT_EQ(collector.offered("bad:event"), 1);
    EXPECT_EQ(collector.answers(400), 1);
    EXPECT_EQ(client->queuedEvents(), 0);
    EXPECT_EQ(Lines("HTTP 400"), 1);
    EXPECT_EQ(Lines("design bad:event"), 1);
}

TEST_F(GameAnalyticsHttpClientTest, UnauthorizedStopsSendingUntilTheSettingsChange) {
    ASSERT_TRUE(collector.Start());
    // Signs with a key the collector does not have, so even the first request is answered 401.
    auto wrong = Client(collector.url(), "not-the-secret-key");
    for (int i = 0; i < 5; ++i) wrong->AddDesignEvent("held:" + std::to_string(i));
    ASSERT_TRUE(WaitFor(wrong.get(), [&] { return collector.answers(401) >= 1; }));
    std::this_thread::sleep_for(250ms);  // many retry delays
    wrong->AddDesignEvent("held:5");
    std::this_thread::sleep_for(50ms);
    wrong->Poll();
    // Neither the waiting time nor the newly added event may cause another request.
    EXPECT_EQ(collector.answers(401), 1);
    EXPECT_EQ(wrong->queuedEvents(), 7);  // user + six events, all kept
    EXPECT_EQ(Lines("HTTP 401"), 1);
    wrong.reset();
    EXPECT_EQ(collector.answers(401), 1);  // not even at quit

    // Opens the same data directory with the right key, so the events held back by the first
    // client are sent now.
    auto right = Client(collector.url());
    ASSERT_TRUE(WaitFor(right.get(), [&] { return collector.Count("held:5") == 1; }));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(collector.Count("held:" + std::to_string(i)), 1) << i;
    EXPECT_EQ(collector.problems(), std::vector<std::string>{});
}

TEST_F(GameAnalyticsHttpClientTest, TooLargeBatchesAreSplitAndBodiesStayUnderTheLimit) {
    ASSERT_TRUE(collector.Start());
    const int port = collector.port();
    collector.Stop();
    GameAnalyticsOptions options = Options();
    options.maxBodyBytes = 8000;  // before and after compression
    auto offline = Client(collector.url(), kSecretKey, options);
    // A fixed seed gives the same digits, and so the same body sizes, on each run.
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i) {
        // Random digits, so that the bodies do not compress away.
        std::string noise;
        for (int n = 0; n < 12; ++n) noise += std::to_string(random());
        offline->AddDesignEvent("split:" + std::to_string(i) + ":" + noise);
    }
    // Leaves 62 events in the file: 60 design events, user and session_end. The next client
    // therefore starts with enough to fill a batch.
    offline.reset();

    // Set before the collector is up, so that the very first batch meets the limit.
    collector.SetMaxBody(600);  // gzip bytes; a few events fit, a full batch does not
    ASSERT_TRUE(collector.Start(port));
    auto client = Client(collector.url(), kSecretKey, options);
    ASSERT_TRUE(WaitFor(client.get(), [&] { return client->queuedEvents() == 0; }));
    // Proves that the collector did refuse a batch for its size; without a 413 the splitting would
    // not have been tried.
    EXPECT_GE(collector.answers(413), 1) << collector.largestBody() << " " << collector.largestJson() << " " << collector.eventPosts();
    EXPECT_LE(collector.largestBody(), options.maxBodyBytes);
    EXPECT_LE(collector.largestJson(), options.maxBodyBytes);
    // Must exceed 4000 bytes. The collector measures the JSON before it refuses a body, so a full
    // batch answered 413 counts here.
    EXPECT_GT(collector.largestJson(), options.maxBodyBytes / 2);  // batches were not needlessly small
    std::map<std::string, int> delivered;
    // The client shortens parts of more than 64 bytes, so the digits may arrive cut; the number in
    // front still keeps the 60 ids apart.
    for (const Json& e : collector.events())
        if (e.value("event_id", "").rfind("split:", 0) == 0) ++delivered[e["event_id"]];
    EXPECT_EQ(delivered.size(), 60u);
    for (const auto& [id, times] : delivered) EXPECT_EQ(times, 1) << id;
    EXPECT_EQ(collector.problems(), std::vector<std::string>{});
}

TEST_F(GameAnalyticsHttpClientTest, DisabledByInitSendsNothingAndKeepsTheEvents) {
    ASSERT_TRUE(collector.Start());
    collector.SetEnabled(false);
    auto client = Client(collector.url());
    client->AddDesignEvent("later:1");
    ASSERT_TRUE(WaitFor(client.get(), [&] { return collector.initCalls() == 1; }));
    // Gives the client time to post events in spite of the answer, which the next check would
    // notice.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(collector.eventPosts(), 0);
    // The user event and later:1 are both kept.
    EXPECT_EQ(client->queuedEvents(), 2);
}

TEST(GameAnalyticsCollectorUrl, PlainHttpOnlyForLoopback) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://collector.example", true},     {"https://collector.example/base/", true},
        {"http://127.0.0.1:8080", true},         {"http://127.1.2.3", true},
        {"http://localhost:9/", true},           {"http://LOCALHOST", true},
        {"http://[::1]:80", true},               {"http://collector.example", false},
        {"http://10.0.0.1", false},              {"http://192.168.1.5:80", false},
        {"http://127.0.0.1.example.com", false}, {"http://localhost.example", false},
        {"ftp://127.0.0.1", false},              {"127.0.0.1:80", false},
        {"http://", false},                      {"https://collector.example/?q=1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(engine::IsAcceptedCollectorUrl(c.url, reason), c.accepted) << c.url << ": " << reason;
        // A reason is given exactly when the URL is refused.
        EXPECT_EQ(reason.empty(), c.accepted) << c.url;
    }
}

TEST_F(GameAnalyticsHttpClientTest, SettingsFromFileAndEnvironmentTheEnvironmentWinning) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    engine::Application::set_persistentDataPath(data.string());
    // Each call replaces the whole file. The temporary stream closes at the end of the statement,
    // so the text is on disk before anything loads it.
    const auto write = [&](const Json& json) { std::ofstream(data / "analytics.json") << json.dump(); };

    // Nothing set: the local file client, silently.
    EXPECT_FALSE(engine::LoadGameAnalyticsSettings(data.string()));
    auto none = engine::CreateGameAnalyticsClient();
    // The factory returns a base pointer, so the cast is how the tests tell which client was
    // chosen.
    EXPECT_NE(dynamic_cast<engine::FileGameAnalyticsClient*>(none.get()), nullptr);
    EXPECT_EQ(log.lines.size(), 0u);

    write({{"game_key", "filegamekey"}, {"secret_key", kSecretKey}, {"url", "https://collector.example/"}});
    auto fromFile = engine::LoadGameAnalyticsSettings(data.string());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->gameKey, "filegamekey");
    // The trailing slash is taken off when the settings are loaded.
    EXPECT_EQ(fromFile->url, "https://collector.example");

    ::setenv("PARCEL_GA_GAME_KEY", kGameKey.c_str(), 1);
    ::setenv("PARCEL_GA_URL", "http://127.0.0.1:9", 1);
    // Settings are merged one by one: key and URL now come from the environment, the secret key
    // still from the file.
    auto mixed = engine::LoadGameAnalyticsSettings(data.string());
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->gameKey, kGameKey);
    EXPECT_EQ(mixed->secretKey, kSecretKey);
    EXPECT_EQ(mixed->url, "http://127.0.0.1:9");
    auto network = engine::CreateGameAnalyticsClient();
    EXPECT_NE(dynamic_cast<GameAnalyticsHttpClient*>(network.get()), nullptr);
    // Closed before the count, so that an error logged during shutdown would be included.
    network.reset();
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(GameAnalyticsHttpClientTest, RefusedSettingsGiveOneErrorLineAndTheFileClient) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    engine::Application::set_persistentDataPath(data.string());
    // All three variables are set in each case, so an empty one stands for a missing value and
    // gets its own reason. The key "../other" is refused for its characters: the key is a segment
    // of the request path, and this one would change the path.
    const struct {
        const char* gameKey;
        const char* secretKey;
        const char* url;
        const char* reason;
    } cases[] = {
        {"", kSecretKey.c_str(), "https://collector.example", "no game key"},
        {kGameKey.c_str(), "", "https://collector.example", "no secret key"},
        {kGameKey.c_str(), kSecretKey.c_str(), "", "no collector URL"},
        {kGameKey.c_str(), kSecretKey.c_str(), "http://collector.example", "loopback"},
        {kGameKey.c_str(), kSecretKey.c_str(), "http://10.1.2.3:80", "loopback"},
        {"../other", kSecretKey.c_str(), "https://collector.example", "characters"},
    };
    for (const auto& c : cases) {
        ::setenv("PARCEL_GA_GAME_KEY", c.gameKey, 1);
        ::setenv("PARCEL_GA_SECRET_KEY", c.secretKey, 1);
        ::setenv("PARCEL_GA_URL", c.url, 1);
        log.Clear();
        auto client = engine::CreateGameAnalyticsClient();
        EXPECT_NE(dynamic_cast<engine::FileGameAnalyticsClient*>(client.get()), nullptr) << c.reason;
        // ASSERT, because lines[0] is read below and must exist.
        ASSERT_EQ(log.lines.size(), 1u) << c.reason;
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_NE(log.lines[0].text.find(c.reason), std::string::npos) << log.lines[0].text;
    }
    // A broken file is reported without quoting it.
    for (const char* name : {"PARCEL_GA_GAME_KEY", "PARCEL_GA_SECRET_KEY", "PARCEL_GA_URL"}) ::unsetenv(name);
    // The JSON breaks off after the secret key. The error line stays in the log, so TearDown's
    // search would find any piece of the key quoted in it.
    std::ofstream(data / "analytics.json") << "{\"secret_key\": \"" << kSecretKey << "\", ";
    log.Clear();
    auto broken = engine::CreateGameAnalyticsClient();
    EXPECT_NE(dynamic_cast<engine::FileGameAnalyticsClient*>(broken.get()), nullptr);
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace

// ---- damaged queue files, slow collectors, events the service refuses -------------

namespace {

// Opens the client's queue file directly, as a damaged or edited file would be.
void WithQueue(const GameAnalyticsOptions& options, const std::function<void(engine::GameAnalyticsQueue&)>& use) {
    // The client has not run yet at this point, so its directory may be missing.
    fs::create_directories(options.dataDir);
    engine::GameAnalyticsQueue queue;
    std::string error;
    // A failed ASSERT returns from this function alone; use is then not called, and the test
    // itself goes on.
    ASSERT_TRUE(queue.Open((fs::path(options.dataDir) / GameAnalyticsHttpClient::kQueueFile).string(), error)) << error;
    use(queue);
}

}  // namespace

TEST_F(GameAnalyticsHttpClientTest, StoredCountsAreCheckedAndNeverOverflow) {
    // The same text is stored for both counts, and the client goes on from it: 41 gives 42. The
    // largest 64-bit value, or a number beyond it, is brought down to 1,000,000,000 instead of
    // wrapping round. Negative, non-numeric and empty text counts as 0, so the next number is 1.
    const struct {
        const char* stored;  // session_num and the attempts of progression "00001"
        std::int64_t sessionNum;
        std::int64_t attemptNum;  // of the Fail after one Start
        bool warned;
    } cases[] = {
        {"41", 42, 42, false},
        {"9223372036854775807", 1'000'000'000, 1'000'000'000, true},
        {"99999999999999999999999", 1'000'000'000, 1'000'000'000, true},
        {"-3", 1, 1, true},
        {"twelve", 1, 1, true},
        {"", 1, 1, true},
    };
    ASSERT_TRUE(collector.Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Starts each case without the counts of the one before. The collector's records stay,
        // which is why the search below also looks at the session number.
        fs::remove_all(root / "data");
        const GameAnalyticsOptions options = Options();
        WithQueue(options, [&](engine::GameAnalyticsQueue& queue) {
            std::string error;
            ASSERT_TRUE(queue.SetMeta({{"session_num", c.stored}, {"attempts:00001", c.stored}}, error)) << error;
        });
        // The log grows over all cases, so a warning shows as an increase and not as a total.
        const int warningsBefore = Lines("is not a count");
        auto client = Client(collector.url(), kSecretKey, options);
        client->AddProgressionEvent(engine::GAProgressionStatus::Start, "00001", std::nullopt);
        client->AddProgressionEvent(engine::GAProgressionStatus::Fail, "00001", 0);
        EXPECT_EQ(client->sessionNum(), c.sessionNum);
        ASSERT_TRUE(WaitFor(client.get(), [&] { return client->queuedEvents() == 0; }));
        client.reset();
        // Several cases end in the same session number. Events are stored in order of arrival, so
        // keeping the last match picks the one from this case.
        std::optional<Json> fail;
        for (const Json& e : collector.events())
            if (e.value("event_id", "") == "Fail:00001" && e.value("session_num", 0) == c.sessionNum) fail = e;
        ASSERT_TRUE(fail.has_value());
        EXPECT_EQ((*fail)["attempt_num"].get<std::int64_t>(), c.attemptNum);
        EXPECT_EQ(Lines("is not a count") > warningsBefore, c.warned);
    }
    EXPECT_EQ(collector.problems(), std::vector<std::string>{});
}

TEST_F(GameAnalyticsHttpClientTest, AnUnreadableRowIsDroppedAloneAndTheRestAreSent) {
    const int port = DeadPort();
    const GameAnalyticsOptions options = Options();
    {
        // Lives in its own block so that the client is closed before the file is edited underneath
        // it.
        auto offline = Client("http://127.0.0.1:" + std::to_string(port), kSecretKey, options);
        for (int i = 0; i < 5; ++i) offline->AddDesignEvent("row:" + std::to_string(i));
    }
    // Damage two rows the way a torn or edited file could: cut in the middle, emptied.
    {
        // Goes through SQLite directly, as a normal client would not store such bodies. The first
        // update leaves 20 characters of broken JSON, the second an empty body.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((fs::path(options.dataDir) / GameAnalyticsHttpClient::kQueueFile).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE events SET body = substr(body, 1, 20) WHERE body LIKE '%row:1%';"
                               "UPDATE events SET body = '' WHERE body LIKE '%row:3%';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the next client opens the same file.
        sqlite3_close(db);
    }
    ASSERT_TRUE(collector.Start(port));
    auto client = Client(collector.url(), kSecretKey, options);
    // Reaches 0 only if the two damaged rows are removed as well; one that stuck would hold up the
    // queue and time out here.
    ASSERT_TRUE(WaitFor(client.get(), [&] { return client->queuedEvents() == 0; }));
    for (const char* id : {"row:0", "row:2", "row:4"}) EXPECT_EQ(collector.Count(id), 1) << id;
    EXPECT_EQ(collector.Count("row:1") + collector.Count("row:3"), 0);
    EXPECT_EQ(Lines("is unreadable and is dropped"), 2);
    // The damaged rows were dropped before sending: the collector never had to refuse a batch.
    EXPECT_EQ(collector.answers(400), 0);
    EXPECT_EQ(collector.problems(), std::vector<std::string>{});
}

TEST_F(GameAnalyticsHttpClientTest, QuitIsBoundedWhateverTheCollectorDoes) {
    // A collector that takes ten seconds to answer: quitting waits out the
    // flush bound, not the answer. The bound is one second, as in the game;
    // the check allows a loaded machine plenty beyond it, but far below ten.
    ASSERT_TRUE(collector.Start());
    collector.SetAnswerDelay(10s);
    GameAnalyticsOptions options = Options();
    options.flushBound = 1000ms;
    // Far longer than the flush bound, so the request's own timeout cannot be what ends the wait
    // at quit.
    options.requestTimeout = 20000ms;
    auto client = Client(collector.url(), kSecretKey, options);
    client->AddDesignEvent("slow:1");
    std::this_thread::sleep_for(100ms);  // the init request is under way
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    const auto waited = std::chrono::steady_clock::now() - start;
    // Puts the measured time into the test report, where it can be read even when the test passes.
    RecordProperty("quit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    EXPECT_LT(waited, 5s);
    // Cuts the delayed answer short, so the test does not sit out the ten seconds.
    collector.Stop();
}

TEST_F(GameAnalyticsHttpClientTest, EventsAreNormalisedToWhatTheServiceTakes) {
    const std::string longPart(70, 'x');
    // Empty parts are left out, parts are cut to 64 bytes, and what follows the fifth part is
    // joined to it with an underscore. The limit is in bytes: the accented letter takes two, so
    // with 63 more it makes 65 and one "e" has to go.
    const struct {
        std::string given;
        std::string sent;  // empty: not sent
    } designs[] = {
        {"AdsStarted:Rewarded:", "AdsStarted:Rewarded"},
        {"a::b", "a:b"},
        {"one:two:three:four:five:six", "one:two:three:four:five_six"},
        {longPart + ":end", std::string(64, 'x') + ":end"},
        {"\xC3\xA9" + std::string(63, 'e'), "\xC3\xA9" + std::string(62, 'e')},  // never cut inside a character
        {"::", ""},
        {"", ""},
        {"Level:Started", "Level:Started"},
    };
    ASSERT_TRUE(collector.Start());
    auto client = Client(collector.url());
    int expectedWarnings = 0;
    for (const auto& d : designs) {
        client->AddDesignEvent(d.given);
        // Adds 1 for each id that is changed or not sent. The empty id equals its expected result,
        // so it needs the second condition. Seven of the eight ids count, and the two ad events
        // below bring the total to 9.
        expectedWarnings += d.sent != d.given || d.sent.empty();
    }
    // An empty placement is sent as "unknown", and one of 80 characters is cut to 64.
    client->AddAdEvent(engine::GAAdAction::Show, engine::GAAdType::RewardedVideo, "Mediator", "");
    client->AddAdEvent(engine::GAAdAction::Show, engine::GAAdType::Interstitial, "Mediator", std::string(80, 'p'));
    expectedWarnings += 2;
    ASSERT_TRUE(WaitFor(client.get(), [&] { return client->queuedEvents() == 0; }));
    client.reset();

    std::vector<std::string> designIds, placements;
    for (const Json& e : collector.events()) {
        if (e.value("category", "") == "design") designIds.push_back(e["event_id"]);
        if (e.value("category", "") == "ads") placements.push_back(e["ad_placement"]);
    }
    // Keeps the order of the table, so the comparison also checks that events arrive in the order
    // they were added.
    std::vector<std::string> expected;
    for (const auto& d : designs)
        if (!d.sent.empty()) expected.push_back(d.sent);
    EXPECT_EQ(designIds, expected);
    EXPECT_EQ(placements, (std::vector<std::string>{"unknown", std::string(64, 'p')}));
    EXPECT_EQ(Lines("[GameAnalytics] The design event") + Lines("[GameAnalytics] An ad event"), expectedWarnings);
    EXPECT_EQ(collector.problems(), std::vector<std::string>{});
}
