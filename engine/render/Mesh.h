#pragma once
// Geometry on the CPU: vertices and triangle indices. The renderer uploads a
// mesh when its version changes, so dynamic meshes (particles, trails)
// rebuild their vertices and call Touch() each frame.
//
// Winding: a front face runs clockwise as seen from in front of it, that is
// cross(b - a, c - a) points the way its normal does. Opaque materials cull
// back faces; transparent ones and the "Sprite" and "Particle" shaders draw
// both sides, so camera-facing geometry need not care.
//
// Every mesh carries a serial number of its own (copies get a fresh one), so
// the renderer can keep its device buffers by mesh without mistaking a new
// mesh for an old one that lived at the same address.

#include <atomic>
#include <cstdint>
#include <utility>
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

    Mesh() : serial_(NextSerial()) {}
    Mesh(const Mesh& other) : vertices(other.vertices), indices(other.indices), serial_(NextSerial()) {}
    // A move hands the serial over (the device buffers stay valid for it).
    Mesh(Mesh&& other) noexcept
        : vertices(std::move(other.vertices)), indices(std::move(other.indices)), version_(other.version_),
          serial_(other.serial_) {
        other.serial_ = NextSerial();
    }
    Mesh& operator=(Mesh&& other) noexcept {
        if (this != &other) {
            vertices = std::move(other.vertices);
            indices = std::move(other.indices);
            other.Touch();
            Touch();
        }
        return *this;
    }
    Mesh& operator=(const Mesh& other) {
        if (this != &other) {
            vertices = other.vertices;
            indices = other.indices;
            Touch();
        }
        return *this;
    }

    unsigned version() const { return version_; }
    void Touch() { ++version_; }
    void Clear() {
        vertices.clear();
        indices.clear();
        Touch();
    }

    std::uint64_t serial() const { return serial_; }
    std::size_t triangleCount() const { return indices.size() / 3; }

private:
    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    unsigned version_ = 0;
    std::uint64_t serial_;
};

}  // namespace engine
