/*
 * Keeps whole numbers as decimal text in the preferences store and checks that text strictly when
 * reading it back.
 */
#include "Scripts/StoredNumber.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

long long StoredNumber::Read(const std::string& key, long long fallback) {
    if (!engine::PlayerPrefs::HasKey(key)) return fallback;
    const std::string text = engine::PlayerPrefs::GetString(key);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not fit, so "12a" yields 12 with end short of
    // the text; overflow arrives as an error.
    if (error != std::errc() || end != text.data() + text.size()) {
        engine::Log::Error("[StoredNumber] The stored " + key + " is not a whole number; " + std::to_string(fallback) +
                           " is used instead.");
        return fallback;
    }
    return value;
}

bool StoredNumber::Write(const std::string& key, long long value) {
    return engine::PlayerPrefs::SetString(key, std::to_string(value));
}
