// The OpenGL renderer: instanced mesh batches with a directional light,
// a filtered shadow map, a sky gradient and fog; screen-space overlay quads;
// the GUI's draw lists. Everything stays within OpenGL ES 3.0.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PlannedRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLibrary.h"

namespace engine {
namespace {

using namespace engine::gl;

// The 28 floats of InstanceData make seven vec4 attributes: four for the model matrix, then tint,
// pivot with amount, and axis with receive flag. MeshFor enables that many, while DrawBatch writes
// out the 7, so a new field must change both along with the shader.
constexpr int kInstanceFloats = static_cast<int>(sizeof(InstanceData) / sizeof(float));
// Device buffers of a mesh not drawn for this many frames are released.
constexpr std::uint64_t kMeshIdleFrames = 120;
// How long a frame waits for the one before the last to finish drawing (ns).
constexpr GLuint64 kFrameWaitLimit = 2'000'000'000;

// A linked shader program with its uniform locations. Each location is cached from its first
// lookup, so the id must be linked before a name is asked for.
struct Program {
    GLuint id = 0;
    // Looked up once per name; a short list compared by text, so a frame allocates nothing.
    std::vector<std::pair<const char*, GLint>> locations;
    // The pointer test catches the usual case of the same literal, and strcmp covers equal text at
    // another address. The list stores the bare pointer, so names must outlive the program, as
    // string literals do. A uniform the shader does not use gives -1, which is cached too, and GL
    // ignores writes to location -1.
    GLint operator[](const char* name) {
        for (const auto& [n, location] : locations)
            if (n == name || std::strcmp(n, name) == 0) return location;
        locations.emplace_back(name, GetUniformLocation(id, name));
        return locations.back().second;
    }
};

// The device side of one Mesh. A vao of 0 means nothing has been created yet, which is how MeshFor
// tells a new entry from one to refresh.
struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizeiptr vertexCapacity = 0, indexCapacity = 0;  // bytes of storage the buffers hold
    // The Mesh version last uploaded; MeshFor uploads again when it differs from the mesh's own.
    unsigned version = 0;
    GLsizei indexCount = 0;
    // The value of frame_ at the last draw, compared with kMeshIdleFrames in BeginFrameDraw.
    std::uint64_t lastUsed = 0;
};

// What a scene without RenderSettings looks like (made once, never destroyed).
const RenderSettings& DefaultSettings() {
    static const RenderSettings* settings = new RenderSettings();
    return *settings;
}

// Alpha is dropped, and scale multiplies the three channels, which is how light intensity and the
// dimmer ground ambient are applied.
void SetColor3(GLint location, const Color& c, float scale = 1.0f) { Uniform3f(location, c.r * scale, c.g * scale, c.b * scale); }

// Writes size bytes into the buffer bound at target, keeping the buffer's
// storage while it is big enough and growing it by half again when not. Data
// whose size changes every frame (instances, particles, trails, the overlay)
// would otherwise have the driver allocate new storage at every upload; on
// the software rasteriser that churn grew the heap for good, a little at a time.
void StreamInto(GLenum target, GLsizeiptr& capacity, const void* data, GLsizeiptr size, GLenum usage) {
    // With a capacity of 1000 bytes, 1100 bytes of data allocate 1500, while 4000 bytes allocate
    // exactly 4000. The caller must have the buffer bound at target and pass the capacity that
    // belongs to that buffer, since nothing here can tell them apart.
    if (size > capacity) {
        capacity = std::max(size, capacity + capacity / 2);
        BufferData(target, capacity, nullptr, usage);
    }
    // Only the first size bytes are rewritten; what lies beyond them is left from earlier uploads,
    // so draws must stay within the counts of the current data.
    if (size > 0) BufferSubData(target, 0, size, data);
}

// The blend function of a transparent draw. The picture's own alpha is kept
// as alpha blending leaves it; additive draws leave it alone.
void SetBlend(BlendMode blend) {
    // A source of 0.8 at alpha 0.5 adds 0.4 to the picture when additive. With alpha blending, a
    // source of 1.0 at alpha 0.25 over 0.4 gives 0.25 + 0.3 = 0.55.
    if (blend == BlendMode::Additive)
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Turns the plans made by PlannedRenderer into GL calls. Meshes and textures get their device
// copies on first use and keep them in maps, and instances, overlay and GUI data stream through
// buffers that are reused from frame to frame. The passes share one GL state, so each sets what it
// depends on and puts back the masks and tests that would disturb the next.
class GlRenderer final : public PlannedRenderer {
public:
    // The GL functions must be loaded: the shadow map's largest size is the device's as well.
    explicit GlRenderer(const GlRendererOptions& options)
        : PlannedRenderer(std::min(options.maxShadowMapSize, MaxTextureSize())), options_(options) {}

    // Needs the GL context to be current still. The hooks go first because they hold this pointer.
    // After an Init that stopped halfway, many ids are still 0, and GL ignores 0 in its delete
    // calls.
    ~GlRenderer() override {
        Texture2D::SetUploadHook({});
        Texture2D::SetReleaseHook({});
        for (auto& [serial, mesh] : meshes_) ReleaseMesh(mesh);
        for (auto& [texture, id] : textures_) DeleteTextures(1, &id);
        for (GLuint t : {whiteTexture_, shadowTexture_}) DeleteTextures(1, &t);
        DeleteFramebuffers(1, &shadowFramebuffer_);
        for (GLuint b : {instanceBuffer_, screenBuffer_, guiVertexBuffer_, guiIndexBuffer_}) DeleteBuffers(1, &b);
        for (GLuint a : {emptyVao_, screenVao_, guiVao_}) DeleteVertexArrays(1, &a);
        for (Program* p : {&litForms_[0], &litForms_[1], &litForms_[2], &unlit_, &depth_, &sky_, &screen_})
            DeleteProgram(p->id);
        if (frameBeforeDone_) DeleteSync(frameBeforeDone_);
    }

    void SetDevice(GraphicsDeviceInfo info) { device_ = std::move(info); }

    // Builds the programs, then the fixed textures, buffers and vertex arrays. On failure it
    // returns false with error filled in and leaves what was already made to the destructor.
    bool Init(std::string& error) {
        // The index into this list is the index into litForms_ that DrawCamera picks: 0 without
        // shadows, 1 for hard ones, 2 for soft ones.
        static constexpr const char* kShadowTaps[] = {"#define SHADOW_TAPS 0\n", "#define SHADOW_TAPS 1\n",
                                                      "#define SHADOW_TAPS 4\n"};
        for (int form = 0; form < 3; ++form)
            if (!Build(litForms_[form], gl_shaders::kMeshVertex, gl_shaders::kLitFragment, error,
                       std::string(kShadowTaps[form]) + gl_shaders::kMeshFragmentCommon))
                return false;
        if (!Build(unlit_, gl_shaders::kMeshVertex, gl_shaders::kUnlitFragment, error, gl_shaders::kMeshFragmentCommon) ||
            !Build(depth_, gl_shaders::kMeshVertex, gl_shaders::kDepthFragment, error) ||
            !Build(sky_, gl_shaders::kSkyVertex, gl_shaders::kSkyFragment, error) ||
            !Build(screen_, gl_shaders::kScreenVertex, gl_shaders::kScreenFragment, error))
            return false;
        // Sampler uniforms are program state, so setting the unit once here lasts for the
        // program's life.
        for (Program* p : {&litForms_[0], &litForms_[1], &litForms_[2], &unlit_, &sky_, &screen_}) {
            UseProgram(p->id);
            Uniform1i((*p)["uTexture"], 0);
        }
        for (Program& lit : litForms_) {
            UseProgram(lit.id);
            // Samplers start out on unit 0. The shadow sampler must move, because GL refuses a
            // draw in which two samplers of different types use the same unit.
            Uniform1i(lit["uShadowMap"], 1);
        }

        GenBuffers(1, &instanceBuffer_);
        // The sky triangle has no vertex attributes, yet a core profile still demands a bound
        // vertex array to draw.
        GenVertexArrays(1, &emptyVao_);

        // The white texture stands in for "no texture" everywhere.
        GenTextures(1, &whiteTexture_);
        BindTexture(GL_TEXTURE_2D, whiteTexture_);
        // Samples as 1 in each channel.
        const unsigned char white[4] = {255, 255, 255, 255};
        TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mipmaps; without them the texture would count as
        // incomplete, so a filter that needs none is set.
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        // Shadow map: a depth texture compared in the shader with linear
        // filtering, sized for the quality setting now and again whenever it changes.
        GenTextures(1, &shadowTexture_);
        // Leaves the shadow texture bound on unit 0, which the parameter calls below rely on.
        SizeShadowMap(shadowMapSize());
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the result of comparing a reference depth with the stored one instead
        // of the depth itself. With LEQUAL it passes where the reference is no farther from the
        // light than the nearest caster, and the linear filter blends neighbouring results.
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        GenFramebuffers(1, &shadowFramebuffer_);
        BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has depth only, so drawing and reading colour are switched off; desktop
        // GL 3.3 would otherwise report it as incomplete.
        DrawBuffers(1, &none);
        ReadBuffer(GL_NONE);
        const GLenum status = CheckFramebufferStatus(GL_FRAMEBUFFER);
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error = "the shadow map's framebuffer is incomplete";
            return false;
        }

        // Screen-space quads: position, uv, float colour.
        GenVertexArrays(1, &screenVao_);
        GenBuffers(1, &screenBuffer_);
        // The attribute pointers below are recorded in the bound vertex array together with the
        // buffer bound at that moment, so DrawOverlay only has to bind the array again.
        BindVertexArray(screenVao_);
        BindBuffer(GL_ARRAY_BUFFER, screenBuffer_);
        const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
        EnableVertexAttribArray(0);
        VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
        EnableVertexAttribArray(1);
        VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
        EnableVertexAttribArray(2);
        VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));

