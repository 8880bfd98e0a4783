/*
 * Puts the translated text on a label. OnCreate subscribes to language changes and prepares the
 * label; SetText then runs from OnStart and after a language change, building the string in fixed
 * steps: translation, format, upper case, font tag.
 */
#include "Framework/GameText/GameTextComponent.h"

#include "Framework/Components/Game/GameControllerBase.h"
#include "engine/ui/text/TextCase.h"

namespace Framework::GameText {
namespace {
void ReplaceAll(std::string& text, const std::string& mark, const std::string& with) {
    // The search resumes behind the inserted text, so a mark inside the replacement is not
    // replaced again: a hit at 2 with a 5 character replacement continues at 7. The mark must not
    // be empty, or the loop would never end.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, mark.size(), with);
}
}  // namespace

void GameTextComponent::Describe(engine::reflect::Fields<GameTextComponent>& f) {
    f("gameTextSet", &GameTextComponent::gameTextSet)("gameFontData", &GameTextComponent::gameFontData)(
        "upperCase", &GameTextComponent::upperCase)("formatString", &GameTextComponent::formatString);
}

void GameTextComponent::OnCreate() {
    // The hook outlives components: the callback checks that this one lives.
    const engine::Ref<GameTextComponent> self(this);
    Components::Game::GameControllerBase::Events::OnLanguageChanged += [self] {
        if (GameTextComponent* live = self.get()) live->SetText();
    };
    text = GetComponent<engine::TextLabel>();
    if (!text) throw MissingComponentException("GameTextComponent on '" + gameObject().name() +
                                               "': there is no rich-text label (TextLabel) component on the object");
    // The authored size is taken as the ceiling before auto-sizing is switched on, which may
    // change the size from then on.
    text->fontSizeMax = text->fontSize;
    text->enableAutoSizing = true;
}

void GameTextComponent::OnStart() { SetText(); }

void GameTextComponent::SetText() {
    engine::TextLabel* label = text.get();
    // Without a text set the authored text stays.
    if (!label || !gameTextSet) return;
    std::string s = gameTextSet->Text();
    if (!formatString.empty()) {
        std::string formatted = formatString;
        ReplaceAll(formatted, "<text>", s);
        s = std::move(formatted);
    }
    // Comes after the format, so the fixed words of formatString are upper-cased too, and before
    // the font tag, so the font name keeps its case.
    if (upperCase) s = engine::text::ToUpper(s);
    if (gameFontData) s = "<font=\"" + gameFontData->GetFontName() + "\">" + s + "</font>";
    label->set_text(std::move(s));
}

PARCEL_REGISTER_TYPE(GameTextComponent)

}  // namespace Framework::GameText
