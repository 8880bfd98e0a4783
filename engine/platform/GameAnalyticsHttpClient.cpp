/*
 * Turns the game's analytics calls into JSON events, keeps them in a queue file, and sends them in
 * batches to a collector over HTTP. On the main thread each call starts the session if needed,
 * builds a body and puts it in the queue. A sending thread reads batches, adds the corrected time,
 * compresses, signs and posts them, and removes rows once the collector has taken or refused them.
 * The mutex guards the wake and stop flags and the sending thread's log lines, which the main
 * thread writes out in Poll. With no usable settings or queue, the factory at the end gives the
 * file-writing client.
 */
#include "engine/platform/GameAnalyticsHttpClient.h"

#include <arpa/inet.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zlib.h>

#include "engine/core/Application.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr const char* kLogPrefix = "[GameAnalytics] ";
constexpr const char* kSdkVersion = "rest api v2";
// Ends the messages logged on the paths that make CreateGameAnalyticsClient fall back to the file
// client.
constexpr const char* kFallback = "; analytics are written to the local file instead.";
// Bound on how much of an answer CollectAnswer keeps in memory; bytes past it are read and thrown
// away.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
// About a megabyte of journal between write-backs.
constexpr int kCommitsPerCheckpoint = 256;

// curl's global setup is for the whole process and must come before other curl use. Create and
// ParseUrl both call this, so it has run before the sending thread exists, and call_once makes the
// repeats harmless.
void EnsureCurlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Wall-clock seconds, stored with each event and compared with the server's time in SendInit. The
// wall clock may jump, so deadlines and the session length use the steady clock instead.
std::int64_t NowUnix() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A steady time as a plain integer, so that the abort deadline fits in an atomic that one thread
// sets while the other polls it.
std::int64_t SteadyNs(SteadyClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A random (version 4) UUID in lowercase.
std::string NewUuidV4() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // The system's generator is the only acceptable source; without it a
        // clash between installs is as good as impossible anyway from this one.
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    // The version and variant bits are forced after the random fill: the high half of byte 6
    // becomes 4 (0xAB turns into 0x4B) and the top two bits of byte 8 become 10 (0xFF turns into
    // 0xBF).
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 hex
        // digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xf];
    }
    return text;
}

std::string PlatformName() {
    switch (Application::platform()) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
        case RuntimePlatform::OSXPlayer: return "mac_osx";
        case RuntimePlatform::WindowsPlayer: return "windows";
        case RuntimePlatform::LinuxPlayer: break;
    }
    return "linux";
}

// "linux 6.1.0": the platform and up to three numeric parts of the kernel release.
std::string OsVersion() {
    std::string version;
    utsname name{};
    if (uname(&name) == 0) {
        int parts = 0;
        for (const char* c = name.release; *c && parts < 3; ++c) {
            if (std::isdigit(static_cast<unsigned char>(*c))) {
                version += *c;
            } else if (*c == '.' && !version.empty() && version.back() != '.' && parts < 2) {
                version += '.';
                ++parts;
            } else {
                break;
            }
        }
        // A release such as "6.-rc" stops just after a dot, which must not stay at the end of the
        // version.
        if (!version.empty() && version.back() == '.') version.pop_back();
    }
    return PlatformName() + " " + (version.empty() ? "0" : version);
}

// The gzip form (RFC 1952) of text; empty when zlib fails.
std::string Gzip(const std::string& text) {
    z_stream stream{};
    // Window bits of 15 plus 16 ask zlib for a gzip header and trailer instead of its own format,
    // to match the Content-Encoding header set in Post.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // The buffer has room for the worst case, so a single deflate call with Z_FINISH can complete
    // the stream and no output loop is needed.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Anything but a finished stream is returned as empty text, which Post reports as a failure
    // instead of sending a cut-off body.
    return rc == Z_STREAM_END ? out : std::string();
}

// base64(HMAC-SHA256(secret, body)).
std::string Sign(const std::string& secret, const std::string& body) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(body.data()), body.size(), mac, &macLength))
        return {};
    // Base64 makes 4 characters of each 3 bytes begun: the 32-byte MAC needs 4 * ((32 + 2) / 3) =
    // 44. The extra byte is for the terminating zero that EVP_EncodeBlock writes; the resize below
    // cuts it off again.
    std::string encoded(4 * ((macLength + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), mac, static_cast<int>(macLength));
    encoded.resize(static_cast<std::size_t>(std::max(length, 0)));
    return encoded;
}

// Counts kept in the queue file (the session number, a progression's
// attempts) are whole numbers from 0 to this. A damaged or edited file may
// hold anything there; counting on from such a value must never overflow.
constexpr std::int64_t kMaxStoredCount = 1'000'000'000;

