// The game's frame against a raw program's: the CPU time of a process per
// frame (the rasteriser's threads included) playing the longest level at a
// preset, and that of raw_frame (bench/raw) drawing a frame recorded from the
// game's renderer in the same run, with the same calls, triangles, shadow
// pass and resolution, using nothing but SDL and OpenGL. For each preset and
// number of rasteriser threads (LP_NUM_THREADS) it runs both as child
// processes, one after the other, and prints game, raw and game / raw.
//
//   bench_render_vs_raw [--frames N] [--presets Low,Best] [--threads 1,2,4,8]
//
// Other arguments (a benchmark library's flags, from make bench) are ignored.
// A child is the same executable with --game PRESET RECORD FRAMES; it prints
// one line of figures. Run by hand, a child also takes --picture FILE.png
// (the recorded frame as the game drew it) and --shadow-map N (the preset's
// shadow map size replaced), to compare pictures.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameInPlay.h"
#include "ProcessCpu.h"
#include "raw/FrameRecord.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/PlannedRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLibrary.h"

namespace {

using GameQuality = GameInPlay::GameQuality;

// Reads sixteen floats on from the first element, so it relies on the matrix storing its columns
// back to back; out needs room for all sixteen.
void Copy(const engine::Matrix4& m, float* out) { std::copy_n(&m[0][0], 16, out); }
void Copy(const engine::Vector3& v, float* out) { std::copy_n(&v[0], 3, out); }
// Writes three floats and leaves alpha out, so a caller with a fourth component, as Pass has, sets
// it itself.
void Copy(const engine::Color& c, float* out, float scale = 1.0f) {
    out[0] = c.r * scale, out[1] = c.g * scale, out[2] = c.b * scale;
}

// Turns the passes the game's renderer draws into a frame record: once in
// full, then, a frame later, only which meshes changed in between.
class Recorder final : public engine::FrameObserver {
public:
    // The index maps are cleared together with the frame, because their values are positions in
    // its mesh and texture lists. Nothing is copied yet: the next pass the renderer reports does
    // that.
    void Record() {
        frame_ = frame_record::Frame{};
        meshes_.clear();
        textures_.clear();
        mode_ = Mode::Full;
    }
    // Keeps the frame and the mesh map from the full recording, since the versions stored there
    // are what the next frame is compared with.
    void MarkChangedMeshes() { mode_ = Mode::Changes; }
    void Stop() { mode_ = Mode::Off; }
    const frame_record::Frame& frame() const { return frame_; }

    // The shadow pass carries the frame's lighting too, so with shadows on it is recorded here and
    // OnCamera leaves it alone.
    void OnShadows(const engine::PassPlan& pass, const engine::FrameLighting& lighting) override {
        if (mode_ == Mode::Changes) return Changes(pass);
        if (mode_ != Mode::Full) return;
        frame_.shadows = Pass(pass);
        Light(lighting);
    }

    void OnCamera(const engine::Camera& camera, const engine::PassPlan& pass,
                  const engine::FrameLighting& lighting) override {
        if (mode_ == Mode::Changes) return Changes(pass);
        if (mode_ != Mode::Full) return;
        // Without shadows the lighting comes from the first camera; later cameras find the list no
        // longer empty and skip this.
        if (frame_.cameras.empty() && !lighting.shadows) Light(lighting);
        frame_record::Camera c;
        const engine::Rect r = camera.pixelRect();
        // Adding a half before truncating rounds to the nearest pixel: 539.6 becomes 540 instead
        // of 539.
        c.viewport[0] = static_cast<int>(r.x + 0.5f), c.viewport[1] = static_cast<int>(r.y + 0.5f);
        c.viewport[2] = static_cast<int>(r.width + 0.5f), c.viewport[3] = static_cast<int>(r.height + 0.5f);
        c.clearWithSky = camera.clearWithSky ? 1 : 0;
        c.orthographic = camera.orthographic ? 1 : 0;
        Copy(camera.backgroundColor, c.background);
        // Projection times view, in that order, takes world positions straight to clip space.
        Copy(camera.projectionMatrix() * camera.worldToCameraMatrix(), c.viewProjection);
        Copy(camera.transform().position(), c.eye);
        c.pass = Pass(pass);
        frame_.cameras.push_back(std::move(c));
    }

