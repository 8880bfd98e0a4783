#pragma once
// Image files used by materials and sprites, loaded once per asset-relative
// path ("Textures/Arrow.png") and kept by the world, whose end releases them
// (before the renderer that drew them goes). Fields naming such a file check
// it when their scene is read, so a missing or damaged picture stops the load
// like any other broken asset; a file that goes bad after that logs one error
// and reads as null from then on (drawn plain).

#include <string>

namespace engine {

class Texture2D;

class TextureLibrary {
public:
    static const Texture2D* Get(const std::string& path);  // null for "" or an unreadable file
    // For a field naming an image file: "" passes; a file that is missing or
    // does not decode raises reflect::ReadError naming it. Each file is
    // decoded once per run here, whichever scenes name it.
    static void CheckFile(const std::string& path);
};

}  // namespace engine