// The stored count under key: a text that is not a count counts as 0, one
// above the bound as the bound, each with one warning line.
std::int64_t ReadStoredCount(const std::optional<std::string>& stored, const std::string& key) {
    // A key never stored is the normal first-launch case and counts as 0 without a warning.
    if (!stored) return 0;
    const char* begin = stored->data();
    const char* end = begin + stored->size();
    std::int64_t value = 0;
    const auto [stop, problem] = std::from_chars(begin, end, value);
    // from_chars stops at the first character that is not part of the number, so only a stop at
    // the very end means the whole text was one. "12x" therefore counts as 0, not 12.
    const bool whole = stop == end && !stored->empty();
    if (whole && problem == std::errc() && value >= 0 && value <= kMaxStoredCount) return value;
    // Tells too large from plainly wrong. "5000000000" parses but is above the bound, and a number
    // of thirty digits overflows; both become the bound. "-5" and an overflowing negative number
    // become 0.
    const bool tooLarge = whole && stored->front() != '-' &&
                          (problem == std::errc::result_out_of_range || (problem == std::errc() && value > 0));
    const std::int64_t used = tooLarge ? kMaxStoredCount : 0;
    Log::Warning(std::string(kLogPrefix) + "The stored " + key + " is not a count from 0 to " +
                 std::to_string(kMaxStoredCount) + "; it counts as " + std::to_string(used) + ".");
    return used;
}

// The service takes texts of at most 64 characters in an event's id parts
// and ad fields. Cut at 64 bytes, never inside a UTF-8 sequence.
constexpr std::size_t kMaxTextBytes = 64;
constexpr std::size_t kMaxDesignParts = 5;

std::string CutText(std::string text) {
    if (text.size() <= kMaxTextBytes) return text;
    // text[size] is the first byte that would be dropped. While it is a UTF-8 continuation byte
    // the cut would split a character, so it moves back: 63 ASCII letters followed by a two-byte
    // character are cut to 63 bytes, not 64.
    std::size_t size = kMaxTextBytes;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    text.resize(size);
    return text;
}

// A design event's id as the service takes it: one to five ":"-separated
// parts of 1 to 64 characters. Empty parts are left out, the parts beyond the
// fifth are joined into it with "_", long parts are cut. Empty when no part
// is left.
std::string NormalisedDesignId(const std::string& id) {
    std::vector<std::string> parts;
    // The loop has no condition because the last part has no colon after it: that part must still
    // be stored before the break. An empty id passes through once and leaves no parts.
    for (std::size_t start = 0;;) {
        const std::size_t colon = id.find(':', start);
        std::string part = id.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!part.empty()) parts.push_back(std::move(part));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // The surplus is joined into the fifth part before the resize drops it: "a::b:c:d:e:f" becomes
    // "a:b:c:d:e_f". The cut to 64 bytes comes after this, so it also bounds the joined part.
    for (std::size_t i = kMaxDesignParts; i < parts.size(); ++i) parts[kMaxDesignParts - 1] += "_" + parts[i];
    if (parts.size() > kMaxDesignParts) parts.resize(kMaxDesignParts);
    std::string normalised;
    for (std::string& part : parts) {
        if (!normalised.empty()) normalised += ':';
        normalised += CutText(std::move(part));
    }
    return normalised;
}

// An ad event's text field as the service takes it: 1 to 64 characters,
// "unknown" when the game gave none. Warns once when it had to change it.
std::string NormalisedAdField(const std::string& text, const char* field) {
    std::string normalised = text.empty() ? std::string("unknown") : CutText(text);
    if (normalised != text)
        Log::Warning(std::string(kLogPrefix) + "An ad event's " + field + " \"" + text + "\" is sent as \"" +
                     normalised + "\" (1 to 64 characters).");
    return normalised;
}

// Whether a stored row holds an event body this client wrote: a JSON object.
// A damaged row never reaches the collector, where it would spoil the whole batch.
bool IsReadableBody(const std::string& body) {
    // The brace checks are cheap and reject most damage before the full parse. They also ensure
    // that the last byte is the closing brace, with no space after it, which SendBatch relies on
    // when it takes that byte off to add client_ts.
    return body.size() >= 2 && body.front() == '{' && body.back() == '}' && OrderedJson::accept(body);
}

// The service checks the SDK name's spelling: lowercase.
std::string WireAdSdkName(const std::string& name) { return Lower(name); }

// Sinks travel as negative amounts.
double WireResourceAmount(GAResourceFlowType flowType, float amount) {
    // The absolute value makes the sign independent of how the game passes a sink: 5 and -5 both
    // go out as -5. Other flow types keep the sign they came with.
    const double value = static_cast<double>(amount);
    return flowType == GAResourceFlowType::Sink ? -std::fabs(value) : value;
}

// Judges the host by its text alone, with no name lookup: a name that merely resolves to this
// machine does not count.
bool IsLoopbackHost(const std::string& host) {
    const std::string lower = Lower(host);
    if (lower == "localhost" || lower == "[::1]" || lower == "::1") return true;
    in_addr address{};
    if (inet_pton(AF_INET, lower.c_str(), &address) == 1) return (ntohl(address.s_addr) >> 24) == 127;
    return false;
}