        // The GUI's vertices: position, uv, byte colour.
        GenVertexArrays(1, &guiVao_);
        GenBuffers(1, &guiVertexBuffer_);
        GenBuffers(1, &guiIndexBuffer_);
        BindVertexArray(guiVao_);
        BindBuffer(GL_ARRAY_BUFFER, guiVertexBuffer_);
        // The index buffer binding belongs to the vertex array, so it must be bound while guiVao_
        // is.
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, guiIndexBuffer_);
        const auto guiStride = static_cast<GLsizei>(sizeof(ImDrawVert));
        EnableVertexAttribArray(0);
        VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, guiStride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
        EnableVertexAttribArray(1);
        VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, guiStride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
        EnableVertexAttribArray(2);
        // GL_TRUE normalises the bytes, so 255 arrives as 1.0 and the GUI can use the same screen
        // program as the overlay's float colours.
        VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, guiStride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
        BindVertexArray(0);

        // From here on the hooks call into this object, so it must stay at the same address until
        // the destructor clears them. Textures applied earlier are picked up by TextureId when
        // first drawn.
        Texture2D::SetUploadHook([this](Texture2D& t) { Upload(t); });
        Texture2D::SetReleaseHook([this](Texture2D& t) { Release(t); });
        // Empties GL's error flags so that a later check does not see leftovers from setup. The
        // count is bounded in case the context keeps reporting errors.
        for (int i = 0; i < 16 && GetError() != GL_NO_ERROR; ++i) {
        }
        return true;
    }

    const char* name() const override { return "opengl"; }

    // Reads the default framebuffer at the screen's size. GL hands the rows over from the bottom
    // up, so pixels[0] is the bottom-left corner. An empty screen gives false with the pixels left
    // as they were.
    bool ReadPixels(int& width, int& height, std::vector<Color32>& pixels) override {
        width = Screen::width();
        height = Screen::height();
        if (width <= 0 || height <= 0) return false;
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32{});
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        PixelStorei(GL_PACK_ALIGNMENT, 1);
        // The gl:: is needed: inside the class the plain name finds this method first. The same
        // holds for Finish below.
        gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (Color32& p : pixels) p.a = 255;  // the picture is opaque whatever blending left in alpha
        // GL keeps an error until it is read, so one raised by an earlier call makes this return
        // false as well.
        return GetError() == GL_NO_ERROR;
    }

    void Finish() override { gl::Finish(); }

