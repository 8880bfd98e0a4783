/*
 * Keeps the local user, best scores and achievement progress in PlayerPrefs, the two tables as
 * JSON text. A report reads its whole table, compares the new value with the kept one, and writes
 * the table back unless the kept value is already as high. Authenticate has to succeed first,
 * since reports and the achievements screen check user_; BestScore and Achievements read the store
 * without that check. Completions run before the call returns.
 */
#include "engine/platform/SocialLocal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SocialAchievementsScreen.h"
#include "engine/reflect/Type.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Calling an empty std::function throws, so a caller that passes no completion is handled here.
void Finish(const ISocialService::Completion& done, bool success) {
    if (done) done(success);
}

// The table in text, or nothing when the text is not a JSON object (or
// holds what the record reader refuses, such as a NUL byte).
std::optional<Json> ParseTable(const std::string& text) {
    // Empty text counts as an empty table, so a first report does not go down the unreadable path.
    if (text.empty()) return Json::object();
    try {
        Json table = reflect::ParseRecordText(text);
        // Valid JSON of another kind, such as [1,2], falls through and counts as unreadable too.
        if (table.is_object()) return table;
    } catch (const reflect::ReadError&) {
    }
    return std::nullopt;
}

// The table under key, ready to be changed and written back. An unreadable
// text there is kept under a key of its own first, so writing the table
// never loses it; nothing when that copy could not be kept.
std::optional<Json> ReadTableForWrite(const std::string& key) {
    const std::string text = PlayerPrefs::GetString(key);
    if (std::optional<Json> table = ParseTable(text)) return table;
    const std::string base = key + ".unreadable";
    std::string aside = base;
    // Tries ".unreadable", then ".unreadable.1", ".unreadable.2" and so on, and stops at a key
    // that is free or already holds this very text. A repeated failure on the same text therefore
    // makes no second copy.
    for (int n = 1; PlayerPrefs::HasKey(aside) && PlayerPrefs::GetString(aside) != text; ++n)
        aside = base + "." + std::to_string(n);
    // If the key exists after the loop, it holds the same text and nothing needs writing.
    if (!PlayerPrefs::HasKey(aside) && !PlayerPrefs::SetString(aside, text)) {
        Log::Error("[LocalSocialService] The stored " + key + " is not readable and could not be kept under " + aside +
                   "; it is left as it is.");
        return std::nullopt;
    }
    Log::Error("[LocalSocialService] The stored " + key + " is not readable (" + std::to_string(text.size()) +
               " characters); it is kept under " + aside + " and starts again empty.");
    // The stored text itself is still in place here; the caller's WriteTable replaces it.
    return Json::object();
}

bool WriteTable(const std::string& key, const Json& table) { return PlayerPrefs::SetString(key, table.dump()); }

std::string NewUserId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // Each draw is padded to 8 digits, so four give 32; the ninth char is the terminating NUL.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}

}  // namespace

void LocalSocialService::Authenticate(Completion done) {
    std::string id = PlayerPrefs::GetString(kUserIdKey);
    if (id.empty()) {
        id = NewUserId();
        // An id that cannot be stored would differ at the next start, so authentication fails and
        // user_ stays as it was.
        if (!PlayerPrefs::SetString(kUserIdKey, id)) {
            Finish(done, false);
            return;
        }
    }
    user_ = SocialLocalUser{true, id, PlayerPrefs::GetString(kUserNameKey)};
    Finish(done, true);
}

void LocalSocialService::ReportScore(std::int64_t score, const std::string& leaderboardId, Completion done) {
    if (!user_.authenticated) return Finish(done, false);
    if (leaderboardId.empty()) {
        Log::Warning("[LocalSocialService] A score needs a leaderboard id.");
        return Finish(done, false);
    }
    std::optional<Json> table = ReadTableForWrite(kLeaderboardsKey);
    if (!table) return Finish(done, false);
    // A kept 120 against a report of 90 succeeds without a write. An entry that is not an integer
    // is replaced.
    const auto best = table->find(leaderboardId);
    if (best != table->end() && best->is_number_integer() && best->get<std::int64_t>() >= score)
        return Finish(done, true);
    (*table)[leaderboardId] = score;
    Finish(done, WriteTable(kLeaderboardsKey, *table));
}

void LocalSocialService::ReportProgress(const std::string& achievementId, double progress, Completion done) {
    if (!user_.authenticated) return Finish(done, false);
    // NaN has to be stopped here: clamp would pass it through, and no kept value compares as
    // greater or equal to it.
    if (achievementId.empty() || std::isnan(progress)) {
        Log::Warning("[LocalSocialService] Achievement progress needs an achievement id and a number.");
        return Finish(done, false);
    }
    // 130 becomes 100 and -5 becomes 0 before the comparison, so a kept 100 is never raised
    // further.
    progress = std::clamp(progress, 0.0, 100.0);
    std::optional<Json> table = ReadTableForWrite(kAchievementsKey);
    if (!table) return Finish(done, false);
    const auto kept = table->find(achievementId);
    if (kept != table->end() && kept->is_number() && kept->get<double>() >= progress) return Finish(done, true);
    (*table)[achievementId] = progress;
    Finish(done, WriteTable(kAchievementsKey, *table));
}

std::optional<std::int64_t> LocalSocialService::BestScore(const std::string& leaderboardId) const {
    const std::optional<Json> table = ParseTable(PlayerPrefs::GetString(kLeaderboardsKey));
    // An unreadable table gives the same answer as a missing score; reading moves nothing aside.
    if (!table) return std::nullopt;
    const auto best = table->find(leaderboardId);
    if (best == table->end() || !best->is_number_integer()) return std::nullopt;
    return best->get<std::int64_t>();
}

std::vector<AchievementProgress> LocalSocialService::Achievements() const {
    std::vector<AchievementProgress> out;
    const std::optional<Json> table = ParseTable(PlayerPrefs::GetString(kAchievementsKey));
    if (!table) return out;
    // Clamped again because the stored text may hold numbers that did not come through
    // ReportProgress. Entries that are not numbers are skipped.
    for (const auto& [id, value] : table->items())  // a JSON object keeps its keys sorted
        if (value.is_number()) out.push_back({id, std::clamp(value.get<double>(), 0.0, 100.0)});
    return out;
}

void LocalSocialService::DescribeAchievements(std::vector<AchievementDescription> achievements,
                                              AchievementsScreenLook look) {
    // A screen that is already open keeps its own copies; these serve the next one opened.
    descriptions_ = std::move(achievements);
    look_ = std::move(look);
}

void LocalSocialService::ShowAchievementsUI() {
    if (!user_.authenticated) {
        Log::Warning("[LocalSocialService] The achievements screen needs an authenticated user.");
        return;
    }
    if (screen_) return;
    GameObject* object = World::Get().CreateGameObject("SocialAchievementsScreen");
    World::Get().DontDestroyOnLoad(*object);
    auto* screen = object->AddComponent<SocialAchievementsScreen>();
    screen->userName = user_.userName;
    // A snapshot: later reports change the store but are not passed on to the open screen.
    screen->achievements = Achievements();
    screen->descriptions = descriptions_;
    screen->look = look_;
    screen_ = object;
}

}  // namespace engine
