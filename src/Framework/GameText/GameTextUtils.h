#pragma once

#include "Framework/GameText/GameLanguage.h"
#include "engine/core/Application.h"

namespace Framework::GameText {

class GameTextUtils {
public:
    // The device's language; English for every language the game has no texts for.
    static GameLanguage GetSystemLanguage();
    static GameLanguage FromSystemLanguage(engine::SystemLanguage language);
    // The engine's name for a language (the fonts made for it are tried
    // first); Unknown for a value outside the enumeration.
    static engine::SystemLanguage ToSystemLanguage(GameLanguage language);
    // The language after the current one, wrapping from Arabic to English.
    static GameLanguage GetNextLanguage();
};

}  // namespace Framework::GameText
