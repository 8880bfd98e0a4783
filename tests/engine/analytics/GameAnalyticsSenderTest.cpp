// The sender's decisions, driven by a fake transport: every answer the
// collector can give, with no thread, socket or clock in the way.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/analytics/GameAnalyticsQueue.h"
#include "engine/analytics/GameAnalyticsSender.h"
#include "engine/analytics/GameAnalyticsWire.h"

using engine::GameAnalyticsOptions;
using engine::GameAnalyticsQueue;
using engine::GameAnalyticsSender;
using engine::LogType;
using Kind = GameAnalyticsSender::Step::Kind;
using Json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kKey = "gamekey";

// The tests stand in for the transport: Next says what to do, and a posted step is followed by
// Answer with a status, a body and an error text. The queue is a real one in a file of the test's
// own directory, and it outlives the sender, so dropping the sender and asking for a new one acts
// like a restart.
class GameAnalyticsSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("parcel-gasender-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string error;
        ASSERT_TRUE(queue.Open((dir / "queue.db").string(), error)) << error;
        // Short and exact, because the tests never sleep: the delays are only read and compared.
        options.retryMin = 20ms;
        options.retryMax = 100ms;
    }
    void TearDown() override {
        queue.Close();
        fs::remove_all(dir);
    }

    // Made at first use, so a test can change options beforehand. To apply a later change, reset
    // the pointer first; the new sender starts again with an init call.
    GameAnalyticsSender& Sender() {
        if (!sender)
            sender = std::make_unique<GameAnalyticsSender>(queue, kKey, options, [this](LogType type, std::string line) {
                lines.push_back({type, std::move(line)});
            });
        return *sender;
    }
    // Queues events whose bodies carry their number, client_ts 1000.
    void Queue(int from, int to) {
        // Both ends are included, and each event is an Enqueue of its own, which the journal test
        // relies on to count commits.
        for (int n = from; n <= to; ++n) {
            std::string error;
            ASSERT_TRUE(queue.Enqueue(R"({"category":"design","event_id":"n:)" + std::to_string(n) + R"("})", 1000,
                                      {}, error))
                << error;
        }
    }
    // The event numbers of a posted batch, in order.
    static std::vector<int> Numbers(const GameAnalyticsSender::Step& step) {
        // An event_id such as "n:12" loses its first two characters and becomes 12.
        std::vector<int> numbers;
        for (const Json& event : Json::parse(step.json))
            numbers.push_back(std::stoi(event["event_id"].get<std::string>().substr(2)));
        return numbers;
    }
    // Answers the init call with 200.
    void PassInit(const std::string& answer = R"({"enabled":true})") {
        // Needs a sender that has not passed its init yet, since the next step must be a post to
        // the init path.
        const auto init = Sender().Next();
        ASSERT_EQ(init.kind, Kind::Post);
        ASSERT_EQ(init.path, std::string("/v2/") + kKey + "/init");
        Sender().Answer(200, answer, "");
    }
    // Sends batches, answering each with status, until the sender stops posting.
    std::vector<std::vector<int>> SendAll(long status = 200) {
        // Ends at the first step that is not a post. With status 200 that is an empty queue; with
        // a status that calls for a wait it would be after one batch.
        std::vector<std::vector<int>> batches;
        for (auto step = Sender().Next(); step.kind == Kind::Post; step = Sender().Next()) {
            batches.push_back(Numbers(step));
            Sender().Answer(status, "", "");
        }
        return batches;
    }
    int Logged(LogType type) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == type; }));
    }

    fs::path dir;
    GameAnalyticsQueue queue;
    GameAnalyticsOptions options;
    std::unique_ptr<GameAnalyticsSender> sender;
    std::vector<std::pair<LogType, std::string>> lines;
};

TEST_F(GameAnalyticsSenderTest, InitComesFirstThenBatchesInQueueOrderUntilTheQueueIsEmpty) {
    options.maxEventsPerBatch = 4;
    Queue(1, 10);
    PassInit();
    EXPECT_EQ(SendAll(), (std::vector<std::vector<int>>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}}));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(Sender().Next().kind, Kind::Idle);
    // An event queued later goes out at the next call.
    Queue(11, 11);
    EXPECT_EQ(SendAll(), (std::vector<std::vector<int>>{{11}}));
}

