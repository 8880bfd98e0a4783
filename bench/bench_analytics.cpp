// Main-thread cost of one analytics event: what the game pays per call.
//
// The network client builds the event with its annotations and commits it to
// the durable queue (one SQLite transaction); its sending thread does the
// rest. Measured with the collector unreachable (the queue only grows, the
// thread backs off) and with a local collector that takes every batch (the
// thread sends and deletes while the main thread enqueues, so they share
// the queue). The local file client is the baseline. Time per iteration is
// the time of one event, in microseconds.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/desktop/GameAnalyticsHttpClient.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("parcel-bench-analytics-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

engine::GameAnalyticsSettings Settings(const std::string& url) {
    return {"benchgamekey", "bench-secret-key", url};
}

// A design event, and a level's completion (which also stores its attempt count).
void RunEvents(benchmark::State& state, engine::IGameAnalyticsClient& client) {
    client.Initialize();
    const bool progression = state.range(0) != 0;
    long i = 0;
    for (auto _ : state) {
        if (progression) client.AddProgressionEvent(engine::GAProgressionStatus::Complete, "00003", static_cast<int>(++i));
        else client.AddDesignEvent("AdsStarted:Rewarded:continue");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(progression ? "progression" : "design");
}

void BM_NetworkClient_CollectorDown(benchmark::State& state) {
    const fs::path dir = FreshDir("down");
    engine::GameAnalyticsOptions options;
    options.dataDir = dir.string();
    options.flushBound = std::chrono::milliseconds(0);
    {
        // Port 9 (discard) on loopback: nothing listens, connections are refused.
        auto client = engine::GameAnalyticsHttpClient::Create(Settings("http://127.0.0.1:9"), options);
        if (!client) {
            state.SkipWithError("no queue");
            return;
        }
        RunEvents(state, *client);
    }
    fs::remove_all(dir);
}

void BM_NetworkClient_CollectorUp(benchmark::State& state) {
    httplib::Server server;
    server.Post(R"(/v2/[^/]+/init)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"enabled":true,"server_ts":0,"flags":[]})", "application/json");
    });
    server.Post(R"(/v2/[^/]+/events)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    const fs::path dir = FreshDir("up");
    engine::GameAnalyticsOptions options;
    options.dataDir = dir.string();
    {
        auto client =
            engine::GameAnalyticsHttpClient::Create(Settings("http://127.0.0.1:" + std::to_string(port)), options);
        if (client) RunEvents(state, *client);
        else state.SkipWithError("no queue");
    }
    server.stop();
    listener.join();
    fs::remove_all(dir);
}

void BM_FileClient(benchmark::State& state) {
    const fs::path dir = FreshDir("file");
    const std::string saved = engine::Application::persistentDataPath();
    engine::Application::set_persistentDataPath(dir.string());
    {
        engine::FileGameAnalyticsClient client;
        RunEvents(state, client);
    }
    engine::Application::set_persistentDataPath(saved);
    fs::remove_all(dir);
}

BENCHMARK(BM_NetworkClient_CollectorDown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetworkClient_CollectorUp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileClient)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The client's warnings (an unreachable collector) are not part of the measurement.
    engine::Log::SetSink([](engine::LogType, const std::string&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
