/*
 * Get() keeps textures per world under the path as given, failures included, while CheckFile()
 * keeps only the names of files that passed, resolved and shared by all worlds.
 */
#include "engine/render/TextureLibrary.h"

#include <map>
#include <memory>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Owns the textures, so pointers from Get() must not be used after the world's end.
struct LoadedTextures final : WorldExtension {
    std::map<std::string, std::unique_ptr<Texture2D>> byPath;
};
std::map<std::string, std::unique_ptr<Texture2D>>& Loaded() { return World::Get().Extension<LoadedTextures>().byPath; }
std::set<std::string>& CheckedFiles() {
    static std::set<std::string> files;
    return files;
}
}  // namespace

void TextureLibrary::CheckFile(const std::string& path) {
    if (path.empty()) return;
    const std::string file = Assets::PathOf(path);
    if (CheckedFiles().count(file)) return;
    // Decoded only for the error it may throw; the texture is dropped at once. A file that throws
    // is not recorded, so the next check reads it again.
    Texture2D::ReadFile(file);
    CheckedFiles().insert(file);
}

const Texture2D* TextureLibrary::Get(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& loaded = Loaded();
    auto it = loaded.find(path);
    // A failed load is remembered as null, so the error is logged once.
    if (it == loaded.end()) it = loaded.emplace(path, Texture2D::LoadFromFile(Assets::PathOf(path))).first;
    return it->second.get();
}

}  // namespace engine
