// The GameAnalytics client in the browser.
//
// A page has neither threads nor sockets, so the sender here is driven by
// the browser's own event loop: one request at a time goes out with fetch,
// and its answer (or a timer after a failure) starts the next one. The frame
// never waits on the network. What is sent and what each answer means is the
// GameAnalyticsSender's, as on the desktop; this file is only its transport:
// the page gzips the body with CompressionStream, signs it with HMAC-SHA256
// by crypto.subtle, posts it with fetch and sets the retry timers.
//
// Settings come as on the desktop: analytics.json in the store's folder, and
// the page's ?ga-url= and ?ga-game-key=, which web/shell.js hands over as
// the environment. A secret key is never taken from the page's address.

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/GameAnalyticsEvents.h"
#include "engine/analytics/GameAnalyticsSender.h"
#include "engine/analytics/GameAnalyticsWire.h"

namespace engine {
namespace {

using namespace ga;

constexpr const char* kLogPrefix = "[GameAnalytics] ";

// Posts json to url gzipped (the browser's CompressionStream) and signed
// with secret (crypto.subtle); the answer comes to parcel_ga_answer(id,
// status, text, failure), status 0 when there was none.
EM_JS(void, ParcelGaPost, (int id, const char* url, const char* json, const char* secret), {
    const target = UTF8ToString(url);
    const key = new TextEncoder().encode(UTF8ToString(secret));
    const text = new TextEncoder().encode(UTF8ToString(json));
    const answer = (status, body, failure) => {
        const put = (s) => {
            const bytes = lengthBytesUTF8(s) + 1;
            const at = Module._parcel_ga_alloc(bytes);
            stringToUTF8(s, at, bytes);
            return at;
        };
        Module._parcel_ga_answer(id, status, put(body), put(failure));
    };
    // Everything inside the chain: a browser without CompressionStream or
    // crypto.subtle (a page not served from a secure origin) gives a failed
    // answer, never an exception into the program.
    Promise.resolve()
        .then(() => new Response(new Blob([text]).stream().pipeThrough(new CompressionStream("gzip"))).arrayBuffer())
        .then((zipped) => crypto.subtle.importKey("raw", key, {name : "HMAC", hash : "SHA-256"}, false, ["sign"])
        .then((k) => crypto.subtle.sign("HMAC", k, zipped))
        .then((mac) => {
            let bytes = "";
            for (const b of new Uint8Array(mac)) bytes += String.fromCharCode(b);
            return fetch(target, {
                method : "POST",
                headers : {"Content-Type" : "application/json", "Content-Encoding" : "gzip", "Authorization" : btoa(bytes)},
                body : zipped,
                credentials : "omit",
                cache : "no-store",
            });
        }))
        .then((r) => r.text().then((t) => answer(r.status, t.slice(0, 65536), "")))
        .catch((e) => answer(0, "", String((e && e.message) || e)));
});

// Calls parcel_ga_wake(id) after ms milliseconds.
EM_JS(void, ParcelGaWakeLater, (int id, int ms), {
    setTimeout(() => Module._parcel_ga_wake(id), ms);
});

// The scheme and host of an absolute URL, by the browser's own reader.
EM_JS(int, ParcelGaReadUrl, (const char* url, char* scheme, char* host, int capacity), {
    try {
        const parsed = new URL(UTF8ToString(url));
        stringToUTF8(parsed.protocol.replace(/:$/, ""), scheme, capacity);
        stringToUTF8(parsed.hostname, host, capacity);
        return 1;
    } catch (e) {
        return 0;
    }
});

class FetchGameAnalyticsClient;
// The live clients by id: an answer that arrives after its client is gone finds none.
std::unordered_map<int, FetchGameAnalyticsClient*> g_clients;
int g_nextId = 1;

class FetchGameAnalyticsClient final : public IGameAnalyticsClient {
public:
    static std::unique_ptr<FetchGameAnalyticsClient> Create(GameAnalyticsSettings settings,
                                                            GameAnalyticsOptions options) {
        std::unique_ptr<FetchGameAnalyticsClient> client(
            new FetchGameAnalyticsClient(std::move(settings), std::move(options)));
        if (!client->events_.Open(client->options_.dataDir, kFallback)) return nullptr;
        client->Wake();  // the queue may hold events of earlier visits
        return client;
    }