// The pieces of a URL that the acceptance check needs. The scheme is in lowercase so it can be
// compared directly, and hasQuery is also set by a fragment.
struct UrlParts {
    std::string scheme, host;
    bool hasQuery = false;
};

std::optional<UrlParts> ParseUrl(const std::string& url) {
    EnsureCurlReady();
    CURLU* handle = curl_url();
    if (!handle) return std::nullopt;
    std::optional<UrlParts> parts;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // All four start as null because a failed or short-circuited call below leaves some of
        // them unset, and curl_free accepts null.
        char* scheme = nullptr;
        char* host = nullptr;
        char* query = nullptr;
        char* fragment = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            parts = UrlParts{Lower(scheme), host, false};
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

// The key becomes part of the request path in SendInit and SendBatch without escaping, so a slash,
// a space or a question mark in it would change the URL.
bool IsValidGameKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

size_t CollectAnswer(char* data, size_t size, size_t count, void* target) {
    auto* answer = static_cast<std::string*>(target);
    // curl treats a return value other than the number of bytes offered as a write error and ends
    // the transfer, so the full count is reported even when part of the data is dropped.
    const size_t bytes = size * count;
    if (answer->size() < kMaxAnswerBytes) answer->append(data, std::min(bytes, kMaxAnswerBytes - answer->size()));
    return bytes;
}

// Runs one transfer and gives it up at the deadline. The multi interface's
// wait wakes at least every 10 ms, so the deadline holds to about that step
// whatever the collector does (the easy interface's progress callback may
// come only once a second while nothing arrives).
CURLcode PerformUntil(CURLM* multi, CURL* curl, const std::atomic<std::int64_t>& deadlineNs) {
    // The easy handle joins the multi handle for this one transfer only and is removed at the end,
    // whatever the result, so that the next call can reset and add it again.
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            // Stands only if no finished message for this handle turns up; otherwise the
            // transfer's own result replaces it.
            result = CURLE_GOT_NOTHING;
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
            break;
        }
        // The deadline is read anew on each round because the destructor sets it while a transfer
        // may be running. A value read once at the start would let a silent collector hold up the
        // shutdown.
        if (SteadyNs(SteadyClock::now()) >= deadlineNs.load()) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }
    curl_multi_remove_handle(multi, curl);
    return result;
}

// Makes the short name used when dropped events are logged. Bad JSON or a category that is not
// text throws, and the catch keeps that from ending the sending thread over a log line.
std::string Describe(const GameAnalyticsQueue::Event& event) {
    try {
        const OrderedJson json = OrderedJson::parse(event.body);
        std::string text = json.value("category", std::string("?"));
        if (json.contains("event_id") && json["event_id"].is_string()) text += " " + json["event_id"].get<std::string>();
        return text;
    } catch (...) {
        return "unreadable event";
    }
}

std::string DescribeAll(const std::vector<GameAnalyticsQueue::Event>& events) {
    std::string text;
    const std::size_t shown = std::min<std::size_t>(events.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + Describe(events[i]);
    if (events.size() > shown) text += ", ...";
    return text;
}

}  // namespace

// ---- settings -----------------------------------------------------------------

bool IsAcceptedCollectorUrl(const std::string& url, std::string& reason) {
    const std::optional<UrlParts> parts = ParseUrl(url);
    if (!parts || parts->host.empty()) {
        reason = "the collector URL cannot be read as an absolute URL";
        return false;
    }
    if (parts->hasQuery) {
        reason = "the collector URL must be a base URL without query or fragment";
        return false;
    }
    if (parts->scheme == "https") return true;
    if (parts->scheme == "http") {
        if (IsLoopbackHost(parts->host)) return true;
        reason = "plain http is accepted only for a loopback address, not for host " + parts->host +
                 "; use https";
        return false;
    }
    reason = "the collector URL's scheme " + parts->scheme + " is not https";
    return false;
}