protected:
    void BeginFrameDraw() override {
        // Comes before any of this frame's commands, so the fence it places marks the end of the
        // previous frame.
        ThrottleFrames();
        ++frame_;
        // Forget meshes that went out of use (a destroyed particle system, say).
        if (frame_ % 60 == 0) {
            // The sweep runs every 60 frames, so a mesh goes between 121 and 180 frames after its
            // last draw. One last drawn in frame 120 survives the sweep at 240, where the
            // difference is exactly 120, and goes at 300. Running before any draw of the frame, it
            // cannot pull buffers from under a batch.
            for (auto it = meshes_.begin(); it != meshes_.end();) {
                if (frame_ - it->second.lastUsed > kMeshIdleFrames) {
                    ReleaseMesh(it->second);
                    // erase returns the next valid iterator, so the loop advances either here or
                    // in the else branch, not both.
                    it = meshes_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        Viewport(0, 0, Screen::width(), Screen::height());
        // Clear obeys the scissor box and the write masks, so these are reset first; otherwise
        // parts of the last picture or its depth could remain.
        Disable(GL_SCISSOR_TEST);
        ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        DepthMask(GL_TRUE);
        ClearColor(0, 0, 0, 1);
        Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Fills the shadow map with depth as seen from the light, then leaves it bound on unit 1 for
    // the cameras. It uses its own instance list, which UploadInstances replaces when a camera is
    // drawn.
    void DrawShadows(const PassPlan& pass, const FrameLighting& lighting) override {
        ActiveTexture(GL_TEXTURE1);
        // Takes the shadow map off the unit the lit shaders read it from, as sampling a texture
        // that is also the render target is undefined in GL.
        BindTexture(GL_TEXTURE_2D, 0);
        // The quality setting can change while running; new storage is made only when the size
        // differs from what the texture holds.
        if (lighting.shadowMapSize != shadowTextureSize_) SizeShadowMap(lighting.shadowMapSize);
        BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        Viewport(0, 0, shadowTextureSize_, shadowTextureSize_);
        Disable(GL_SCISSOR_TEST);
        Disable(GL_BLEND);
        Enable(GL_DEPTH_TEST);
        DepthFunc(GL_LEQUAL);
        DepthMask(GL_TRUE);
        Clear(GL_DEPTH_BUFFER_BIT);
        // Both sides cast (planes and open shapes), pushed back a little against acne.
        Disable(GL_CULL_FACE);
        Enable(GL_POLYGON_OFFSET_FILL);
        PolygonOffset(1.5f, 3.0f);
        UseProgram(depth_.id);
        // The depth program is built from the same vertex source as the lit ones, so it takes the
        // light's matrix where they take the camera's view and projection.
        UniformMatrix4fv(depth_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(lighting.lightViewProjection));
        UniformMatrix4fv(depth_["uLightViewProjection"], 1, GL_FALSE, glm::value_ptr(lighting.lightViewProjection));
        // The offset along the normal is for receivers being looked up in the map; casters are
        // drawn where they are.
        Uniform1f(depth_["uShadowNormalOffset"], 0.0f);
        UploadInstances(pass);
        for (const Batch& batch : pass.batches) DrawBatch(batch);
        Disable(GL_POLYGON_OFFSET_FILL);
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        ActiveTexture(GL_TEXTURE1);
        BindTexture(GL_TEXTURE_2D, shadowTexture_);
        ActiveTexture(GL_TEXTURE0);
    }

    // Draws one camera into its rectangle of the screen: clear, uniforms, opaque batches, sky,
    // transparent batches. It relies on the plan listing opaque batches before transparent ones,
    // and binds again only what differs from the batch before.
    void DrawCamera(const Camera& camera, const PassPlan& pass, const FrameLighting& lighting) override {
        const Rect r = camera.pixelRect();
        // Adding a half before truncating rounds to the nearest pixel: 319.6 becomes 320 and 319.4
        // becomes 319.
        const GLint x = static_cast<GLint>(r.x + 0.5f), y = static_cast<GLint>(r.y + 0.5f);
        const GLsizei w = static_cast<GLsizei>(r.width + 0.5f), h = static_cast<GLsizei>(r.height + 0.5f);
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        Viewport(x, y, w, h);
        // The viewport does not limit Clear, but the scissor box does, so this keeps one camera
        // from wiping another's part of the screen.
        Scissor(x, y, w, h);
        Enable(GL_SCISSOR_TEST);
        DepthMask(GL_TRUE);

        const Matrix4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
        const RenderSettings& settings = lighting.settings ? *lighting.settings : DefaultSettings();
        if (camera.clearWithSky) {
            Clear(GL_DEPTH_BUFFER_BIT);  // the sky fills what stays empty, after the opaque meshes
        } else {
            const Color& c = camera.backgroundColor;
            ClearColor(c.r, c.g, c.b, 1.0f);
            Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }

        const Vector3 eye = camera.transform().position();
        // Fog needs RenderSettings in the scene; the defaults supply colours and distances but
        // cannot switch it on.
        const bool fog = lighting.settings && settings.fog;
        // The lit program's form for this frame's shadows.
        Program& lit = litForms_[!lighting.shadows ? 0 : lighting.softShadows ? 2 : 1];
        // Uniform values belong to each program, so both the lit form in use and the unlit one
        // need them for this camera.
        for (Program* p : {&lit, &unlit_}) {
            UseProgram(p->id);
            UniformMatrix4fv((*p)["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
            Uniform3f((*p)["uCameraPosition"], eye.x, eye.y, eye.z);
            SetColor3((*p)["uFogColor"], settings.fogColor);
            Uniform3f((*p)["uFog"], settings.fogStart, settings.fogEnd, fog ? 1.0f : 0.0f);
        }
        UseProgram(lit.id);
        UniformMatrix4fv(lit["uLightViewProjection"], 1, GL_FALSE, glm::value_ptr(lighting.lightViewProjection));
        // The lookup offset is one and a half shadow texels measured in world units, so it shrinks
        // as the map gets finer.
        Uniform1f(lit["uShadowNormalOffset"], lighting.shadowTexelWorld * 1.5f);
        Uniform1f(lit["uShadows"], lighting.shadows ? 1.0f : 0.0f);
        // The max avoids dividing by zero when the map size is 0; a 2048 map gives 1/2048.
        const float texel = 1.0f / static_cast<float>(std::max(lighting.shadowMapSize, 1));
        Uniform2f(lit["uShadowTexel"], texel, texel);
        if (lighting.light) {
            const Vector3 d = lighting.light->direction();
            Uniform3f(lit["uLightDirection"], d.x, d.y, d.z);
            SetColor3(lit["uLightColor"], lighting.light->color, lighting.light->intensity);
            Uniform1f(lit["uShadowStrength"], std::clamp(lighting.light->shadowStrength, 0.0f, 1.0f));
        } else {
            // Uniforms keep their values between frames, so without a light the old one must be
            // overwritten with black and zero strength.
            Uniform3f(lit["uLightDirection"], 0, -1, 0);
            Uniform3f(lit["uLightColor"], 0, 0, 0);
            Uniform1f(lit["uShadowStrength"], 0.0f);
        }
        SetColor3(lit["uAmbientSky"], settings.ambientColor);
        SetColor3(lit["uAmbientGround"], settings.ambientColor, 0.55f);
        ActiveTexture(GL_TEXTURE1);
        BindTexture(GL_TEXTURE_2D, shadowTexture_);
        ActiveTexture(GL_TEXTURE0);

        Enable(GL_DEPTH_TEST);
        DepthFunc(GL_LEQUAL);
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        UploadInstances(pass);
        GLuint currentProgram = 0;
        const Material* currentMaterial = nullptr;
        const Texture2D* currentTexture = nullptr;
        // A separate flag because null is a real value for currentTexture, the one that draws
        // white.
        bool haveTexture = false;
        int blendState = -1;  // -1 unknown, 0 opaque, else 1 + the blend mode
        bool skyDrawn = !camera.clearWithSky;
        auto drawSky = [&] {
            skyDrawn = true;
            DrawSky(camera, viewProjection, settings);
            // DrawSky switched the program and the blend, depth and cull state behind the loop's
            // back. Clearing both records makes the next batch set them again, and the program
            // change resets material and texture in turn.
            currentProgram = 0;
            blendState = -1;
        };
        for (const Batch& batch : pass.batches) {
            // Transparent draws mix with what is already there, so the sky has to be in place
            // before the first of them.
            if (batch.transparent && !skyDrawn) drawSky();
            const int wantedBlend = batch.transparent ? 1 + static_cast<int>(batch.blend) : 0;
            if (wantedBlend != blendState) {
                blendState = wantedBlend;
                if (batch.transparent) {
                    Enable(GL_BLEND);
                    SetBlend(batch.blend);
                    // Transparent surfaces are still tested against depth but do not write it, so
                    // one does not hide another drawn after it.
                    DepthMask(GL_FALSE);
                    Disable(GL_CULL_FACE);
                } else {
                    Disable(GL_BLEND);
                    DepthMask(GL_TRUE);
                    Enable(GL_CULL_FACE);
                    CullFace(GL_BACK);
                    FrontFace(GL_CW);  // the winding rule of Mesh.h
                }
            }
            Program& program = batch.shader == ShaderKind::Lit ? lit : unlit_;
            if (program.id != currentProgram) {
                UseProgram(program.id);
                currentProgram = program.id;
                // uColor is stored per program, so after a switch even the same material has to
                // write it again.
                currentMaterial = nullptr;
            }
            if (batch.material != currentMaterial) {
                currentMaterial = batch.material;
                const Color& c = batch.material->color;
                const float brightness = FramePlan::Brightness(batch.material);
                Uniform4f(program["uColor"], c.r * brightness, c.g * brightness, c.b * brightness,
                          c.a * FramePlan::Alpha(batch.material));
                haveTexture = false;
            }
            // The draw's own texture wins over the material's. When neither gives one, TextureId
            // supplies white.
            const Texture2D* texture = batch.texture ? batch.texture : TextureLibrary::Get(batch.material->texture);
            if (!haveTexture || texture != currentTexture) {
                BindTexture(GL_TEXTURE_2D, TextureId(texture));
                currentTexture = texture;
                haveTexture = true;
            }
            DrawBatch(batch);
        }
        // Without transparent batches the loop had no occasion to draw the sky.
        if (!skyDrawn) drawSky();
        // A transparent batch leaves depth writes off, which would also block the depth clear of a
        // later pass.
        DepthMask(GL_TRUE);
        Disable(GL_BLEND);
        Disable(GL_SCISSOR_TEST);
    }

    void DrawSky(const Camera& camera, const Matrix4& viewProjection, const RenderSettings& settings) {
        Enable(GL_DEPTH_TEST);
        // LEQUAL lets a fragment at depth 1 pass where the buffer still holds its cleared value of
        // 1; LESS would reject it.
        DepthFunc(GL_LEQUAL);
        DepthMask(GL_FALSE);
        Disable(GL_BLEND);
        Disable(GL_CULL_FACE);
        UseProgram(sky_.id);
        const Matrix4 inverse = glm::inverse(viewProjection);
        UniformMatrix4fv(sky_["uInverseViewProjection"], 1, GL_FALSE, glm::value_ptr(inverse));
        SetColor3(sky_["uSkyTop"], settings.skyTop);
        SetColor3(sky_["uSkyHorizon"], settings.skyHorizon);
        Uniform1f(sky_["uOrthographic"], camera.orthographic ? 1.0f : 0.0f);
        BindVertexArray(emptyVao_);
        // Three vertices without any buffer: the vertex shader has only the vertex number to work
        // from.
        DrawArrays(GL_TRIANGLES, 0, 3);
        BindVertexArray(0);
        DepthMask(GL_TRUE);
    }

    void DrawOverlay(const OverlayPlan& overlay) override {
        if (overlay.batches.empty()) return;
        const int width = Screen::width(), height = Screen::height();
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        Viewport(0, 0, width, height);
        Disable(GL_SCISSOR_TEST);
        Disable(GL_DEPTH_TEST);
        Disable(GL_CULL_FACE);
        Enable(GL_BLEND);
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        UseProgram(screen_.id);
        // Maps pixels to clip space with the origin at the bottom-left and y pointing up. DrawGui
        // swaps the last two arguments because ImGui counts y downwards from the top.
        const Matrix4 projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
        UniformMatrix4fv(screen_["uProjection"], 1, GL_FALSE, glm::value_ptr(projection));
        BindVertexArray(screenVao_);
        BindBuffer(GL_ARRAY_BUFFER, screenBuffer_);
        StreamInto(GL_ARRAY_BUFFER, screenCapacity_, overlay.vertices.data(),
                   static_cast<GLsizeiptr>(overlay.vertices.size() * sizeof(OverlayVertex)), GL_STREAM_DRAW);
        ActiveTexture(GL_TEXTURE0);
        for (const OverlayBatch& batch : overlay.batches) {
            SetBlend(batch.blend);
            BindTexture(GL_TEXTURE_2D, TextureId(batch.texture));
            DrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex), static_cast<GLsizei>(batch.vertexCount));
        }
        BindVertexArray(0);
        Disable(GL_BLEND);
    }

    void DrawGui() override {
        const ImDrawData* data = ImGui::GetDrawData();
        // There is nothing to draw until ImGui has rendered a frame; the draw data it returns is
        // ImGui's own and is only read here.
        if (!data || !data->Valid || data->CmdListsCount == 0) return;
        const int width = Screen::width(), height = Screen::height();
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        Viewport(0, 0, width, height);
        Disable(GL_DEPTH_TEST);
        Disable(GL_CULL_FACE);
        Enable(GL_BLEND);
        Enable(GL_SCISSOR_TEST);
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        UseProgram(screen_.id);
        const Matrix4 projection = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
        UniformMatrix4fv(screen_["uProjection"], 1, GL_FALSE, glm::value_ptr(projection));
        BindVertexArray(guiVao_);
        BindBuffer(GL_ARRAY_BUFFER, guiVertexBuffer_);
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, guiIndexBuffer_);
        ActiveTexture(GL_TEXTURE0);
        // ImGui's index type is a compile-time choice of 16 or 32 bits, so the GL type follows its
        // size.
        const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        for (int i = 0; i < data->CmdListsCount; ++i) {
            const ImDrawList* list = data->CmdLists[i];
            // Each list overwrites the buffers from the start. GL keeps commands in order, so the
            // draws of the list before still see their own data.
            StreamInto(GL_ARRAY_BUFFER, guiVertexCapacity_, list->VtxBuffer.Data,
                       static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)), GL_STREAM_DRAW);
            StreamInto(GL_ELEMENT_ARRAY_BUFFER, guiIndexCapacity_, list->IdxBuffer.Data,
                       static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)), GL_STREAM_DRAW);
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                // Commands that carry a callback are skipped and the callback is not run.
                if (cmd.UserCallback || cmd.ElemCount == 0) continue;
                const ImVec4 clip = cmd.ClipRect;
                // Also keeps a negative width or height from reaching Scissor, which GL treats as
                // an error.
                if (clip.z <= clip.x || clip.w <= clip.y) continue;
                // The clip rectangle is left, top, right, bottom measured from the top, while GL's
                // scissor starts at the bottom. On a screen 720 high, a clip from y 100 to 200
                // starts at 720 - 200 = 520 and is 100 high.
                Scissor(static_cast<GLint>(clip.x), static_cast<GLint>(static_cast<float>(height) - clip.w),
                        static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
                // The GUI's texture ids are Texture2D pointers, not GL names, and go through the
                // same lookup as other textures; null draws white.
                BindTexture(GL_TEXTURE_2D, TextureId(static_cast<const Texture2D*>(cmd.GetTexID())));
                // The offset is given in bytes: with 16-bit indices, an IdxOffset of 300 becomes
                // 600.
                DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                             reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
            }
        }
        BindVertexArray(0);
        Disable(GL_SCISSOR_TEST);
        Disable(GL_BLEND);
    }