// The queue never writes its journal back by itself: the sender does, once
// enough commits have gone into it, whatever the collector is doing.
TEST_F(GameAnalyticsSenderTest, TheJournalIsWrittenBackOnceEnoughCommitsWentIn) {
    const fs::path file = dir / "queue.db";
    // One event is one commit, so this stops one short of the checkpoint.
    Queue(1, engine::ga::kCommitsPerCheckpoint - 1);
    const auto before = fs::file_size(file);
    Sender().CheckpointIfDue();
    EXPECT_EQ(fs::file_size(file), before) << "not due yet: the events are only in the journal";
    Queue(engine::ga::kCommitsPerCheckpoint, engine::ga::kCommitsPerCheckpoint);
    Sender().CheckpointIfDue();
    const auto after = fs::file_size(file);
    EXPECT_GT(after, before) << "the journal's pages are in the file";
    // The count starts over: one more commit is not due again.
    Queue(engine::ga::kCommitsPerCheckpoint + 1, engine::ga::kCommitsPerCheckpoint + 200);
    Sender().CheckpointIfDue();
    EXPECT_EQ(fs::file_size(file), after);
    EXPECT_EQ(Logged(LogType::Error), 0);
}

TEST_F(GameAnalyticsSenderTest, TheInitClockOffsetCorrectsEveryClientTimestamp) {
    Queue(1, 1);
    PassInit(R"({"enabled":true,"server_ts":)" + std::to_string(engine::ga::NowUnix() + 3600) + "}");
    // The server's clock is an hour ahead, so client_ts 1000 goes out as 4600. The tolerance of 2
    // allows for seconds passing between the two clock readings.
    EXPECT_NEAR(Sender().clockOffset(), 3600, 2);
    const auto batch = Sender().Next();
    ASSERT_EQ(batch.kind, Kind::Post);
    EXPECT_EQ(batch.path, std::string("/v2/") + kKey + "/events");
    EXPECT_NEAR(Json::parse(batch.json)[0]["client_ts"].get<double>(), 1000 + 3600, 2);
}

TEST_F(GameAnalyticsSenderTest, FailuresWaitDoublingToTheCapAndASuccessStartsOver) {
    Queue(1, 1);
    std::vector<long> delays;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_EQ(Sender().Next().kind, Kind::Post);  // the init, again and again
        // Even attempts answer 0 with an error text, a request that got no reply; odd ones answer
        // 503. Both must lengthen the wait alike.
        Sender().Answer(attempt % 2 ? 503 : 0, "", "connection refused");
        const auto wait = Sender().Next();
        ASSERT_EQ(wait.kind, Kind::Wait);
        delays.push_back(static_cast<long>(wait.delay.count()));
    }
    // Doubling from 20 gives 20, 40, 80, then 160, which the cap cuts to 100. The sender only
    // names the delay: the next call to Next posts at once.
    EXPECT_EQ(delays, (std::vector<long>{20, 40, 80, 100, 100}));
    EXPECT_EQ(Logged(LogType::Warning), 1) << "an outage is told once";
    PassInit();
    EXPECT_EQ(Sender().retryDelay(), 0ms);
    // The batch that fails is kept and sent again as it was.
    const auto first = Sender().Next();
    Sender().Answer(500, "", "");
    EXPECT_EQ(Sender().Next().kind, Kind::Wait);
    // Back at retryMin rather than 100, because the passed init cleared the delay.
    EXPECT_EQ(Sender().retryDelay(), 20ms);
    const auto again = Sender().Next();
    EXPECT_EQ(again.json, first.json);
    Sender().Answer(200, "", "");
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(GameAnalyticsSenderTest, TooLargeBatchesSplitInHalvesAndALoneEventTooLargeIsDropped) {
    Queue(1, 5);
    PassInit();
    // The collector takes at most two events a request.
    std::vector<std::vector<int>> posted;
    for (auto step = Sender().Next(); step.kind == Kind::Post; step = Sender().Next()) {
        posted.push_back(Numbers(step));
        Sender().Answer(posted.back().size() > 2 ? 413 : 200, "", "");
    }
    // Five split into 2 and 3, the smaller half first. Events 1 and 2 pass, 3 to 5 are refused and
    // split again into 1 and 2. Queue order holds throughout, and an accepted event is not posted
    // again.
    EXPECT_EQ(posted, (std::vector<std::vector<int>>{{1, 2, 3, 4, 5}, {1, 2}, {3, 4, 5}, {3}, {4, 5}}));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(Logged(LogType::Error), 0);

    Queue(6, 6);
    const auto alone = Sender().Next();
    // A batch of one cannot be halved. Dropping it lets the queue move on, and an error line
    // reports the loss.
    Sender().Answer(413, "", "");
    EXPECT_EQ(Numbers(alone), std::vector<int>{6});
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(Logged(LogType::Error), 1);
    EXPECT_EQ(Sender().Next().kind, Kind::Idle);
}