// Reads the file first and then the environment, which overrides value by value. Returns nothing
// both when analytics are not set up, which is silent, and when the setup is wrong, which logs one
// error.
std::optional<GameAnalyticsSettings> LoadGameAnalyticsSettings(const std::string& dataDir) {
    GameAnalyticsSettings settings;
    const std::filesystem::path file = std::filesystem::path(dataDir) / "analytics.json";
    std::error_code exists;
    if (std::filesystem::exists(file, exists)) {
        // The parser's messages quote the text they stopped at, which may be
        // part of a key: they are never logged.
        bool readable = false;
        try {
            std::ifstream in(file);
            const OrderedJson json = OrderedJson::parse(in);
            if (json.is_object()) {
                readable = true;
                for (const auto& [name, target] : {std::pair{"game_key", &settings.gameKey},
                                                   std::pair{"secret_key", &settings.secretKey},
                                                   std::pair{"url", &settings.url}}) {
                    // A missing name is allowed, since the environment may supply it. A name with
                    // a value that is not text makes the whole file unreadable, and the
                    // environment is then not consulted.
                    if (!json.contains(name)) continue;
                    if (!json[name].is_string()) readable = false;
                    else *target = json[name].get<std::string>();
                }
            }
        } catch (...) {
            readable = false;
        }
        if (!readable) {
            Log::Error(std::string(kLogPrefix) + file.string() +
                       " is not a JSON object of texts game_key, secret_key and url" + kFallback);
            return std::nullopt;
        }
    }
    for (const auto& [name, target] : {std::pair{"PARCEL_GA_GAME_KEY", &settings.gameKey},
                                       std::pair{"PARCEL_GA_SECRET_KEY", &settings.secretKey},
                                       std::pair{"PARCEL_GA_URL", &settings.url}}) {
        const char* value = std::getenv(name);
        // A variable set to empty text counts as not set, so it cannot blank out a value from the
        // file.
        if (value && *value) *target = value;
    }
    // Without either key analytics are simply not configured, so no error is logged, even if a URL
    // is set. One key without the other is reported below.
    if (settings.gameKey.empty() && settings.secretKey.empty()) return std::nullopt;

    std::string problem;
    // The first problem found is the one reported. The last test has an empty branch because
    // IsAcceptedCollectorUrl writes its reason straight into problem.
    if (settings.gameKey.empty()) problem = "a secret key is set but no game key";
    else if (settings.secretKey.empty()) problem = "a game key is set but no secret key";
    else if (!IsValidGameKey(settings.gameKey)) problem = "the game key holds characters other than letters, digits, - and _";
    else if (settings.url.empty()) problem = "the keys are set but no collector URL (PARCEL_GA_URL or url)";
    else if (!IsAcceptedCollectorUrl(settings.url, problem)) {
    }
    if (!problem.empty()) {
        Log::Error(std::string(kLogPrefix) + "Not sending: " + problem + kFallback);
        return std::nullopt;
    }
    while (!settings.url.empty() && settings.url.back() == '/') settings.url.pop_back();
    return settings;
}

// ---- client: main thread --------------------------------------------------------

std::unique_ptr<GameAnalyticsHttpClient> GameAnalyticsHttpClient::Create(GameAnalyticsSettings settings,
                                                                         GameAnalyticsOptions options) {
    // The steps run in a fixed order: directory, queue, user id, and the thread last, so the
    // thread never sees a client that is half set up. On an early return no thread exists yet and
    // the destructor has nothing to join.
    EnsureCurlReady();
    std::unique_ptr<GameAnalyticsHttpClient> client(
        new GameAnalyticsHttpClient(std::move(settings), std::move(options)));
    std::string error;
    std::error_code ignored;
    // The error is ignored because a directory that could not be made shows up at once as a
    // failure to open the queue, which is reported.
    std::filesystem::create_directories(client->options_.dataDir, ignored);
    const std::string path = (std::filesystem::path(client->options_.dataDir) / kQueueFile).string();
    if (!client->queue_.Open(path, error)) {
        Log::Error(std::string(kLogPrefix) + "Cannot open the event queue " + path + " (" + error + ")" + kFallback);
        return nullptr;
    }
    if (auto stored = client->queue_.GetMeta("user_id"); stored && !stored->empty()) {
        client->userId_ = *stored;
    } else {
        client->userId_ = NewUuidV4();
        // An id that cannot be stored is a failure of the whole client: the next launch would make
        // another one, and the same player would count as a new user each time.
        if (!client->queue_.SetMeta({{"user_id", client->userId_}}, error)) {
            Log::Error(std::string(kLogPrefix) + "Cannot store the user id in " + path + " (" + error + ")" + kFallback);
            return nullptr;
        }
    }
    // The raw pointer stays valid because the destructor joins the thread before the members go,
    // and moving the unique_ptr does not move the client itself.
    client->thread_ = std::thread([raw = client.get()] { raw->Run(); });
    return client;
}

GameAnalyticsHttpClient::GameAnalyticsHttpClient(GameAnalyticsSettings settings, GameAnalyticsOptions options)
    : settings_(std::move(settings)), options_(std::move(options)) {
    // Post uses this to decide whether plain http is allowed and whether to bypass a proxy.
    if (const auto parts = ParseUrl(settings_.url)) loopback_ = IsLoopbackHost(parts->host);
}

GameAnalyticsHttpClient::~GameAnalyticsHttpClient() {
    // The sender stops a little before the bound, so that ending its transfer
    // and joining it fit inside the bound too.
    const auto windDown = std::min<std::chrono::milliseconds>(options_.flushBound / 10, std::chrono::milliseconds(50));
    // With a flush bound of 1000 ms the wind-down is 50 ms and the sender stops at 950 ms; with
    // 200 ms it is a tenth, 20 ms, and the sender stops at 180 ms.
    const auto deadline = SteadyClock::now() + options_.flushBound - windDown;
    // The closing event must be queued before the stop flag is set, so that the sending thread's
    // last round can still pick it up.
    if (sessionStarted_) {
        OrderedJson event = NewEvent("session_end");
        event["length"] = std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - sessionStart_).count();
        Enqueue(std::move(event));
    }
    if (thread_.joinable()) {
        {
            // Flag and deadline change under one lock, since the sending thread reads them
            // together and must not pair the flag with an old deadline.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            stopDeadline_ = deadline;
        }
        // Ends a transfer that is already running, which does not look at the stop flag:
        // PerformUntil watches only this value.
        abortAtNs_ = SteadyNs(deadline);
        wake_.notify_all();
        thread_.join();
    }
    // The thread has ended, so this writes the last lines it left, which no later call would.
    Poll();
}

