#include "engine/analytics/GameAnalyticsWire.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Os.h"

namespace engine::ga {
namespace {

constexpr const char* kLogPrefix = "[GameAnalytics] ";

}  // namespace

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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
    if (const std::string release = os::SystemRelease(); !release.empty()) {
        int parts = 0;
        for (const char* c = release.c_str(); *c && parts < 3; ++c) {
            if (std::isdigit(static_cast<unsigned char>(*c))) {
                version += *c;
            } else if (*c == '.' && !version.empty() && version.back() != '.' && parts < 2) {
                version += '.';
                ++parts;
            } else {
                break;
            }
        }
        if (!version.empty() && version.back() == '.') version.pop_back();
    }
    return PlatformName() + " " + (version.empty() ? "0" : version);
}



// Counts kept in the queue file (the session number, a progression's
// attempts) are whole numbers from 0 to this. A damaged or edited file may
// hold anything there; counting on from such a value must never overflow.

// The stored count under key: a text that is not a count counts as 0, one
// above the bound as the bound, each with one warning line.
std::int64_t ReadStoredCount(const std::optional<std::string>& stored, const std::string& key) {
    if (!stored) return 0;
    const char* begin = stored->data();
    const char* end = begin + stored->size();
    std::int64_t value = 0;
    const auto [stop, problem] = std::from_chars(begin, end, value);
    const bool whole = stop == end && !stored->empty();
    if (whole && problem == std::errc() && value >= 0 && value <= kMaxStoredCount) return value;
    const bool tooLarge = whole && stored->front() != '-' &&
                          (problem == std::errc::result_out_of_range || (problem == std::errc() && value > 0));
    const std::int64_t used = tooLarge ? kMaxStoredCount : 0;
    Log::Warning(std::string(kLogPrefix) + "The stored " + key + " is not a count from 0 to " +
                 std::to_string(kMaxStoredCount) + "; it counts as " + std::to_string(used) + ".");
    return used;
}

namespace {

// The service takes texts of at most 64 characters in an event's id parts
// and ad fields. Cut at 64 bytes, never inside a UTF-8 sequence.
constexpr std::size_t kMaxTextBytes = 64;
constexpr std::size_t kMaxDesignParts = 5;

std::string CutText(std::string text) {
    if (text.size() <= kMaxTextBytes) return text;
    std::size_t size = kMaxTextBytes;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    text.resize(size);
    return text;
}

}  // namespace

// A design event's id as the service takes it: one to five ":"-separated
// parts of 1 to 64 characters. Empty parts are left out, the parts beyond the
// fifth are joined into it with "_", long parts are cut. Empty when no part
// is left.
std::string NormalisedDesignId(const std::string& id) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = id.find(':', start);
        std::string part = id.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!part.empty()) parts.push_back(std::move(part));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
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
    return body.size() >= 2 && body.front() == '{' && body.back() == '}' && nlohmann::ordered_json::accept(body);
}

// The service checks the SDK name's spelling: lowercase.
std::string WireAdSdkName(const std::string& name) { return Lower(name); }

// Sinks travel as negative amounts.
double WireResourceAmount(GAResourceFlowType flowType, float amount) {
    const double value = static_cast<double>(amount);
    return flowType == GAResourceFlowType::Sink ? -std::fabs(value) : value;
}

namespace {

// Four decimal parts of 0 to 255 without leading zeros, as an address is
// written ("127.0.0.1", never "127.1" or "0127.0.0.1").
bool IsDottedIpv4(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.') return false;
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        int value = 0;
        while (digits < text.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(text[digits])))
            value = value * 10 + (text[digits++] - '0');
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text.front() == '0')) return false;
        text.remove_prefix(digits);
    }
    return text.empty();
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    const std::string lower = Lower(host);
    if (lower == "localhost" || lower == "[::1]" || lower == "::1") return true;
    return IsDottedIpv4(lower) && lower.starts_with("127.");
}


bool IsValidGameKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

std::int64_t NowUnix() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A random (version 4) UUID in lowercase.
std::string NewUuidV4() {
    // The system's own generator, on every platform (the kernel's entropy on
    // a desktop, the browser's crypto in a page), never a seeded one: ids of
    // different installs must not follow from the same seed.
    std::random_device device;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t word = device();
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xf];
    }
    return text;
}

std::string BatchBody(const std::vector<GameAnalyticsQueue::Event>& events, std::int64_t clockOffset) {
    std::string json = "[";
    for (const auto& event : events) {
        if (json.size() > 1) json += ',';
        // Stored bodies are JSON objects without client_ts: it is added here,
        // corrected by the server's clock.
        json.append(event.body, 0, event.body.size() - 1);
        json += ",\"client_ts\":" + std::to_string(event.clientTs + clockOffset) + "}";
    }
    json += ']';
    return json;
}

std::string InitBody() {
    const nlohmann::ordered_json init = {
        {"platform", PlatformName()}, {"os_version", OsVersion()}, {"sdk_version", kSdkVersion}};
    return init.dump();
}

InitAnswer ReadInitAnswer(long status, const std::string& answer, const std::string& failure) {
    InitAnswer reply;
    if (status == 401) {
        reply.kind = InitAnswer::Kind::Unauthorized;
        return reply;
    }
    if (status < 200 || status >= 300) {
        reply.failure = status ? "init answered HTTP " + std::to_string(status) : "init: " + failure;
        return reply;
    }
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(answer);
    } catch (...) {
    }
    if (!json.is_object()) {
        reply.failure = "init answered something other than a JSON object";
        return reply;
    }
    reply.kind = InitAnswer::Kind::Accepted;
    if (json.contains("server_ts") && json["server_ts"].is_number()) {
        const auto serverTs = static_cast<std::int64_t>(json["server_ts"].get<double>());
        reply.clockOffset = std::clamp(serverTs - NowUnix(), -kMaxClockCorrectionSeconds, kMaxClockCorrectionSeconds);
    }
    if (json.contains("enabled") && json["enabled"].is_boolean() && !json["enabled"].get<bool>()) reply.enabled = false;
    return reply;
}

BatchAnswer ClassifyBatchAnswer(long status) {
    if (status >= 200 && status < 300) return BatchAnswer::Accepted;
    if (status == 401) return BatchAnswer::Unauthorized;
    if (status == 413) return BatchAnswer::TooLarge;
    if (status >= 400 && status < 500) return BatchAnswer::Refused;
    return BatchAnswer::Retry;
}

std::string RefusedBatchLine(std::size_t events, long status) {
    return "The collector refused events of a batch of " + std::to_string(events) + " (HTTP " +
           std::to_string(status) + "); the batch is not sent again";
}

}  // namespace engine::ga

namespace engine {

// ---- settings -----------------------------------------------------------------

using namespace ga;
using OrderedJson = nlohmann::ordered_json;

bool IsAcceptedCollectorUrl(const std::string& url, std::string& reason) {
    const std::optional<ga::CollectorUrlParts> parts = ParseCollectorUrl(url);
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
        if (value && *value) *target = value;
    }
    if (settings.gameKey.empty() && settings.secretKey.empty()) return std::nullopt;

    std::string problem;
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

}  // namespace engine
