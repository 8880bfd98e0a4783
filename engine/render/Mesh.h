#pragma once
// Geometry on the CPU: vertices and triangle indices. The renderer uploads a
// mesh when its version changes, so dynamic meshes (particles, trails)
// rebuild their vertices and call Touch() each frame.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0, 0};
    Color color = Color::white();
};

class Mesh {
public:
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles

    unsigned version() const { return version_; }
    void Touch() { ++version_; }
    void Clear() {
        vertices.clear();
        indices.clear();
        Touch();
    }

private:
    unsigned version_ = 0;
};

}  // namespace engine
