/*
 * Carries queued analytics events to the collector over HTTP from a thread of its own. Public
 * calls on the main thread put an event into events_, whose callback raises queued_ and wakes Run.
 * Run then asks sender_ for steps: a post goes through Post, which compresses, signs and transfers
 * the body, and its outcome goes back to sender_ before the next step is asked for. mutex_ guards
 * the flags, the stop deadline and the log lines waiting for Poll. Destruction ends the session
 * first, then sets the deadline, wakes the thread and joins it.
 */
#include "engine/platform/desktop/GameAnalyticsHttpClient.h"


#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include "engine/core/Application.h"
#include "engine/analytics/GameAnalyticsWire.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;
using SteadyClock = std::chrono::steady_clock;

namespace {

using namespace ga;

constexpr const char* kLogPrefix = "[GameAnalytics] ";
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

// curl's global setup has to happen once, before a second thread uses the library. Create and
// ParseCollectorUrl both come through here on their way in, so whichever runs first does it and
// the other finds it done.
void EnsureCurlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A plain integer form of a steady time, so that a deadline fits in an atomic that PerformUntil
// can read without the mutex.
std::int64_t SteadyNs(SteadyClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}


// The gzip form (RFC 1952) of text; empty when zlib fails.
std::string Gzip(const std::string& text) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Room for the worst case plus a margin lets one deflate call with Z_FINISH take the whole
    // input. Any result other than Z_STREAM_END means the stream is incomplete, and the text is
    // then given up as empty.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return rc == Z_STREAM_END ? out : std::string();
}

// base64(HMAC-SHA256(secret, body)).
std::string Sign(const std::string& secret, const std::string& body) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(body.data()), body.size(), mac, &macLength))
        return {};
    // EVP_EncodeBlock also writes a closing zero byte, hence the extra 1. A SHA-256 MAC has 32
    // bytes: 4 * (34 / 3) + 1 = 45 bytes of room, of which 44 are text and remain after the
    // resize.
    std::string encoded(4 * ((macLength + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), mac, static_cast<int>(macLength));
    encoded.resize(static_cast<std::size_t>(std::max(length, 0)));
    return encoded;
}


}  // namespace

std::optional<ga::CollectorUrlParts> ga::ParseCollectorUrl(const std::string& url) {
    EnsureCurlReady();
    CURLU* handle = curl_url();
    if (!handle) return std::nullopt;
    std::optional<CollectorUrlParts> parts;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // These start as null because curl_free accepts null: the pieces that were not fetched can
        // then be freed like the others.
        char* scheme = nullptr;
        char* host = nullptr;
        char* query = nullptr;
        char* fragment = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            parts = CollectorUrlParts{Lower(scheme), host, false};
            parts->hasQuery = curl_url_get(handle, CURLUPART_QUERY, &query, 0) == CURLUE_OK ||
                              curl_url_get(handle, CURLUPART_FRAGMENT, &fragment, 0) == CURLUE_OK;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(query);
        curl_free(fragment);
    }
    curl_url_cleanup(handle);
    return parts;
}

namespace {


// curl's write callback, run for each piece of the answer. Bytes past the limit are dropped, yet
// the full count is returned, since a smaller one would make curl fail the transfer. With 65,000
// bytes held and 1,000 arriving, 536 are appended and 1,000 reported.
size_t CollectAnswer(char* data, size_t size, size_t count, void* target) {
    auto* answer = static_cast<std::string*>(target);
    const size_t bytes = size * count;
    if (answer->size() < kMaxAnswerBytes) answer->append(data, std::min(bytes, kMaxAnswerBytes - answer->size()));
    return bytes;
}

// Runs one transfer and gives it up at the deadline. The multi interface's
// wait wakes at least every 10 ms, so the deadline holds to about that step
// whatever the collector does (the easy interface's progress callback may
// come only once a second while nothing arrives).
CURLcode PerformUntil(CURLM* multi, CURL* curl, const std::atomic<std::int64_t>& deadlineNs) {
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            // Stands if curl reports no finished message for this handle, so a transfer without a
            // result does not pass for a success.
            result = CURLE_GOT_NOTHING;
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
            break;
        }
        // Loaded anew on every round: the destructor may set the deadline while this transfer is
        // already running.
        if (SteadyNs(SteadyClock::now()) >= deadlineNs.load()) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }
    // Reached from every way out of the loop. It drops a transfer that is still under way and
    // frees the easy handle for the next request.
    curl_multi_remove_handle(multi, curl);
    return result;
}

}  // namespace

// ---- client: main thread --------------------------------------------------------

