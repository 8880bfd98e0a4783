#pragma once
// One frame of the game's drawing, as plain data: the meshes and textures it
// used, the shadow pass, each camera's batches and the overlay's quads, with
// the lighting the shaders were given. The render benchmark records it from
// the game's renderer; the raw program (RawFrame.cpp) draws it again with
// nothing but SDL and OpenGL. Written and read by the same build on the same
// machine, so the layout is the machine's own.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace frame_record {

inline constexpr std::uint32_t kMagic = 0x31465250;  // "PRF1"
inline constexpr int kVertexFloats = 12;              // position, normal, uv, rgba
inline constexpr int kInstanceFloats = 28;            // model (16), tint, deformation pivot+amount, axis+receive
inline constexpr int kOverlayVertexFloats = 8;        // position, uv, rgba

struct Mesh {
    std::vector<float> vertices;  // kVertexFloats each
    std::vector<std::uint32_t> indices;
    bool dynamic = false;  // its vertices changed between two frames: uploaded every frame
};

struct Texture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Batch {
    int mesh = 0;
    int texture = -1;  // -1: plain white
    int lit = 1;       // else unlit
    int transparent = 0;
    int additive = 0;
    float color[4] = {1, 1, 1, 1};
    std::uint32_t firstInstance = 0, instanceCount = 0;
};

struct Pass {
    std::vector<Batch> batches;
    std::vector<float> instances;  // kInstanceFloats each
};

struct Camera {
    int viewport[4] = {0, 0, 0, 0};
    int clearWithSky = 1;
    int orthographic = 0;
    float background[3] = {0, 0, 0};
    float viewProjection[16] = {};
    float eye[3] = {0, 0, 0};
    Pass pass;
};

struct Lighting {
    int shadowTaps = 0;  // 0: no shadow pass, 1 hard, 4 soft
    int shadowMapSize = 0;
    float lightViewProjection[16] = {};
    float normalOffset = 0;
    float lightDirection[3] = {0, -1, 0};
    float lightColor[3] = {0, 0, 0};
    float shadowStrength = 0;
    float ambientSky[3] = {0, 0, 0}, ambientGround[3] = {0, 0, 0};
    float fogColor[3] = {0, 0, 0};
    float fog[3] = {0, 0, 0};  // start, end, on
    float skyTop[3] = {0, 0, 0}, skyHorizon[3] = {0, 0, 0};
};

struct OverlayBatch {
    int texture = -1;
    int additive = 0;
    std::uint32_t firstVertex = 0, vertexCount = 0;
};

struct Frame {
    int width = 0, height = 0;
    Lighting lighting;
    Pass shadows;  // empty without a shadow pass
    std::vector<Camera> cameras;
    std::vector<float> overlayVertices;  // kOverlayVertexFloats each
    std::vector<OverlayBatch> overlayBatches;
    std::vector<Mesh> meshes;
    std::vector<Texture> textures;

    long Triangles() const {
        long n = 0;
        auto count = [&](const Pass& pass) {
            for (const Batch& b : pass.batches)
                n += static_cast<long>(meshes[static_cast<std::size_t>(b.mesh)].indices.size() / 3) * b.instanceCount;
        };
        if (lighting.shadowTaps) count(shadows);
        for (const Camera& c : cameras) count(c.pass);
        return n + static_cast<long>(overlayVertices.size() / kOverlayVertexFloats / 3);
    }
};

// Reading and writing: plain values, and vectors of them behind their length.
class File {
public:
    File(const std::string& path, bool write) : write_(write), file_(std::fopen(path.c_str(), write ? "wb" : "rb")) {
        if (file_ && !write_ && std::fseek(file_, 0, SEEK_END) == 0) {
            const long size = std::ftell(file_);
            left_ = size > 0 ? static_cast<std::uint64_t>(size) : 0;
            std::rewind(file_);
        }
    }
    ~File() {
        if (file_) std::fclose(file_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool ok() const { return file_ && ok_; }

    template <class T>
    void Value(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof(T));
    }
    template <class T>
    void Values(std::vector<T>& values) {
        std::uint64_t n = values.size();
        Value(n);
        if (!write_) {
            // A count the rest of the file cannot hold is a broken record, not an allocation to try.
            if (!ok() || n > left_ / std::max<std::size_t>(sizeof(T), 1)) return Fail();
            values.resize(n);
        }
        if constexpr (std::is_trivially_copyable_v<T>) {
            Bytes(values.data(), n * sizeof(T));
        } else {
            for (T& v : values) Item(v);
        }
    }

    void Item(Mesh& m) {
        Values(m.vertices);
        Values(m.indices);
        Value(m.dynamic);
    }
    void Item(Texture& t) {
        Value(t.width);
        Value(t.height);
        Values(t.rgba);
    }
    void Item(Pass& p) {
        Values(p.batches);
        Values(p.instances);
    }
    void Item(Camera& c) {
        Value(c.viewport);
        Value(c.clearWithSky);
        Value(c.orthographic);
        Value(c.background);
        Value(c.viewProjection);
        Value(c.eye);
        Item(c.pass);
    }
    void Item(Frame& f) {
        std::uint32_t magic = kMagic;
        Value(magic);
        if (magic != kMagic) return Fail();
        Value(f.width);
        Value(f.height);
        Value(f.lighting);
        Item(f.shadows);
        Values(f.cameras);
        Values(f.overlayVertices);
        Values(f.overlayBatches);
        Values(f.meshes);
        Values(f.textures);
    }

private:
    void Fail() { ok_ = false; }
    void Bytes(void* data, std::size_t size) {
        if (!ok() || size == 0) return;
        const std::size_t done = write_ ? std::fwrite(data, 1, size, file_) : std::fread(data, 1, size, file_);
        if (done != size) Fail();
        if (!write_) left_ -= std::min<std::uint64_t>(left_, done);
    }

    bool write_;
    std::FILE* file_;
    bool ok_ = true;
    std::uint64_t left_ = 0;  // bytes not yet read
};

inline bool Save(const std::string& path, Frame frame) {
    File file(path, true);
    file.Item(frame);
    return file.ok();
}

inline bool Load(const std::string& path, Frame& frame) {
    File file(path, false);
    file.Item(frame);
    return file.ok();
}

}  // namespace frame_record