TEST_F(GameAnalyticsSenderTest, ABodyOverTheBoundSplitsBeforeAnyRequest) {
    Queue(1, 4);
    std::string error;
    const std::size_t oneEvent = engine::ga::BatchBody(queue.Peek(1, 1 << 20, error), 0).size();
    // With e the length of one event, oneEvent is e + 2 for the brackets. Two events with their
    // comma take 2e + 3, within this bound of 2e + 6; three take 3e + 4, which is over it.
    options.maxBodyBytes = 2 * oneEvent + 2;  // room for two events a body
    PassInit();
    std::vector<int> sent;
    for (auto step = Sender().Next(); step.kind == Kind::Post; step = Sender().Next()) {
        EXPECT_LE(step.json.size(), options.maxBodyBytes);
        EXPECT_LE(Numbers(step).size(), 2u);
        for (int n : Numbers(step)) sent.push_back(n);
        Sender().Answer(200, "", "");
    }
    EXPECT_EQ(sent, (std::vector<int>{1, 2, 3, 4})) << "each event once, in queue order";

    options.maxBodyBytes = 10;  // no event fits
    sender.reset();
    Queue(5, 5);
    PassInit();
    EXPECT_TRUE(SendAll().empty());
    EXPECT_EQ(queue.Count(), 0) << "an event no request can carry is dropped, not retried for ever";
    EXPECT_EQ(Logged(LogType::Error), 1);
}

TEST_F(GameAnalyticsSenderTest, RefusedAndDamagedEventsAreDroppedAndNeverSentAgain) {
    Queue(1, 2);
    std::string error;
    // Enqueue takes the text as it is, so a row that does not parse can sit between good ones.
    ASSERT_TRUE(queue.Enqueue("not json", 1000, {}, error));
    Queue(3, 3);
    PassInit();
    const auto batch = Sender().Next();
    EXPECT_EQ(Numbers(batch), (std::vector<int>{1, 2, 3})) << "the damaged row goes alone";
    Sender().Answer(400, R"([{"error":"bad event"}])", "");
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(Sender().Next().kind, Kind::Idle);
    EXPECT_EQ(Logged(LogType::Error), 2);  // the damaged row, the refused batch
}

// atInit chooses which call gets the answer: the init, or the first batch after an init that
// passed. line is the type of the one message expected.
struct BlockingCase {
    const char* name;
    bool atInit;
    long status;
    const char* answer;
    LogType line;
};

TEST_F(GameAnalyticsSenderTest, WrongKeysOrSendingTurnedOffBlockTheSenderAndKeepTheEvents) {
    const BlockingCase cases[] = {
        {"401 at init", true, 401, "", LogType::Error},
        {"enabled false", true, 200, R"({"enabled":false})", LogType::Log},
        {"401 on a batch", false, 401, "", LogType::Error},
    };
    for (const BlockingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocking lasts as long as the sender does, so each case needs a new one.
        sender.reset();
        lines.clear();
        Queue(1, 3);
        if (!c.atInit) PassInit();
        // The init itself when atInit is set, otherwise the batch of events 1 to 3.
        ASSERT_EQ(Sender().Next().kind, Kind::Post);
        Sender().Answer(c.status, c.answer, "");
        EXPECT_TRUE(Sender().blocked());
        EXPECT_EQ(Sender().Next().kind, Kind::Blocked);
        Queue(4, 4);
        EXPECT_EQ(Sender().Next().kind, Kind::Blocked);
        EXPECT_EQ(queue.Count(), 4) << "nothing is lost: a later launch with the right settings sends it";
        EXPECT_EQ(Logged(c.line), 1);
        std::string error;
        // Empties the queue by the ids that Peek returns, or the next case would start with four
        // events and end with eight.
        ASSERT_TRUE(queue.Remove([&] {
            std::vector<std::int64_t> ids;
            for (const auto& e : queue.Peek(100, 1 << 20, error)) ids.push_back(e.id);
            return ids;
        }(), error));
    }
}

// Plain-text sending is allowed only to this machine; a host that merely
// looks like a loopback address must not pass.
TEST(GameAnalyticsWireTest, LoopbackHostsAreThisMachineOnly) {
    // The whole 127 block counts, not just its best-known address, and the host name matches in
    // either letter case. A numeric address needs exactly four parts of 0 to 255 without leading
    // zeros, so a part of 00 or 256 is refused.
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {{"localhost", true},     {"LocalHost", true},      {"127.0.0.1", true},   {"127.255.3.9", true},
                 {"::1", true},           {"[::1]", true},          {"128.0.0.1", false},  {"10.0.0.127", false},
                 {"127.0.0", false},      {"127.0.0.1.2", false},   {"127.0.0.256", false}, {"0127.0.0.1", false},
                 {"127.00.0.1", false},   {"127.0.0.1x", false},    {"127..0.1", false},   {"127.example", false},
                 {"", false},             {"collector.example", false}};
    for (const auto& c : cases) EXPECT_EQ(engine::ga::IsLoopbackHost(c.host), c.loopback) << c.host;
}

}  // namespace