    // Marks the end of a frame in both recording modes: a full recording goes on to Waiting, a
    // changes pass to Off.
    void OnOverlay(const engine::OverlayPlan& overlay) override {
        if (mode_ == Mode::Changes) {
            mode_ = Mode::Off;  // the overlay ends the frame
            return;
        }
        if (mode_ != Mode::Full) return;
        frame_.width = engine::Screen::width();
        frame_.height = engine::Screen::height();
        for (const engine::OverlayVertex& v : overlay.vertices) {
            // Flattens a vertex to position, texture coordinates and colour, in the order the
            // record keeps them; the eight values must fit in kOverlayVertexFloats or this does
            // not compile.
            const float values[frame_record::kOverlayVertexFloats] = {v.position.x, v.position.y, v.uv.x,    v.uv.y,
                                                                      v.color.x,    v.color.y,    v.color.z, v.color.w};
            frame_.overlayVertices.insert(frame_.overlayVertices.end(), std::begin(values), std::end(values));
        }
        for (const engine::OverlayBatch& b : overlay.batches)
            frame_.overlayBatches.push_back({TextureIndex(b.texture), b.blend == engine::BlendMode::Additive ? 1 : 0,
                                             b.firstVertex, b.vertexCount});
        // While waiting, the callbacks ignore whatever is drawn, so any frames before
        // MarkChangedMeshes leave the record as it is.
        mode_ = Mode::Waiting;
    }

    bool done() const { return mode_ == Mode::Off; }

private:
    // Runs Off, Full, Waiting, Changes and back to Off. Record and MarkChangedMeshes start the two
    // active modes, and the overlay callback ends each of them.
    enum class Mode { Off, Full, Waiting, Changes };

    void Light(const engine::FrameLighting& lighting) {
        // Created on first use and never deleted, so no destructor runs for it at exit. It stands
        // in when a frame has no settings of its own.
        static const engine::RenderSettings* defaults = new engine::RenderSettings();
        const engine::RenderSettings& settings = lighting.settings ? *lighting.settings : *defaults;
        frame_record::Lighting& l = frame_.lighting;
        // 0 means no shadows, 1 a single hard sample and 4 the soft filter.
        l.shadowTaps = !lighting.shadows ? 0 : lighting.softShadows ? 4 : 1;
        l.shadowMapSize = lighting.shadowMapSize;
        Copy(lighting.lightViewProjection, l.lightViewProjection);
        // One and a half shadow texels in world units: a texel 0.02 wide gives an offset of 0.03.
        l.normalOffset = lighting.shadowTexelWorld * 1.5f;
        // With no light in the scene, direction, colour and strength keep the record's initial
        // values.
        if (lighting.light) {
            Copy(lighting.light->direction(), l.lightDirection);
            Copy(lighting.light->color, l.lightColor, lighting.light->intensity);
            l.shadowStrength = std::clamp(lighting.light->shadowStrength, 0.0f, 1.0f);
        }
        Copy(settings.ambientColor, l.ambientSky);
        // The ground's ambient light is the same colour at 55 percent, so a channel of 0.8 in the
        // sky is 0.44 here.
        Copy(settings.ambientColor, l.ambientGround, 0.55f);
        Copy(settings.fogColor, l.fogColor);
        // The third value switches fog on. It stays 0 when the frame has no settings, even though
        // the distances are then filled from the defaults.
        l.fog[0] = settings.fogStart, l.fog[1] = settings.fogEnd, l.fog[2] = lighting.settings && settings.fog ? 1.0f : 0.0f;
        Copy(settings.skyTop, l.skyTop);
        Copy(settings.skyHorizon, l.skyHorizon);
    }

    // Copies the instances whole, because each batch refers to them by first index and count. The
    // cast relies on an instance in the plan being exactly kInstanceFloats floats.
    frame_record::Pass Pass(const engine::PassPlan& plan) {
        frame_record::Pass pass;
        const float* data = reinterpret_cast<const float*>(plan.instances.data());
        pass.instances.assign(data, data + plan.instances.size() * frame_record::kInstanceFloats);
        for (const engine::Batch& b : plan.batches) {
            frame_record::Batch out;
            out.mesh = MeshIndex(*b.mesh);
            // A texture set on the batch wins; otherwise the material's is looked up in the
            // library. Either may end up as -1 in TextureIndex.
            out.texture = TextureIndex(b.texture ? b.texture : engine::TextureLibrary::Get(b.material->texture));
            out.lit = b.shader == engine::ShaderKind::Lit ? 1 : 0;
            out.transparent = b.transparent ? 1 : 0;
            out.additive = b.blend == engine::BlendMode::Additive ? 1 : 0;
            // Brightness is multiplied into the colour and the extra alpha factor into its alpha,
            // so the record holds one finished colour per batch.
            const float brightness = engine::FramePlan::Brightness(b.material);
            Copy(b.material->color, out.color, brightness);
            out.color[3] = b.material->color.a * engine::FramePlan::Alpha(b.material);
            out.firstInstance = b.firstInstance;
            out.instanceCount = b.instanceCount;
            pass.batches.push_back(out);
        }
        return pass;
    }