std::unique_ptr<GameAnalyticsHttpClient> GameAnalyticsHttpClient::Create(GameAnalyticsSettings settings,
                                                                         GameAnalyticsOptions options) {
    EnsureCurlReady();
    std::unique_ptr<GameAnalyticsHttpClient> client(
        new GameAnalyticsHttpClient(std::move(settings), std::move(options)));
    // A client whose queue did not open is destroyed before it has a thread, which is why the
    // destructor tests joinable(). The thread starts last, so Run finds the queue open.
    if (!client->events_.Open(client->options_.dataDir, kFallback)) return nullptr;
    client->thread_ = std::thread([raw = client.get()] { raw->Run(); });
    return client;
}

GameAnalyticsHttpClient::GameAnalyticsHttpClient(GameAnalyticsSettings settings, GameAnalyticsOptions options)
    : settings_(std::move(settings)),
      options_(std::move(options)),
      events_([this] { WakeSender(); }),
      sender_(events_.queue(), settings_.gameKey, options_,
              [this](LogType type, std::string line) { WorkerLog(type, std::move(line)); }) {
    // Decided once, here. A URL that does not parse leaves loopback_ false, which limits Post to
    // https.
    if (const auto parts = ParseCollectorUrl(settings_.url)) loopback_ = IsLoopbackHost(parts->host);
}

GameAnalyticsHttpClient::~GameAnalyticsHttpClient() {
    // The sender stops a little before the bound, so that ending its transfer
    // and joining it fit inside the bound too.
    const auto windDown = std::min<std::chrono::milliseconds>(options_.flushBound / 10, std::chrono::milliseconds(50));
    const auto deadline = SteadyClock::now() + options_.flushBound - windDown;
    Poll();
    // Comes before stopping_ is set, so that the session's last event is queued while the thread
    // still sends.
    events_.EndSession();
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            stopDeadline_ = deadline;
        }
        // Cuts a request that is already in flight; stopDeadline_ is looked at only between
        // requests and waits.
        abortAtNs_ = SteadyNs(deadline);
        wake_.notify_all();
        thread_.join();
    }
    // The thread has ended, so this writes the last lines it left behind.
    Poll();
}

void GameAnalyticsHttpClient::Poll() {
    // Keeps the common case, nothing to write, free of the lock. The acquire pairs with the
    // release in WorkerLog.
    if (!hasPendingLog_.load(std::memory_order_acquire)) return;
    std::vector<std::pair<LogType, std::string>> lines;
    {
        std::lock_guard lock(mutex_);
        // The list and its flag change under one lock, so a line added afterwards raises the flag
        // again. Writing happens outside the lock and does not hold up the sending thread.
        lines.swap(pendingLog_);
        hasPendingLog_ = false;
    }
    for (auto& [type, line] : lines) Log::Write(type, line);
}

void GameAnalyticsHttpClient::Initialize() {
    Poll();
    events_.EnsureSession();
}

void GameAnalyticsHttpClient::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                                  std::optional<int> score) {
    Poll();
    events_.AddProgressionEvent(status, progression01, score);
}

void GameAnalyticsHttpClient::AddDesignEvent(const std::string& eventName) {
    Poll();
    events_.AddDesignEvent(eventName);
}

void GameAnalyticsHttpClient::AddResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                               const std::string& itemType, const std::string& itemId) {
    Poll();
    events_.AddResourceEvent(flowType, currency, amount, itemType, itemId);
}

void GameAnalyticsHttpClient::AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                                         const std::string& adPlacement) {
    Poll();
    events_.AddAdEvent(adAction, adType, adSdkName, adPlacement);
}

void GameAnalyticsHttpClient::WakeSender() {
    {
        // Setting the flag under the lock closes the gap between Run testing its condition and
        // falling asleep. If the thread is busy sending, the flag stays up and Run makes another
        // pass.
        std::lock_guard lock(mutex_);
        queued_ = true;
    }
    wake_.notify_one();
}

// ---- client: sending thread -----------------------------------------------------

void GameAnalyticsHttpClient::WorkerLog(LogType type, std::string line) {
    std::lock_guard lock(mutex_);
    pendingLog_.emplace_back(type, kLogPrefix + std::move(line));
    hasPendingLog_.store(true, std::memory_order_release);
}

// Waits out a delay set by sender_; false means the thread should end instead. During shutdown a
// wait that would reach the stop deadline is refused at once: with 950 ms left, a 30 s delay
// returns false while a 200 ms one is still waited out. A new event wakes it early but does not
// shorten the delay.
bool GameAnalyticsHttpClient::WaitUntil(SteadyClock::time_point until) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_ && until >= stopDeadline_) return false;
        if (SteadyClock::now() >= until) return true;
        wake_.wait_until(lock, until);
        // Events queued while the collector is away still need their journal written back.
        lock.unlock();
        sender_.CheckpointIfDue();
        lock.lock();
    }
}

