/*
 * Keeps a label's font in line with the chosen language. SetFont does the work and is reached two
 * ways: once from OnStart and again from the language-changed event that OnCreate subscribes to.
 * The font itself is picked by the font data asset.
 */
#include "Framework/GameText/GameFontComponent.h"

#include "Framework/Components/Game/GameControllerBase.h"

namespace Framework::GameText {

void GameFontComponent::Describe(engine::reflect::Fields<GameFontComponent>& f) {
    f("gameFontData", &GameFontComponent::gameFontData);
}

void GameFontComponent::OnCreate() {
    // The hook outlives components: the callback checks that this one lives.
    const engine::Ref<GameFontComponent> self(this);
    Components::Game::GameControllerBase::Events::OnLanguageChanged += [self] {
        if (GameFontComponent* live = self.get()) live->SetFont();
    };
    text = GetComponent<engine::TextLabel>();
    if (!text) throw MissingComponentException("GameFontComponent on '" + gameObject().name() +
                                               "': there is no rich-text label (TextLabel) component on the object");
}

void GameFontComponent::OnStart() { SetFont(); }

void GameFontComponent::SetFont() {
    engine::TextLabel* label = text.get();
    // Without font data the authored font stays.
    if (!label || !gameFontData) return;
    // GetFont returns null for a language without a font, and the label is then given an empty
    // reference instead of keeping its previous font.
    label->set_font(engine::Ref<engine::FontAsset>(gameFontData->GetFont()));
}

PARCEL_REGISTER_TYPE(GameFontComponent)

}  // namespace Framework::GameText