void GameAnalyticsHttpClient::Poll() {
    // Poll runs on each queued event, so the common case of no lines costs one atomic read and no
    // lock.
    if (!hasPendingLog_.load(std::memory_order_acquire)) return;
    std::vector<std::pair<LogType, std::string>> lines;
    {
        std::lock_guard lock(mutex_);
        // The lines are taken out under the lock but written after it is released, so that slow
        // log output does not hold up the sending thread.
        lines.swap(pendingLog_);
        hasPendingLog_ = false;
    }
    for (auto& [type, line] : lines) Log::Write(type, line);
}

OrderedJson GameAnalyticsHttpClient::NewEvent(const char* category) const {
    OrderedJson event = OrderedJson::object();
    // With the category always present a body is never "{}", so Enqueue can put a comma after its
    // last field without checking.
    event["category"] = category;
    return event;
}

// Needs annotations_ to be filled, so EnsureSession must have run. The meta values go to the queue
// in the same call as the event whose counts they record.
void GameAnalyticsHttpClient::Enqueue(OrderedJson event, const GameAnalyticsQueue::MetaValues& meta) {
    Poll();
    std::string error;
    // Texts from the game may hold invalid UTF-8; the event still goes, with replacements.
    std::string body = event.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    // The session's default annotations, serialised once, follow the event's own fields.
    body.pop_back();
    body += ',';
    body += annotations_;
    body += '}';
    if (!queue_.Enqueue(body, NowUnix(), meta, error)) {
        Log::Error(std::string(kLogPrefix) + "An event could not be queued and is lost: " + error);
        return;
    }
    {
        // The flag is set under the lock that the sending thread holds when it tests it; otherwise
        // the wake could fall between its test and its wait and be missed.
        std::lock_guard lock(mutex_);
        queued_ = true;
    }
    wake_.notify_one();
}

// The calls that add events come through here first, so an event sent before Initialize still
// belongs to a session. Later calls return at once.
void GameAnalyticsHttpClient::EnsureSession() {
    if (sessionStarted_) return;
    sessionStarted_ = true;
    sessionStart_ = SteadyClock::now();
    const std::int64_t previous = ReadStoredCount(queue_.GetMeta("session_num"), "session_num");
    // Stops at the bound instead of passing it, so the number written back is one that
    // ReadStoredCount accepts next time.
    sessionNum_ = std::min(previous + 1, kMaxStoredCount);
    sessionId_ = NewUuidV4();
    const OrderedJson annotations = {{"v", 2},
                                     {"user_id", userId_},
                                     {"sdk_version", kSdkVersion},
                                     {"os_version", OsVersion()},
                                     {"manufacturer", "unknown"},
                                     {"device", "unknown"},
                                     {"platform", PlatformName()},
                                     {"session_id", sessionId_},
                                     {"session_num", sessionNum_},
                                     {"build", Application::version()}};
    annotations_ = annotations.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    // Enqueue splices this into a body in place of its closing brace: {"category":"user"} becomes
    // {"category":"user","v":2, and so on. Serialising it once per session spares each event the
    // work.
    annotations_ = annotations_.substr(1, annotations_.size() - 2);  // without the braces
    Enqueue(NewEvent("user"), {{"session_num", std::to_string(sessionNum_)}});
}

void GameAnalyticsHttpClient::Initialize() {
    Poll();
    EnsureSession();
}

void GameAnalyticsHttpClient::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                                  std::optional<int> score) {
    EnsureSession();
    // Attempts count the starts of a progression until it is completed; they
    // are kept in the queue file, so they count across launches too.
    const std::string key = "attempts:" + progression01;
    // The queue file is read only the first time a progression is seen in this run; after that the
    // map holds the current count, and changes go to both.
    auto found = attempts_.find(progression01);
    if (found == attempts_.end()) {
        found = attempts_.emplace(progression01, ReadStoredCount(queue_.GetMeta(key), key)).first;
    }
    std::int64_t& attempts = found->second;

    OrderedJson event = NewEvent("progression");
    event["event_id"] = ToString(status) + ":" + progression01;
    GameAnalyticsQueue::MetaValues meta;
    // Only a start counts up. For Start, Fail, Start, Complete the count goes 1, 1, 2, 0, while
    // Fail carries attempt_num 1 and Complete carries 2.
    if (status == GAProgressionStatus::Start) {
        attempts = std::min(attempts + 1, kMaxStoredCount);
        meta.emplace_back(key, std::to_string(attempts));
    } else {
        // An end without a recorded start, for example after the queue file was lost, still
        // reports attempt 1 instead of 0.
        event["attempt_num"] = std::max<std::int64_t>(attempts, 1);
        if (status == GAProgressionStatus::Complete) {
            attempts = 0;
            meta.emplace_back(key, "0");
        }
    }
    if (score) event["score"] = *score;
    Enqueue(std::move(event), meta);
}