    // Marks a recorded mesh dynamic when its version has moved on, say from 7 to 8, since the full
    // recording. Meshes first drawn in this later frame are not in the map and are passed over, as
    // the record has no data for them. A mesh met in several passes is just marked again.
    void Changes(const engine::PassPlan& plan) {
        for (const engine::Batch& b : plan.batches) {
            auto it = meshes_.find(b.mesh->serial());
            if (it != meshes_.end() && it->second.version != b.mesh->version())
                frame_.meshes[static_cast<std::size_t>(it->second.index)].dynamic = true;
        }
    }

    int MeshIndex(const engine::Mesh& mesh) {
        // The list's size before the append is the new mesh's index: the first gets 0, the next 1.
        // A mesh already seen keeps its entry, so the shadow and camera passes share one copy of
        // the vertices.
        auto [it, added] = meshes_.try_emplace(mesh.serial(), Seen{static_cast<int>(frame_.meshes.size()), mesh.version()});
        if (added) {
            frame_record::Mesh& m = frame_.meshes.emplace_back();
            const float* data = reinterpret_cast<const float*>(mesh.vertices.data());
            // The vertices are read as a plain run of floats; this stops the build if a field or
            // padding is added to Vertex without the record's constant following.
            static_assert(sizeof(engine::Vertex) == frame_record::kVertexFloats * sizeof(float));
            m.vertices.assign(data, data + mesh.vertices.size() * frame_record::kVertexFloats);
            m.indices = mesh.indices;
        }
        return it->second.index;
    }

    int TextureIndex(const engine::Texture2D* texture) {
        // -1 stands for no texture, which covers a null pointer, an empty size and a texture never
        // uploaded.
        if (!texture || texture->width() == 0 || texture->height() == 0 || texture->uploadCount() == 0) return -1;
        auto [it, added] = textures_.try_emplace(texture, static_cast<int>(frame_.textures.size()));
        if (added) {
            frame_record::Texture& t = frame_.textures.emplace_back();
            t.width = texture->width();
            t.height = texture->height();
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(texture->pixels().data());
            t.rgba.assign(bytes, bytes + texture->pixels().size() * 4);
            // A texture can have a size but no pixels kept in memory. Zeros then fill the record
            // so its data still matches its size: 2 x 2 takes 16 bytes.
            if (t.rgba.empty()) t.rgba.assign(static_cast<std::size_t>(t.width) * t.height * 4, 0);
        }
        return it->second;
    }

