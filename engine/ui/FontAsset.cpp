/*
 * Builds the order in which fonts are tried for text, and checks font files as their paths are
 * set. A depth-first walk over the fallback references gives the base order, then fonts made for a
 * language are rearranged among their own slots. The text language lives in a world extension, so
 * changing it affects only chains built afterwards.
 */
#include "engine/ui/FontAsset.h"

#include <algorithm>
#include <fstream>

// The reference field of the fallbacks instantiates PickReferenced, defined there.
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct TextLanguage final : WorldExtension {
    SystemLanguage language = SystemLanguage::Unknown;
};

void AppendDepthFirst(const FontAsset& font, std::vector<const FontAsset*>& chain) {
    // Searches the whole chain, including fonts the caller already had in it, so reference cycles
    // end here.
    if (std::find(chain.begin(), chain.end(), &font) != chain.end()) return;
    chain.push_back(&font);
    for (const Ref<FontAsset>& fallback : font.fallbacks)
        if (const FontAsset* next = fallback.get()) AppendDepthFirst(*next, chain);
}

}  // namespace

void FontAsset::Describe(reflect::Fields<FontAsset>& f) {
    f.property("file", &FontAsset::file, &FontAsset::set_file);
    f("faceIndex", &FontAsset::faceIndex)("fallbacks", &FontAsset::fallbacks)("bold", &FontAsset::bold)(
        "language", &FontAsset::language);
}

void FontAsset::set_file(std::string path) {
    if (path.empty()) throw reflect::ReadError("a font needs a font file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw reflect::ReadError("font file '" + path + "' cannot be read");
    // Reached only after both checks, so a rejected path leaves the previous one in place.
    file_ = std::move(path);
}

void FontAsset::set_name(std::string name) {
    const std::size_t slash = name.find_last_of('/');
    DataAsset::set_name(slash == std::string::npos ? std::move(name) : name.substr(slash + 1));
}

void FontAsset::AppendFallbackChain(std::vector<const FontAsset*>& chain) const {
    const std::size_t first = chain.size();
    AppendDepthFirst(*this, chain);
    const SystemLanguage wanted = textLanguage();
    if (wanted == SystemLanguage::Unknown || chain.size() <= first + 1) return;
    std::vector<std::size_t> slots;
    std::vector<const FontAsset*> regional;
    for (std::size_t i = first + 1; i < chain.size(); ++i) {
        if (chain[i]->language == SystemLanguage::Unknown) continue;
        slots.push_back(i);
        regional.push_back(chain[i]);
    }
    // Stable, so each group keeps its depth-first order. With Japanese wanted, fallbacks Korean,
    // Unknown, Japanese occupy slots 1 to 3 of a fresh chain; slots 1 and 3 are refilled as
    // Japanese, Korean, and Unknown stays at 2.
    std::stable_partition(regional.begin(), regional.end(),
                          [wanted](const FontAsset* font) { return font->language == wanted; });
    for (std::size_t k = 0; k < slots.size(); ++k) chain[slots[k]] = regional[k];
}

SystemLanguage FontAsset::textLanguage() { return World::Get().Extension<TextLanguage>().language; }

void FontAsset::set_textLanguage(SystemLanguage language) { World::Get().Extension<TextLanguage>().language = language; }

PARCEL_REGISTER_TYPE(FontAsset)

}  // namespace engine