void GameAnalyticsHttpClient::AddDesignEvent(const std::string& eventName) {
    EnsureSession();
    const std::string id = NormalisedDesignId(eventName);
    if (id.empty()) {
        Log::Warning(std::string(kLogPrefix) + "The design event \"" + eventName +
                     "\" has no part to send (one to five parts of 1 to 64 characters); it is not sent.");
        return;
    }
    if (id != eventName)
        Log::Warning(std::string(kLogPrefix) + "The design event \"" + eventName + "\" is sent as \"" + id +
                     "\" (one to five parts of 1 to 64 characters).");
    OrderedJson event = NewEvent("design");
    event["event_id"] = id;
    Enqueue(std::move(event));
}

void GameAnalyticsHttpClient::AddResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                               const std::string& itemType, const std::string& itemId) {
    EnsureSession();
    OrderedJson event = NewEvent("resource");
    event["event_id"] = ToString(flowType) + ":" + currency + ":" + itemType + ":" + itemId;
    event["amount"] = WireResourceAmount(flowType, amount);
    Enqueue(std::move(event));
}

void GameAnalyticsHttpClient::AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                                         const std::string& adPlacement) {
    EnsureSession();
    OrderedJson event = NewEvent("ads");
    event["ad_action"] = ToString(adAction);
    event["ad_type"] = ToString(adType);
    // Lowercasing comes after the normalising step, so a name that differs only in case is changed
    // without a warning.
    event["ad_sdk_name"] = WireAdSdkName(NormalisedAdField(adSdkName, "SDK name"));
    event["ad_placement"] = NormalisedAdField(adPlacement, "placement");
    Enqueue(std::move(event));
}

// ---- client: sending thread -----------------------------------------------------

void GameAnalyticsHttpClient::WorkerLog(LogType type, std::string line) {
    // The sending thread does not write to the log itself. It leaves its lines here, and the main
    // thread writes them in Poll.
    std::lock_guard lock(mutex_);
    pendingLog_.emplace_back(type, kLogPrefix + std::move(line));
    hasPendingLog_.store(true, std::memory_order_release);
}

void GameAnalyticsHttpClient::NoteFailure(const std::string& what) {
    // The wait doubles with each failure in a row up to the maximum: with a minimum of 1 s and a
    // maximum of 5 s the waits are 1, 2, 4, 5 and 5 s.
    retryDelay_ = retryDelay_.count() == 0 ? options_.retryMin : std::min(retryDelay_ * 2, options_.retryMax);
    // Only the first failure of an outage is logged; NoteSuccess clears the flag, so the next
    // outage is reported again.
    if (failureLogged_) return;
    failureLogged_ = true;
    WorkerLog(LogType::Warning, "The collector did not take the events (" + what +
                                    "); they stay queued and are sent again later.");
}

void GameAnalyticsHttpClient::NoteSuccess() {
    retryDelay_ = std::chrono::milliseconds(0);
    if (failureLogged_) WorkerLog(LogType::Log, "The collector takes events again.");
    failureLogged_ = false;
}

void GameAnalyticsHttpClient::CheckpointIfDue() {
    std::string error;
    if (!queue_.CheckpointIfDue(kCommitsPerCheckpoint, error)) WorkerLog(LogType::Error, error);
}

// Waits out a retry delay. Returns false when the client is stopping and the wait would last to
// the stop deadline or past it, so there is no point in trying again; returns true once the time
// has come.
bool GameAnalyticsHttpClient::WaitUntil(SteadyClock::time_point until) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Tested again after each wake, so a stop during a long wait ends it early, while a delay
        // that ends before the stop deadline is still waited out and followed by another try.
        if (stopping_ && until >= stopDeadline_) return false;
        if (SteadyClock::now() >= until) return true;
        wake_.wait_until(lock, until);
        // Events queued while the collector is away still need their journal written back.
        lock.unlock();
        // Runs with the lock released, because a failed checkpoint calls WorkerLog, which takes
        // the same mutex and would deadlock.
        CheckpointIfDue();
        lock.lock();
    }
}

// Sends one signed request and returns the HTTP status. A result of 0 means no answer came, and
// failure then says why; on any answered request, even a refused one, failure is left alone.
long GameAnalyticsHttpClient::Post(const std::string& path, const std::string& json, std::string& answer,
                                   std::string& failure) {
    CURL* curl = static_cast<CURL*>(curl_);
    const std::string body = Gzip(json);
    if (body.empty()) {
        failure = "the body could not be compressed";
        return 0;
    }
    // The signature covers the compressed bytes, exactly what goes over the wire, so compression
    // must come first.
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

    // Clears the options of the previous request but keeps open connections, so later batches can
    // reuse them.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, loopback_ ? "http,https" : "https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps only a pointer to this data, so body must live until the transfer ends. The size
    // is given on the next line because compressed data may contain zero bytes.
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
    // The reused handle still points to the header list, so it is detached before the list is
    // freed.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return status;
}