long GameAnalyticsHttpClient::Post(const std::string& path, const std::string& json, std::string& answer,
                                   std::string& failure) {
    CURL* curl = static_cast<CURL*>(curl_);
    const std::string body = Gzip(json);
    if (body.empty()) {
        failure = "the body could not be compressed";
        return 0;
    }
    const std::string signature = Sign(settings_.secretKey, body);
    if (signature.empty()) {
        failure = "the body could not be signed";
        return 0;
    }
    const std::string url = settings_.url + path;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Content-Encoding: gzip");
    headers = curl_slist_append(headers, ("Authorization: " + signature).c_str());

    // Clears the options of the previous request but keeps live connections for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, loopback_ ? "http,https" : "https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl does not copy these bytes, so body must outlive the transfer. The explicit size below
    // is needed because gzip data may contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.requestTimeout.count()));
    // A loopback collector is on this machine: no proxy stands between.
    if (loopback_) curl_easy_setopt(curl, CURLOPT_PROXY, "");

    answer.clear();
    const CURLcode rc = PerformUntil(static_cast<CURLM*>(multi_), curl, abortAtNs_);
    long status = 0;
    if (rc == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    } else {
        // curl's own short text: it names neither the URL's path (the game key) nor a header.
        failure = curl_easy_strerror(rc);
    }
    // The handle outlives this call, so it must let go of the list before the list is freed.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return status;
}

bool GameAnalyticsHttpClient::PastStopDeadline() {
    std::lock_guard lock(mutex_);
    return stopping_ && SteadyClock::now() >= stopDeadline_;
}

// Runs sender_ step by step. Every Post is followed by Answer, also when it failed with status 0,
// so that sender_ learns the outcome before it picks the next step. The stop deadline is tested
// before each step.
bool GameAnalyticsHttpClient::SendWhatIsQueued() {
    for (;;) {
        if (PastStopDeadline()) return false;
        sender_.CheckpointIfDue();
        const GameAnalyticsSender::Step step = sender_.Next();
        switch (step.kind) {
            case GameAnalyticsSender::Step::Kind::Post: {
                std::string answer, failure;
                const long status = Post(step.path, step.json, answer, failure);
                sender_.Answer(status, answer, failure);
                break;
            }
            case GameAnalyticsSender::Step::Kind::Wait:
                if (!WaitUntil(SteadyClock::now() + step.delay)) return false;
                break;
            case GameAnalyticsSender::Step::Kind::Idle:
            case GameAnalyticsSender::Step::Kind::Blocked:
                return true;
        }
    }
}

void GameAnalyticsHttpClient::Run() {
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
    // Without both handles the thread ends early, and the destructor can still join it. Either
    // handle may be null here, which the cleanup calls accept.
    if (!curl_ || !multi_) {
        curl_easy_cleanup(static_cast<CURL*>(curl_));
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
        curl_ = multi_ = nullptr;
        WorkerLog(LogType::Error, "Cannot start an HTTP transfer; events stay queued for a later launch.");
        return;
    }
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return queued_ || stopping_; });
            // Lowered before sending, not after: an event queued during the pass raises it again
            // and causes another one.
            queued_ = false;
            if (stopping_ && (sender_.blocked() || SteadyClock::now() >= stopDeadline_)) break;
        }
        // A blocked sender sends nothing, but the queue's journal is still written back.
        if (sender_.blocked()) {
            sender_.CheckpointIfDue();
            continue;
        }
        if (!SendWhatIsQueued()) break;
        std::lock_guard lock(mutex_);
        if (stopping_) break;  // everything that could be sent is sent
    }
    // PerformUntil has already detached the easy handle from the multi handle, so both can be
    // freed in this order.
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_ = multi_ = nullptr;
}

// ---- choice of client -----------------------------------------------------------

std::unique_ptr<IGameAnalyticsClient> CreateGameAnalyticsClient() {
    const std::string dataDir = Application::persistentDataPath();
    if (auto settings = LoadGameAnalyticsSettings(dataDir)) {
        GameAnalyticsOptions options;
        options.dataDir = dataDir;
        if (auto client = GameAnalyticsHttpClient::Create(std::move(*settings), options)) return client;
    }
    return std::make_unique<FileGameAnalyticsClient>();
}

}  // namespace engine
