// The GameAnalytics client in the browser.
//
// The desktop's network client sends from a thread of its own with libcurl;
// a page has neither threads nor sockets. Until the fetch-based sender is in,
// the page uses the local file client, whose lines land in the store's folder
// (kept in IndexedDB) exactly as on a desktop without settings.

#include <memory>

#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/GameAnalyticsHttpClient.h"

namespace engine {

std::unique_ptr<IGameAnalyticsClient> CreateGameAnalyticsClient() {
    return std::make_unique<FileGameAnalyticsClient>();
}

}  // namespace engine