// Must succeed once before events are sent; Run repeats it until initDone_ is set. On a false
// result the caller waits before the next try, unless the keys were refused.
bool GameAnalyticsHttpClient::SendInit() {
    const OrderedJson init = {{"platform", PlatformName()}, {"os_version", OsVersion()}, {"sdk_version", kSdkVersion}};
    std::string answer, failure;
    const long status = Post("/v2/" + settings_.gameKey + "/init", init.dump(), answer, failure);
    if (status == 401) {
        // Nothing sets this back, so the client sends no more for the rest of its life. Events are
        // still queued and can go out in a later launch.
        blocked_ = true;
        WorkerLog(LogType::Error,
                  "The collector refused the keys (HTTP 401); nothing is sent until the settings change. "
                  "Events stay queued.");
        return false;
    }
    if (status < 200 || status >= 300) {
        NoteFailure(status ? "init answered HTTP " + std::to_string(status) : "init: " + failure);
        return false;
    }
    OrderedJson reply;
    try {
        reply = OrderedJson::parse(answer);
    } catch (...) {
    }
    // A parse error leaves reply as JSON null, so an unreadable answer and a wrong type of answer
    // both end here and are retried.
    if (!reply.is_object()) {
        NoteFailure("init answered something other than a JSON object");
        return false;
    }
    NoteSuccess();
    initDone_ = true;
    if (reply.contains("server_ts") && reply["server_ts"].is_number()) {
        const auto serverTs = static_cast<std::int64_t>(reply["server_ts"].get<double>());
        // Added to event times when they are sent. A server time of 1700000100 against a local
        // 1700000000 gives +100 s; the clamp keeps an absurd server time from shifting events
        // without limit.
        clockOffset_ = std::clamp(serverTs - NowUnix(), -kMaxClockCorrectionSeconds, kMaxClockCorrectionSeconds);
    }
    // A missing or mistyped field counts as enabled. When it is false the function still returns
    // true, because init itself worked and no retry is wanted; blocked_ then stops the sending.
    if (reply.contains("enabled") && reply["enabled"].is_boolean() && !reply["enabled"].get<bool>()) {
        blocked_ = true;
        WorkerLog(LogType::Log, "The collector turned sending off for this session; events stay queued.");
    }
    return true;
}

// Sends one batch and settles what happens to its rows. It calls itself with smaller batches,
// either without the damaged rows or in halves, so one call may make several requests.
GameAnalyticsHttpClient::Sent GameAnalyticsHttpClient::SendBatch(const std::vector<GameAnalyticsQueue::Event>& events) {
    std::string error;
    // A damaged row goes alone: the events batched with it are still sent.
    if (!std::all_of(events.begin(), events.end(), [](const auto& e) { return IsReadableBody(e.body); })) {
        std::vector<GameAnalyticsQueue::Event> readable;
        for (const auto& event : events) {
            if (IsReadableBody(event.body)) {
                readable.push_back(event);
                continue;
            }
            WorkerLog(LogType::Error, "Queued event " + std::to_string(event.id) + " (" +
                                          std::to_string(event.body.size()) + " bytes) is unreadable and is dropped.");
            if (!queue_.Remove({event.id}, error)) WorkerLog(LogType::Error, "Cannot remove it: " + error);
        }
        // The second call gets readable rows only, so it does not come back here. With none left
        // nothing is posted.
        return readable.empty() ? Sent::Dropped : SendBatch(readable);
    }
    std::string json = "[";
    for (const auto& event : events) {
        if (json.size() > 1) json += ',';
        // Stored bodies are JSON objects without client_ts: it is added here,
        // corrected by the server's clock.
        json.append(event.body, 0, event.body.size() - 1);
        // Replaces the closing brace that the line above left out. With a stored time of
        // 1700000000 and an offset of 100, the event ends in ,"client_ts":1700000100}.
        json += ",\"client_ts\":" + std::to_string(event.clientTs + clockOffset_) + "}";
    }
    json += ']';

    std::vector<std::int64_t> ids;
    for (const auto& event : events) ids.push_back(event.id);
    // Gives up on the batch for good. The rows have to leave the queue, or they would be read
    // again and block the events behind them.
    const auto drop = [&](const std::string& why) {
        WorkerLog(LogType::Error, why + "; dropped: " + DescribeAll(events));
        if (!queue_.Remove(ids, error)) WorkerLog(LogType::Error, "Cannot remove dropped events: " + error);
        return Sent::Dropped;
    };
    const auto split = [&]() {
        // Five events become two and three. Since split is used only for batches of two or more,
        // neither half is empty, and the halving ends at single events.
        const auto middle = events.begin() + static_cast<std::ptrdiff_t>(events.size() / 2);
        for (const auto& half : {std::vector<GameAnalyticsQueue::Event>(events.begin(), middle),
                                 std::vector<GameAnalyticsQueue::Event>(middle, events.end())}) {
            const Sent sent = SendBatch(half);
            // If the collector fails or refuses the keys, the second half is not tried and stays
            // queued. A first half that was accepted has already removed its own rows.
            if (sent == Sent::Retry || sent == Sent::Unauthorized) return sent;
        }
        return Sent::Split;
    };

    // The size compared is that of the finished JSON before compression, including the added times
    // and separators.
    if (json.size() > options_.maxBodyBytes) {
        if (events.size() > 1) return split();
        return drop("An event is larger than a request may be (" + std::to_string(json.size()) + " bytes)");
    }
    std::string answer, failure;
    const long status = Post("/v2/" + settings_.gameKey + "/events", json, answer, failure);
    if (status >= 200 && status < 300) {
        NoteSuccess();
        // Rows go only after the collector has accepted them, so a crash before this point sends
        // them again instead of losing them.
        if (!queue_.Remove(ids, error))
            WorkerLog(LogType::Error, "Sent events could not be removed from the queue and may be sent again: " + error);
        return Sent::Accepted;
    }
    if (status == 401) {
        blocked_ = true;
        WorkerLog(LogType::Error,
                  "The collector refused the keys (HTTP 401); nothing is sent until the settings change. "
                  "Events stay queued.");
        return Sent::Unauthorized;
    }
    // Must come before the general 4xx case below, which would drop the whole batch where a
    // smaller one may still pass.
    if (status == 413) {
        if (events.size() > 1) return split();
        return drop("The collector refused an event as too large (HTTP 413)");
    }
    if (status >= 400 && status < 500) {
        // The collector is reachable and answered, so the retry delay is reset although the batch
        // itself was refused.
        NoteSuccess();
        return drop("The collector refused events of a batch of " + std::to_string(events.size()) + " (HTTP " +
                    std::to_string(status) + "); the batch is not sent again");
    }
    // What is left is no answer at all or a status such as 503. The rows stay in the queue and Run
    // tries them again after the delay.
    NoteFailure(status ? "HTTP " + std::to_string(status) : failure);
    return Sent::Retry;
}