    // The session ends into the queue; what is left is sent at the next visit.
    ~FetchGameAnalyticsClient() override {
        // An answer could no longer remove what it accepted: nothing more goes out.
        closing_ = true;
        events_.EndSession();
        g_clients.erase(id_);
    }

    void Initialize() override { events_.EnsureSession(); }
    void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                             std::optional<int> score) override {
        events_.AddProgressionEvent(status, progression01, score);
    }
    void AddDesignEvent(const std::string& eventName) override { events_.AddDesignEvent(eventName); }
    void AddResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override {
        events_.AddResourceEvent(flowType, currency, amount, itemType, itemId);
    }
    void AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override {
        events_.AddAdEvent(adAction, adType, adSdkName, adPlacement);
    }

    // Sends the next request unless one is under way or a retry is waiting.
    void Wake() {
        // Events queued while the collector is away still need their journal written back.
        sender_.CheckpointIfDue();
        if (sender_.awaitingAnswer() || waiting_ || closing_) return;
        const GameAnalyticsSender::Step step = sender_.Next();
        switch (step.kind) {
            case GameAnalyticsSender::Step::Kind::Post: {
                const std::string url = settings_.url + step.path;
                ParcelGaPost(id_, url.c_str(), step.json.c_str(), settings_.secretKey.c_str());
                return;
            }
            case GameAnalyticsSender::Step::Kind::Wait:
                waiting_ = true;
                ParcelGaWakeLater(id_, static_cast<int>(step.delay.count()));
                return;
            case GameAnalyticsSender::Step::Kind::Idle:
            case GameAnalyticsSender::Step::Kind::Blocked:
                return;
        }
    }

    void TimerFired() {
        waiting_ = false;
        Wake();
    }

    void Answered(long status, const std::string& answer, const std::string& failure) {
        sender_.Answer(status, answer, failure);
        Wake();
    }

private:
    FetchGameAnalyticsClient(GameAnalyticsSettings settings, GameAnalyticsOptions options)
        : settings_(std::move(settings)),
          options_(std::move(options)),
          events_([this] { Wake(); }),
          sender_(events_.queue(), settings_.gameKey, options_,
                  [](LogType type, std::string line) { Log::Write(type, kLogPrefix + std::move(line)); }),
          id_(g_nextId++) {
        g_clients[id_] = this;
    }

    GameAnalyticsSettings settings_;
    GameAnalyticsOptions options_;
    GameAnalyticsEvents events_;
    GameAnalyticsSender sender_;
    int id_;
    bool waiting_ = false;  // a retry timer is set
    bool closing_ = false;
};

}  // namespace

std::optional<ga::CollectorUrlParts> ga::ParseCollectorUrl(const std::string& url) {
    char scheme[256] = {}, host[256] = {};
    if (!ParcelGaReadUrl(url.c_str(), scheme, host, sizeof scheme)) return std::nullopt;
    return CollectorUrlParts{Lower(scheme), host,
                             url.find('?') != std::string::npos || url.find('#') != std::string::npos};
}

std::unique_ptr<IGameAnalyticsClient> CreateGameAnalyticsClient() {
    const std::string dataDir = Application::persistentDataPath();
    if (auto settings = LoadGameAnalyticsSettings(dataDir)) {
        GameAnalyticsOptions options;
        options.dataDir = dataDir;
        const std::string url = settings->url;
        if (auto client = FetchGameAnalyticsClient::Create(std::move(*settings), options)) {
            Log::Info(std::string(kLogPrefix) + "Events are sent to " + url + " with fetch.");
            return client;
        }
    }
    return std::make_unique<FileGameAnalyticsClient>();
}

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void* parcel_ga_alloc(int bytes) { return std::malloc(static_cast<std::size_t>(bytes)); }

EMSCRIPTEN_KEEPALIVE void parcel_ga_answer(int id, int status, char* text, char* failure) {
    const std::string answer = text ? text : "", why = failure ? failure : "";
    std::free(text);
    std::free(failure);
    const auto found = engine::g_clients.find(id);
    if (found != engine::g_clients.end()) found->second->Answered(status, answer, why);
}

EMSCRIPTEN_KEEPALIVE void parcel_ga_wake(int id) {
    const auto found = engine::g_clients.find(id);
    if (found != engine::g_clients.end()) found->second->TimerFired();
}
}
