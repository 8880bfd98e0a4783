#include "engine/ui/FontAsset.h"

#include <algorithm>
#include <fstream>

// The reference field of the fallbacks instantiates PickReferenced, defined there.
#include "engine/core/Component.h"

namespace engine {

void FontAsset::Describe(reflect::Fields<FontAsset>& f) {
    f.property("file", &FontAsset::file, &FontAsset::set_file);
    f("faceIndex", &FontAsset::faceIndex)("fallbacks", &FontAsset::fallbacks)("bold", &FontAsset::bold);
}

void FontAsset::set_file(std::string path) {
    if (path.empty()) throw reflect::ReadError("a font needs a font file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw reflect::ReadError("font file '" + path + "' cannot be read");
    file_ = std::move(path);
}

void FontAsset::set_name(std::string name) {
    const std::size_t slash = name.find_last_of('/');
    DataAsset::set_name(slash == std::string::npos ? std::move(name) : name.substr(slash + 1));
}

void FontAsset::AppendFallbackChain(std::vector<const FontAsset*>& chain) const {
    if (std::find(chain.begin(), chain.end(), this) != chain.end()) return;
    chain.push_back(this);
    for (const Ref<FontAsset>& fallback : fallbacks)
        if (const FontAsset* next = fallback.get()) next->AppendFallbackChain(chain);
}

PARCEL_REGISTER_TYPE(FontAsset)

}  // namespace engine
