/*
 * Keeps whole numbers as decimal text in PlayerPrefs and reads them back strictly. Read is
 * ReadWithin over the full range of long long, so both take one path: a missing key gives the
 * fallback silently, while a malformed text or a number out of range gives it with an error line.
 * FirstTelling holds back repeats of that line.
 */
#include "Scripts/StoredNumber.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"

namespace {
// The world's: a bad text under a key is told the first time it is read, not
// at every read of the screens that show it.
struct ToldTexts final : engine::WorldExtension {
    std::set<std::pair<std::string, std::string>> told;
};
// emplace reports true only for a new pair, so a different bad text under the same key is told
// again.
bool FirstTelling(const std::string& key, const std::string& text) {
    return engine::World::Get().Extension<ToldTexts>().told.emplace(key, text).second;
}
}  // namespace

long long StoredNumber::Read(const std::string& key, long long fallback) {
    return ReadWithin(key, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), fallback);
}

long long StoredNumber::ReadWithin(const std::string& key, long long min, long long max, long long fallback) {
    if (!engine::PlayerPrefs::HasKey(key)) return fallback;
    const std::string text = engine::PlayerPrefs::GetString(key);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses a number with a tail: "12a" parses as 12 but stops before the a.
    if (error != std::errc() || end != text.data() + text.size()) {
        if (FirstTelling(key, text)) {
            engine::Log::Error("[StoredNumber] The stored " + key + " is not a whole number; " +
                               std::to_string(fallback) + " is used instead.");
        }
        return fallback;
    }
    // Both bounds are allowed values; the fallback itself is not checked against them.
    if (value < min || value > max) {
        if (FirstTelling(key, text)) {
            engine::Log::Error("[StoredNumber] The stored " + key + " (" + text + ") is outside " +
                               std::to_string(min) + " to " + std::to_string(max) + "; " + std::to_string(fallback) +
                               " is used instead.");
        }
        return fallback;
    }
    return value;
}

long long StoredNumber::AllFlags(int count) {
    // A count of 3 gives 7, and 0 or less gives 0. The cap keeps the shift within a signed long
    // long.
    const int bits = std::clamp(count, 0, 62);
    return (1LL << bits) - 1;
}

bool StoredNumber::Write(const std::string& key, long long value) {
    return engine::PlayerPrefs::SetString(key, std::to_string(value));
}