    // Where a mesh sits in the record, and the version it had when it was copied.
    struct Seen {
        int index;
        unsigned version;
    };
    Mode mode_ = Mode::Off;
    frame_record::Frame frame_;
    std::map<std::uint64_t, Seen> meshes_;
    // Keyed by address, which is enough within the single frame recorded: the changes pass looks
    // up meshes only, by serial number.
    std::map<const engine::Texture2D*, int> textures_;
};

struct Figures {
    double cpuMs = 0;
    double fps = 0;
    int drawCalls = 0;
    long triangles = 0;
    // Stays false until a CPU time has been read, so every early return in RunChild reports a
    // failure.
    bool ok = false;
};

// The child: plays the longest level at the preset, records one frame, then
// measures `frames` frames.
struct ChildOptions {
    GameQuality quality = GameQuality::Low;
    std::string record;
    // The measured time is divided by this, so it must be at least 1; main sees to that.
    int frames = 1;
    std::string picture;
    int shadowMapSize = 0;  // 0: the preset's
};

// Reads back what the renderer has drawn, so it has to be called before the frame is shown. False
// if either the reading or the writing fails.
bool WritePicture(engine::Renderer& renderer, const std::string& path) {
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;
    return renderer.ReadPixels(width, height, pixels) && engine::WriteAllBytes(path, engine::EncodePNG(width, height, pixels));
}

// Returns 0 on success and 1 on any failure. If the picture or record cannot be written it still
// measures and prints its line, but the exit status makes RunChild discard the figures.
int PlayGame(const ChildOptions& child) {
    // The final 0 keeps a value already in the environment. It has to be set before the context is
    // created for the driver to see it.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    engine::WindowOptions options;
    // Without this a swap could wait for the display and cap the measured frame rate.
    options.vsync = false;
    options.hidden = true;
    options.offscreenWithoutDisplay = true;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Create(options, error);
    std::unique_ptr<engine::Renderer> renderer;
    if (window) {
        engine::GlRendererOptions ro;
        ro.gles = window->gles();
        renderer = engine::CreateGlRenderer(&engine::Window::GetProcAddress, ro, error);
    }
    if (!renderer) {
        std::fprintf(stderr, "bench_render_vs_raw: no OpenGL context: %s\n", error.c_str());
        return 1;
    }
    engine::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
    Recorder recorder;
    int status = 0;
    {
        // The inner scope ends the game before the renderer and window it was given are released
        // below.
        GameInPlay game(*renderer, *window);
        // The observer hook belongs to PlannedRenderer; with a renderer of another type the
        // reference cast throws.
        auto& planned = dynamic_cast<engine::PlannedRenderer&>(*renderer);
        planned.set_observer(&recorder);
        if (!game.Start(true, child.quality, error)) {
            std::fprintf(stderr, "bench_render_vs_raw: %s\n", error.c_str());
            status = 1;
        } else {
            // Comes after Start, which is given the preset, and before the settling frames, so the
            // recorded frame already uses the replaced size.
            if (child.shadowMapSize) engine::QualitySettings::set_shadowMapSize(child.shadowMapSize);
            for (int i = 0; i < 30; ++i) game.Frame();  // the preset's first frames: new shadow map, uploads
            recorder.Record();
            // Step and Show are called separately for this one frame, leaving room between them to
            // read the picture and the statistics.
            game.Step();
            if (!child.picture.empty() && !WritePicture(*renderer, child.picture)) {
                std::fprintf(stderr, "bench_render_vs_raw: cannot write %s\n", child.picture.c_str());
                status = 1;
            }
            // A copy, not a reference: the renderer's own statistics move on with the frames that
            // follow.
            const engine::RenderStats recorded = renderer->stats();  // of the frame the raw program draws
            game.Show();
            recorder.MarkChangedMeshes();
            game.Frame();
            // Closes the changes pass even if no overlay was reported to end it.
            recorder.Stop();
            // Detached before the measurement, so the recorder's callbacks add nothing to the
            // timed frames.
            planned.set_observer(nullptr);
            if (!frame_record::Save(child.record, recorder.frame())) {
                std::fprintf(stderr, "bench_render_vs_raw: cannot write %s\n", child.record.c_str());
                status = 1;
            }
            // CPU time gives the cost per frame and wall time the frame rate. With several threads
            // the two differ: 1.5 CPU seconds over 300 frames is 5 ms each, however long the run
            // took.
            const double cpuBefore = ProcessCpuSeconds();
            const auto wallBefore = std::chrono::steady_clock::now();
            const int frames = child.frames;
            for (int i = 0; i < frames; ++i) game.Frame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
            std::printf("game_cpu_ms_per_frame %.3f fps %.1f draw_calls %d triangles %ld level %d\n",
                        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / frames, frames / seconds, recorded.drawCalls,
                        recorded.triangles, game.level());
        }
    }
    // The renderer goes first, while the window's OpenGL context still exists.
    renderer.reset();
    window.reset();
    return status;
}

// Makes one shell word of any path. A quote inside closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a child with the rasteriser's threads set and reads its figures line.
Figures RunChild(const std::string& command, int threads) {
    Figures f;
    // The assignment in front of the command sets the variable for that child only, not for this
    // process.
    const std::string line = "LP_NUM_THREADS=" + std::to_string(threads) + " " + command;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return f;
    char buffer[512];
    std::string output;
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // The output has been read to its end by now, so the child cannot be stuck on a full pipe
    // while this waits for it. A nonzero exit discards what it printed.
    if (pclose(pipe) != 0) return f;
    std::istringstream in(output);
    std::string key;
    while (in >> key) {
        // Matching part of the key lets children put their own prefix before it, as
        // game_cpu_ms_per_frame does. Words not known here, such as level and its number, are read
        // as keys and skipped.
        if (key.find("cpu_ms_per_frame") != std::string::npos) f.ok = static_cast<bool>(in >> f.cpuMs);
        else if (key == "fps") in >> f.fps;
        else if (key == "draw_calls") in >> f.drawCalls;
        else if (key == "triangles") in >> f.triangles;
    }
    return f;
}

// Empty items are dropped, so "1,,2" gives 1 and 2.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// The name must match exactly, capitals included; out is left untouched when nothing matches.
bool ParseQuality(const std::string& name, GameQuality& out) {
    for (GameQuality q : {GameQuality::Lowest, GameQuality::Low, GameQuality::Medium, GameQuality::Best})
        if (name == Framework::Managers::Quality::GameQualityName(q)) {
            out = q;
            return true;
        }
    return false;
}

}  // namespace

