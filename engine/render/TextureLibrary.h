#pragma once
// Image files used by materials and sprites, loaded once per asset-relative
// path ("Textures/Arrow.png") and kept by the world, whose end releases them
// (before the renderer that drew them goes). A file that cannot be read logs
// one error and reads as null from then on (drawn plain).

#include <string>

namespace engine {

class Texture2D;

class TextureLibrary {
public:
    static const Texture2D* Get(const std::string& path);  // null for "" or an unreadable file
};

}  // namespace engine