private:
    // Lets the driver fall at most one frame behind. Without a display nothing
    // paces the frames, and the software rasteriser queues as many as it is
    // handed, keeping the memory of each frame it ever had queued at once: on
    // a loaded machine the process grew by tens of megabytes, in steps.
    void ThrottleFrames() {
        if (!options_.throttleFrames) return;
        const GLsync previousFrameDone = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (frameBeforeDone_) {
            // In frame N this waits for the fence placed when frame N-1 began, which is the end of
            // frame N-2. The flush bit makes sure the fence has been submitted, so the wait can
            // end. The result is not examined: after the limit the frame simply goes on.
            ClientWaitSync(frameBeforeDone_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitLimit);
            DeleteSync(frameBeforeDone_);
        }
        frameBeforeDone_ = previousFrameDone;
    }

    // fragmentShared, when given, goes before the fragment source (the mesh shaders' common part).
    bool Build(Program& program, const char* vertexSource, const char* fragmentSource, std::string& error,
               const std::string& fragmentShared = "") {
        // The version line has to come before anything else in a shader, so this prefix is the
        // first of the three source strings. ES gives fragment shaders no default float precision,
        // hence the extra lines.
        const std::string prefix = options_.gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                                   "precision highp sampler2DShadow;\n"
                                                 : "#version 330 core\n";
        auto compile = [&](GLenum kind, const std::string& shared, const char* source) -> GLuint {
            const GLuint shader = CreateShader(kind);
            const char* parts[] = {prefix.c_str(), shared.c_str(), source};
            ShaderSource(shader, 3, parts, nullptr);
            CompileShader(shader);
            GLint ok = 0;
            GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                char log[2048] = {};
                GetShaderInfoLog(shader, sizeof(log), nullptr, log);
                error = std::string("a shader does not compile: ") + log;
                DeleteShader(shader);
                return 0;
            }
            return shader;
        };
        const GLuint vs = compile(GL_VERTEX_SHADER, "", vertexSource);
        if (!vs) return false;
        const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShared, fragmentSource);
        if (!fs) {
            DeleteShader(vs);
            return false;
        }
        program.id = CreateProgram();
        AttachShader(program.id, vs);
        AttachShader(program.id, fs);
        LinkProgram(program.id);
        // An attached shader is only marked for deletion and lives as long as its program, so both
        // can be let go now whether or not the link succeeded.
        DeleteShader(vs);
        DeleteShader(fs);
        GLint ok = 0;
        GetProgramiv(program.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            GetProgramInfoLog(program.id, sizeof(log), nullptr, log);
            error = std::string("a shader program does not link: ") + log;
            return false;
        }
        return true;
    }

    static int MaxTextureSize() {
        GLint size = 0;
        GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // Falls back to 2048, the least that OpenGL ES 3.0 guarantees, when the query yields
        // nothing.
        return size > 0 ? size : 2048;
    }

    // New storage for the shadow map, left bound to the first texture unit;
    // the framebuffer keeps it attached.
    void SizeShadowMap(int size) {
        ActiveTexture(GL_TEXTURE0);
        BindTexture(GL_TEXTURE_2D, shadowTexture_);
        // Replacing the storage keeps the texture's name and parameters, so the filter and compare
        // settings from Init still apply after a resize.
        TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        shadowTextureSize_ = size;
    }

    // Must run before the DrawBatch calls of the same plan, since firstInstance counts from the
    // start of this buffer.
    void UploadInstances(const PassPlan& pass) {
        BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        StreamInto(GL_ARRAY_BUFFER, instanceCapacity_, pass.instances.data(),
                   static_cast<GLsizeiptr>(pass.instances.size() * sizeof(InstanceData)), GL_STREAM_DRAW);
    }

    void DrawBatch(const Batch& batch) {
        GpuMesh& mesh = MeshFor(*batch.mesh);
        BindVertexArray(mesh.vao);
        // MeshFor may have left the mesh's vertex buffer bound, and the pointers below take
        // whichever buffer is bound now.
        BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // OpenGL ES 3.0 has no draw call with a first instance, so the attribute pointers are
        // moved instead. For firstInstance 3 the base is 3 * 112 = 336 bytes, and column 2 starts
        // at 336 + 32 = 368.
        const std::size_t base = static_cast<std::size_t>(batch.firstInstance) * sizeof(InstanceData);
        const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
        for (int column = 0; column < 7; ++column)
            VertexAttribPointer(static_cast<GLuint>(4 + column), 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + static_cast<std::size_t>(column) * 4 * sizeof(float)));
        DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(batch.instanceCount));
        BindVertexArray(0);
    }

    // Returns the device copy of a mesh, creating it on first use and refreshing it when the
    // version changed. The reference stays valid while other meshes are added, as unordered_map
    // does not move its elements.
    GpuMesh& MeshFor(const Mesh& mesh) {
        GpuMesh& gpu = meshes_[mesh.serial()];
        gpu.lastUsed = frame_;
        // The vao test is needed as well: a new entry has version 0, which could match the mesh's
        // and leave it without buffers.
        if (gpu.vao && gpu.version == mesh.version()) return gpu;
        if (!gpu.vao) {
            GenVertexArrays(1, &gpu.vao);
            GenBuffers(1, &gpu.vertexBuffer);
            GenBuffers(1, &gpu.indexBuffer);
            BindVertexArray(gpu.vao);
            BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
            BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
            const auto stride = static_cast<GLsizei>(sizeof(Vertex));
            EnableVertexAttribArray(0);
            VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
            EnableVertexAttribArray(1);
            VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
            EnableVertexAttribArray(2);
            VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
            EnableVertexAttribArray(3);
            VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
            BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            // Locations 4 to 10 advance once per instance rather than per vertex. Their pointers
            // are left to DrawBatch because they differ for each batch.
            for (GLuint a = 4; a < 4 + static_cast<GLuint>(kInstanceFloats / 4); ++a) {
                EnableVertexAttribArray(a);
                VertexAttribDivisor(a, 1);
            }
        } else {
            BindVertexArray(gpu.vao);
        }
        // After the setup above the instance buffer is the one bound, and without this line the
        // vertices would be written over the instance data.
        BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        // A mesh uploaded again is a dynamic one (particles, trails): it keeps its storage.
        const GLenum usage = gpu.vertexCapacity == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
        StreamInto(GL_ARRAY_BUFFER, gpu.vertexCapacity, mesh.vertices.data(),
                   static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), usage);
        // Reaches the right index buffer only because the mesh's vertex array is bound, which
        // holds that binding.
        StreamInto(GL_ELEMENT_ARRAY_BUFFER, gpu.indexCapacity, mesh.indices.data(),
                   static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), usage);
        // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
        BindVertexArray(0);
        gpu.version = mesh.version();
        gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
        return gpu;
    }

    static void ReleaseMesh(GpuMesh& mesh) {
        DeleteVertexArrays(1, &mesh.vao);
        DeleteBuffers(1, &mesh.vertexBuffer);
        DeleteBuffers(1, &mesh.indexBuffer);
        mesh = GpuMesh{};
    }

    // Gives the GL texture to bind, falling back to white. It may upload on the way, which changes
    // the binding of unit 0, so callers bind the returned id afterwards.
    GLuint TextureId(const Texture2D* texture) {
        if (!texture || texture->width() == 0 || texture->height() == 0) return whiteTexture_;
        auto it = textures_.find(texture);
        if (it != textures_.end()) return it->second;
        // Applied before this renderer existed: upload now. Never applied: its
        // pixels were never handed over, so it draws plain.
        if (texture->uploadCount() == 0) return whiteTexture_;
        Upload(const_cast<Texture2D&>(*texture));
        return textures_[texture];
    }

    // Serves both as the upload hook and as the late upload from TextureId. The GL name is kept
    // when a texture is applied again, and its size may change since the storage is specified
    // anew.
    void Upload(Texture2D& texture) {
        GLuint& id = textures_[&texture];
        if (!id) GenTextures(1, &id);
        ActiveTexture(GL_TEXTURE0);
        BindTexture(GL_TEXTURE_2D, id);
        // Rows are read as tightly packed, without padding at their ends.
        PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   texture.pixels().empty() ? nullptr : texture.pixels().data());
        // Only level 0 is uploaded, so the filter must be one that needs no mipmaps.
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // The map is keyed by address, so the entry has to go with the texture; another one created at
    // the same address would otherwise find the old picture. A texture that was not uploaded has
    // no entry and nothing to free.
    void Release(Texture2D& texture) {
        auto it = textures_.find(&texture);
        if (it == textures_.end()) return;
        DeleteTextures(1, &it->second);
        textures_.erase(it);
    }

    GlRendererOptions options_;
    // The lit program in its three forms, by ShadowQuality: no shadows, hard, soft.
    Program litForms_[3];
    Program unlit_, depth_, sky_, screen_;
    GLuint instanceBuffer_ = 0, emptyVao_ = 0, whiteTexture_ = 0;
    GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
    // The side of the storage shadowTexture_ holds now, which DrawShadows compares with the wanted
    // size.
    int shadowTextureSize_ = 0;
    GLuint screenVao_ = 0, screenBuffer_ = 0;
    GLuint guiVao_ = 0, guiVertexBuffer_ = 0, guiIndexBuffer_ = 0;
    // Bytes allocated for each streamed buffer, updated by StreamInto and not to be changed
    // elsewhere without reallocating the buffer.
    GLsizeiptr instanceCapacity_ = 0, screenCapacity_ = 0, guiVertexCapacity_ = 0, guiIndexCapacity_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<const Texture2D*, GLuint> textures_;
    // Counts frames from 1, raised before anything is drawn, so no lastUsed is ahead of it and the
    // unsigned subtraction in the sweep cannot wrap.
    std::uint64_t frame_ = 0;
    GLsync frameBeforeDone_ = nullptr;  // placed as the last frame began: the end of the one before it
};

}  // namespace

// Needs a current GL context. The functions are loaded before the renderer is constructed, because
// its constructor already queries the largest texture size. On failure it returns null with error
// set, and a renderer whose Init failed is destroyed on the way out, freeing what it had made.
std::unique_ptr<Renderer> CreateGlRenderer(GlProcLoader getProc, const GlRendererOptions& options, std::string& error) {
    std::string missing;
    if (!gl::Load(getProc, missing)) {
        error = "the OpenGL context lacks " + missing;
        return nullptr;
    }
    auto renderer = std::make_unique<GlRenderer>(options);
    if (!renderer->Init(error)) return nullptr;
    renderer->SetDevice(QueryGlDevice(getProc, options.gles));
    return renderer;
}

}  // namespace engine
