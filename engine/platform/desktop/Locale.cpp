// A desktop's preferred locales: the list SDL reads from the system, then
// the locale environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) for systems
// where SDL finds none.

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Os.h"

namespace engine {

std::vector<std::string> os::PreferredLocales() {
    std::vector<std::string> locales;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* locale = list; locale->language; ++locale) {
            std::string text = locale->language;
            if (locale->country) text.append("_").append(locale->country);
            locales.push_back(std::move(text));
        }
        SDL_free(list);
    }
    if (std::string fromEnvironment = Application::LocaleFromEnvironment(); !fromEnvironment.empty())
        locales.push_back(std::move(fromEnvironment));
    return locales;
}

}  // namespace engine