// Body of the sending thread. The curl handles are made, used and freed here, so they never cross
// threads. The outer loop sleeps until there is work; the inner loop sends until the queue is
// empty.
void GameAnalyticsHttpClient::Run() {
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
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
            // Cleared before the queue is read: an event added while a batch is being sent sets it
            // again, and the next wait returns at once.
            queued_ = false;
            // A stop with sending blocked, or past its deadline, leaves at once. Otherwise the
            // loop goes on for a last round, which sends what is still queued.
            if (stopping_ && (blocked_ || SteadyClock::now() >= stopDeadline_)) break;
        }
        // Even when nothing may be sent, new events keep growing the journal, so each wake still
        // gives the checkpoint its turn.
        if (blocked_) {
            CheckpointIfDue();
            continue;
        }
        // Send until the queue is empty, the collector fails, or time is up.
        bool exit = false;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_ && SteadyClock::now() >= stopDeadline_) exit = true;
            }
            if (exit || blocked_) break;
            CheckpointIfDue();
            bool failed = false;
            // A successful init sends nothing itself; the next pass of the loop starts with the
            // first batch.
            if (!initDone_) {
                failed = !SendInit();
            } else {
                std::string error;
                const auto events = queue_.Peek(options_.maxEventsPerBatch, options_.maxBodyBytes, error);
                if (!error.empty()) {
                    WorkerLog(LogType::Error, "Cannot read the event queue: " + error);
                    exit = true;
                    break;
                }
                if (events.empty()) break;
                // Only Retry leads to a wait. Accepted, dropped and split batches have taken rows
                // out of the queue, so the loop goes straight on, and refused keys set blocked_,
                // which ends it.
                failed = SendBatch(events) == Sent::Retry;
            }
            if (failed && !blocked_ && !WaitUntil(SteadyClock::now() + retryDelay_)) {
                exit = true;
                break;
            }
        }
        if (exit) break;
        // The inner loop has ended because the queue was empty or sending is blocked. If a stop
        // was asked for meanwhile, the thread ends here instead of going back to wait.
        std::lock_guard lock(mutex_);
        if (stopping_) break;  // everything that could be sent is sent
    }
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_ = multi_ = nullptr;
}

// ---- choice of client -----------------------------------------------------------

std::unique_ptr<IGameAnalyticsClient> CreateGameAnalyticsClient() {
    const std::string dataDir = Application::persistentDataPath();
    // Both ways to fail, no usable settings and a client that cannot be created, fall through to
    // the file client, so the caller always gets one.
    if (auto settings = LoadGameAnalyticsSettings(dataDir)) {
        GameAnalyticsOptions options;
        options.dataDir = dataDir;
        if (auto client = GameAnalyticsHttpClient::Create(std::move(*settings), options)) return client;
    }
    return std::make_unique<FileGameAnalyticsClient>();
}

}  // namespace engine