// Plays two parts: with --game it is a child that measures and exits, otherwise the parent that
// starts the children and prints the table. Exits with 2 for an unknown preset and 1 if any pair
// failed.
int main(int argc, char** argv) {
    int frames = 300;
    std::string presets = "Low,Best", threads = "1,2,4,8";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--game" && i + 3 < argc) {
            ChildOptions child;
            if (!ParseQuality(argv[i + 1], child.quality)) return 2;
            child.record = argv[i + 2];
            // Text that is not a number reads as 0 and is raised to 1.
            child.frames = std::max(1, std::atoi(argv[i + 3]));
            // Options come in pairs of name and value; a last name without a value is ignored.
            for (int j = i + 4; j + 1 < argc; j += 2) {
                const std::string option = argv[j];
                if (option == "--picture") child.picture = argv[j + 1];
                else if (option == "--shadow-map") child.shadowMapSize = std::atoi(argv[j + 1]);
            }
            return PlayGame(child);
        }
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--presets" && i + 1 < argc) presets = argv[++i];
        else if (a == "--threads" && i + 1 < argc) threads = argv[++i];
    }
    // The link gives the executable's real path whatever the working directory, and raw_frame is
    // expected in the same directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path raw = self.parent_path() / "raw_frame";
    // The process id keeps runs going on at the same time from overwriting each other's record.
    // Within a run, each game child replaces the file.
    const std::filesystem::path record =
        std::filesystem::temp_directory_path() / ("parcel-frame-" + std::to_string(::getpid()) + ".bin");
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    std::printf("longest level, %d frames each, load average %.2f at the start\n", frames, load);
    // calls and triangles: those of the recorded frame, as the game counted them and as the raw program drew them.
    std::printf("%-7s %3s %12s %12s %7s %8s %8s %10s %10s %10s\n", "preset", "LP", "game_ms_cpu", "raw_ms_cpu",
                "ratio", "game_fps", "calls", "triangles", "raw_calls", "raw_tris");
    int failures = 0;
    for (const std::string& preset : Split(presets)) {
        GameQuality quality{};
        if (!ParseQuality(preset, quality)) {
            std::fprintf(stderr, "bench_render_vs_raw: no preset %s\n", preset.c_str());
            return 2;
        }
        for (const std::string& t : Split(threads)) {
            const int lp = std::max(1, std::atoi(t.c_str()));
            // The game must run first, as it writes the record that the raw program reads. The
            // preset needs no quoting because ParseQuality has already matched it to a known name.
            const Figures game = RunChild(Quote(self.string()) + " --game " + preset + " " + Quote(record.string()) +
                                              " " + std::to_string(frames),
                                          lp);
            // Skipped when the game failed, since the file could still hold the frame of an
            // earlier pair.
            const Figures rawFigures =
                game.ok ? RunChild(Quote(raw.string()) + " " + Quote(record.string()) + " " + std::to_string(frames), lp)
                        : Figures{};
            if (!game.ok || !rawFigures.ok) {
                std::printf("%-7s %3d   (a child failed)\n", preset.c_str(), lp);
                ++failures;
                continue;
            }
            // The ratio is CPU time against CPU time: 6 ms for the game and 4 ms for the raw
            // program print as 1.50.
            std::printf("%-7s %3d %12.2f %12.2f %7.2f %8.1f %8d %10ld %10d %10ld\n", preset.c_str(), lp, game.cpuMs,
                        rawFigures.cpuMs, game.cpuMs / rawFigures.cpuMs, game.fps, game.drawCalls, game.triangles,
                        rawFigures.drawCalls, rawFigures.triangles);
            // Shows each row as soon as its pair is done, even when the output goes to a file or
            // pipe.
            std::fflush(stdout);
        }
    }
    std::filesystem::remove(record);
    return failures ? 1 : 0;
}
