// A page opens URLs in a new browsing context with window.open. Only web
// addresses go there: a store's market:// link has no handler in a browser.

#include <emscripten.h>

#include <strings.h>

#include "engine/core/Os.h"

namespace engine {
namespace {

// noopener: the opened page gets no handle back to the game's window.
EM_JS(int, OpenInBrowser, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});

bool HasScheme(const std::string& url, const char* scheme) {
    const std::size_t length = std::char_traits<char>::length(scheme);
    return url.size() > length && strncasecmp(url.c_str(), scheme, length) == 0;
}

}  // namespace

bool os::LaunchURL(const std::string& url, const std::optional<std::string>&, std::string& error) {
    if (!HasScheme(url, "http://") && !HasScheme(url, "https://")) {
        error = "a page opens only http and https URLs";
        return false;
    }
    if (!OpenInBrowser(url.c_str())) {
        error = "the browser refused to open it";
        return false;
    }
    return true;
}

}  // namespace engine
