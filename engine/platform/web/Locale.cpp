// A page's preferred locales: the browser's languages, most preferred first
// ("pt-BR", "zh-Hant", "de").

#include <emscripten.h>

#include "engine/core/Os.h"

namespace engine {
namespace {

// The languages joined by newlines into out (at most capacity bytes with the
// terminating zero); the bytes the whole text needs.
EM_JS(int, BrowserLanguages, (char* out, int capacity), {
    let list = [];
    try {
        list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    } catch (e) {
    }
    const text = list.filter(l => l).join("\n");
    stringToUTF8(text, out, capacity);
    return lengthBytesUTF8(text) + 1;
});

}  // namespace

std::vector<std::string> os::PreferredLocales() {
    std::string joined(256, '\0');
    const int needed = BrowserLanguages(joined.data(), static_cast<int>(joined.size()));
    if (needed > static_cast<int>(joined.size())) {
        joined.resize(static_cast<std::size_t>(needed));
        BrowserLanguages(joined.data(), needed);
    }
    joined.resize(static_cast<std::size_t>(needed - 1));
    std::vector<std::string> locales;
    std::string_view rest = joined;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end != 0) locales.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return locales;
}

}  // namespace engine
