// The yardstick for the game's renderer: a plain SDL2 + OpenGL 3.3 program
// that draws a recorded frame of the game (FrameRecord.h) over and over, with
// the same calls, triangles, shadow pass and resolution, and reports the
// process's CPU time per frame (the rasteriser's threads included).
//
//   raw_frame RECORD FRAMES [PICTURE.ppm]
//
// prints "raw_cpu_ms_per_frame X draw_calls N triangles T"; with a picture
// path it also writes the last frame there (to compare with the game's).
//
// What it does per frame is what any program drawing a moving scene must do:
// stream the instances of every pass and the vertices of the dynamic meshes,
// draw the shadow map, then each camera (opaque batches, the sky, transparent
// batches) and the overlay, and swap. What it leaves out is everything an
// engine adds on top: no scene, no components, no planning, no state caches.

#include <SDL2/SDL.h>
#include <GL/glcorearb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "FrameRecord.h"

namespace {

// The entry points, looked up from the context.
struct GlFunctions {
    // Each pointer has the type glcorearb.h gives that call, which lets Find deduce its cast from
    // the member alone. A new member also needs its entry in LoadGl; without one it stays null and
    // the first call through it crashes.
    PFNGLVIEWPORTPROC viewport;
    PFNGLSCISSORPROC scissor;
    PFNGLENABLEPROC enable;
    PFNGLDISABLEPROC disable;
    PFNGLCLEARPROC clear;
    PFNGLCLEARCOLORPROC clearColor;
    PFNGLDEPTHFUNCPROC depthFunc;
    PFNGLDEPTHMASKPROC depthMask;
    PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate;
    PFNGLCULLFACEPROC cullFace;
    PFNGLFRONTFACEPROC frontFace;
    PFNGLPOLYGONOFFSETPROC polygonOffset;
    PFNGLREADPIXELSPROC readPixels;
    PFNGLPIXELSTOREIPROC pixelStorei;
    PFNGLGENBUFFERSPROC genBuffers;
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLBUFFERDATAPROC bufferData;
    PFNGLBUFFERSUBDATAPROC bufferSubData;
    PFNGLGENVERTEXARRAYSPROC genVertexArrays;
    PFNGLBINDVERTEXARRAYPROC bindVertexArray;
    PFNGLENABLEVERTEXATTRIBARRAYPROC enableVertexAttribArray;
    PFNGLVERTEXATTRIBPOINTERPROC vertexAttribPointer;
    PFNGLVERTEXATTRIBDIVISORPROC vertexAttribDivisor;
    PFNGLDRAWELEMENTSINSTANCEDPROC drawElementsInstanced;
    PFNGLDRAWARRAYSPROC drawArrays;
    PFNGLGENTEXTURESPROC genTextures;
    PFNGLBINDTEXTUREPROC bindTexture;
    PFNGLACTIVETEXTUREPROC activeTexture;
    PFNGLTEXIMAGE2DPROC texImage2D;
    PFNGLTEXPARAMETERIPROC texParameteri;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLDRAWBUFFERSPROC drawBuffers;
    PFNGLCREATESHADERPROC createShader;
    PFNGLSHADERSOURCEPROC shaderSource;
    PFNGLCOMPILESHADERPROC compileShader;
    PFNGLGETSHADERIVPROC getShaderiv;
    PFNGLGETSHADERINFOLOGPROC getShaderInfoLog;
    PFNGLCREATEPROGRAMPROC createProgram;
    PFNGLATTACHSHADERPROC attachShader;
    PFNGLLINKPROGRAMPROC linkProgram;
    PFNGLGETPROGRAMIVPROC getProgramiv;
    PFNGLUSEPROGRAMPROC useProgram;
    PFNGLGETUNIFORMLOCATIONPROC getUniformLocation;
    PFNGLUNIFORM1IPROC uniform1i;
    PFNGLUNIFORM1FPROC uniform1f;
    PFNGLUNIFORM2FPROC uniform2f;
    PFNGLUNIFORM3FVPROC uniform3fv;
    PFNGLUNIFORM4FVPROC uniform4fv;
    PFNGLUNIFORMMATRIX4FVPROC uniformMatrix4fv;
};
// Static storage, so every pointer is null until main has made a context and run LoadGl. Nothing
// that compiles, uploads or draws may run earlier.
GlFunctions gl;

// F is deduced from the member passed in, so the untyped address is cast to exactly that member's
// signature. A failed lookup prints the name here, which is why LoadGl needs no message of its
// own.
template <class F>
bool Find(F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    if (!f) std::fprintf(stderr, "raw_frame: no %s\n", name);
    return f != nullptr;
}

// The chain stops at the first entry point that is not found, so at most one name is reported and
// the members after it stay null. It needs a current OpenGL context.
bool LoadGl() {
    return Find(gl.viewport, "glViewport") && Find(gl.scissor, "glScissor") && Find(gl.enable, "glEnable") &&
           Find(gl.disable, "glDisable") && Find(gl.clear, "glClear") && Find(gl.clearColor, "glClearColor") &&
           Find(gl.depthFunc, "glDepthFunc") && Find(gl.depthMask, "glDepthMask") &&
           Find(gl.blendFuncSeparate, "glBlendFuncSeparate") && Find(gl.cullFace, "glCullFace") &&
           Find(gl.frontFace, "glFrontFace") && Find(gl.polygonOffset, "glPolygonOffset") &&
           Find(gl.readPixels, "glReadPixels") && Find(gl.pixelStorei, "glPixelStorei") &&
           Find(gl.genBuffers, "glGenBuffers") && Find(gl.bindBuffer, "glBindBuffer") &&
           Find(gl.bufferData, "glBufferData") && Find(gl.bufferSubData, "glBufferSubData") &&
           Find(gl.genVertexArrays, "glGenVertexArrays") && Find(gl.bindVertexArray, "glBindVertexArray") &&
           Find(gl.enableVertexAttribArray, "glEnableVertexAttribArray") &&
           Find(gl.vertexAttribPointer, "glVertexAttribPointer") &&
           Find(gl.vertexAttribDivisor, "glVertexAttribDivisor") &&
           Find(gl.drawElementsInstanced, "glDrawElementsInstanced") && Find(gl.drawArrays, "glDrawArrays") &&
           Find(gl.genTextures, "glGenTextures") && Find(gl.bindTexture, "glBindTexture") &&
           Find(gl.activeTexture, "glActiveTexture") && Find(gl.texImage2D, "glTexImage2D") &&
           Find(gl.texParameteri, "glTexParameteri") && Find(gl.genFramebuffers, "glGenFramebuffers") &&
           Find(gl.bindFramebuffer, "glBindFramebuffer") &&
           Find(gl.framebufferTexture2D, "glFramebufferTexture2D") && Find(gl.drawBuffers, "glDrawBuffers") &&
           Find(gl.createShader, "glCreateShader") && Find(gl.shaderSource, "glShaderSource") &&
           Find(gl.compileShader, "glCompileShader") && Find(gl.getShaderiv, "glGetShaderiv") &&
           Find(gl.getShaderInfoLog, "glGetShaderInfoLog") && Find(gl.createProgram, "glCreateProgram") &&
           Find(gl.attachShader, "glAttachShader") && Find(gl.linkProgram, "glLinkProgram") &&
           Find(gl.getProgramiv, "glGetProgramiv") && Find(gl.useProgram, "glUseProgram") &&
           Find(gl.getUniformLocation, "glGetUniformLocation") && Find(gl.uniform1i, "glUniform1i") &&
           Find(gl.uniform1f, "glUniform1f") && Find(gl.uniform2f, "glUniform2f") &&
           Find(gl.uniform3fv, "glUniform3fv") && Find(gl.uniform4fv, "glUniform4fv") &&
           Find(gl.uniformMatrix4fv, "glUniformMatrix4fv");
}

// A mesh's vertices with the instance data: model matrix, tint, then the
// deformation and shadow flag. The raw program has no deformation, so it
// only reads the flag.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 4) in mat4 model;
layout(location = 8) in vec4 tint;
layout(location = 10) in vec4 axisReceive;
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;
uniform float normalOffset;
out vec3 worldPos;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 vertexColor;
out vec4 lightPos;
out float receives;
void main() {
    vec4 w = model * vec4(position, 1.0);
    vec3 n = normalize(mat3(model) * normal);
    worldPos = w.xyz;
    worldNormal = n;
    texCoord = uv;
    vertexColor = color * tint;
    receives = axisReceive.w;
    lightPos = lightViewProjection * vec4(w.xyz + n * normalOffset, 1.0);
    gl_Position = viewProjection * w;
}
)";

// Directional light with a hemisphere ambient, a specular highlight, the
// shadow map read with TAPS comparisons (the game's preset's), and linear fog.
const char* const kLitShader = R"(
in vec3 worldPos;
in vec3 worldNormal;
in vec2 texCoord;
in vec4 vertexColor;
in vec4 lightPos;
in float receives;
uniform vec4 baseColor;
uniform sampler2D albedo;
uniform sampler2DShadow shadowMap;
uniform vec2 shadowTexel;
uniform float shadowStrength;
uniform vec3 lightDirection, lightColor, ambientSky, ambientGround;
uniform vec3 eye, fogColor, fog;
out vec4 outColor;
float Visible() {
#if TAPS == 0
    return 1.0;
#else
    vec3 s = lightPos.xyz / lightPos.w * 0.5 + 0.5;
    if (any(lessThanEqual(s.xy, vec2(0.0))) || any(greaterThanEqual(s, vec3(1.0)))) return 1.0;
#if TAPS == 1
    return texture(shadowMap, s);
#else
    vec2 o = shadowTexel * 0.75;
    return 0.25 * (texture(shadowMap, vec3(s.xy - o, s.z)) + texture(shadowMap, vec3(s.x + o.x, s.y - o.y, s.z)) +
                   texture(shadowMap, vec3(s.x - o.x, s.y + o.y, s.z)) + texture(shadowMap, vec3(s.xy + o, s.z)));
#endif
#endif
}
void main() {
    vec4 c = baseColor * vertexColor * texture(albedo, texCoord);
    vec3 n = normalize(worldNormal);
    vec3 l = -lightDirection;
    float d = max(dot(n, l), 0.0);
    float shade = (receives > 0.5 && d > 0.0) ? mix(1.0, Visible(), shadowStrength) : 1.0;
    vec3 h = normalize(l + normalize(eye - worldPos));
    float s1 = max(dot(n, h), 0.0), s3 = s1 * s1 * s1, s6 = s3 * s3, s12 = s6 * s6;
    float shine = s12 * s12 * 0.12 * shade;  // the 24th power, without pow's log and exp
    vec3 rgb = c.rgb * (mix(ambientGround, ambientSky, n.y * 0.5 + 0.5) + lightColor * d * shade) + lightColor * shine;
    float f = fog.z * clamp((distance(worldPos, eye) - fog.x) / max(fog.y - fog.x, 0.001), 0.0, 1.0);
    outColor = vec4(mix(rgb, fogColor, f), c.a);
}
)";

// Shares kVertexShader with the lit program and ignores the normal and shadow outputs. Fog grows
// linearly between fog.x and fog.y and is switched by fog.z: with start 10, end 50 and a distance
// of 30 the mix is 0.5. The 0.001 floor keeps the division defined when start and end coincide.
const char* const kUnlitShader = R"(#version 330 core
in vec3 worldPos;
in vec2 texCoord;
in vec4 vertexColor;
uniform vec4 baseColor;
uniform sampler2D albedo;
uniform vec3 eye, fogColor, fog;
out vec4 outColor;
void main() {
    vec4 c = baseColor * vertexColor * texture(albedo, texCoord);
    float f = fog.z * clamp((distance(worldPos, eye) - fog.x) / max(fog.y - fog.x, 0.001), 0.0, 1.0);
    outColor = vec4(mix(c.rgb, fogColor, f), c.a);
}
)";

// Depth is written without any fragment output, so the shadow pass needs no body here; it is
// linked with kVertexShader, which places the vertices.
const char* const kDepthShader = "#version 330 core\nvoid main() {}\n";

// One triangle made from gl_VertexID alone, with corners (-1,-1), (3,-1) and (-1,3), covers the
// whole viewport. Its depth is 1.0, the cleared value, so with GL_LEQUAL it shows only where
// nothing nearer has written depth.
const char* const kSkyVertex = R"(#version 330 core
out vec2 ndc;
void main() {
    ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";
const char* const kSkyFragment = R"(#version 330 core
in vec2 ndc;
uniform mat4 inverseViewProjection;
uniform vec3 top, horizon;
uniform float orthographic;
out vec4 outColor;
void main() {
    vec4 a = inverseViewProjection * vec4(ndc, -1.0, 1.0), b = inverseViewProjection * vec4(ndc, 1.0, 1.0);
    float up = orthographic > 0.5 ? ndc.y * 0.5 + 0.5 : normalize(b.xyz / b.w - a.xyz / a.w).y;
    outColor = vec4(mix(horizon, top, pow(clamp(up, 0.0, 1.0), 0.6)), 1.0);
}
)";

// Overlay positions are in pixels with the origin at the bottom left: on an 800 pixel wide screen
// x = 200 becomes 200 / 800 * 2 - 1 = -0.5, and y = 0 lands on the lower edge.
const char* const kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 texCoord;
out vec4 vertexColor;
void main() {
    texCoord = uv;
    vertexColor = color;
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Also serves untextured quads, since TextureOf gives them a white texel and the product is then
// the vertex colour alone.
const char* const kQuadFragment = R"(#version 330 core
in vec2 texCoord;
in vec4 vertexColor;
uniform sampler2D albedo;
out vec4 outColor;
void main() { outColor = vertexColor * texture(albedo, texCoord); }
)";

// Ends the process on a compile error, after printing up to 1023 characters of the driver's log,
// so callers may use the returned shader without a check.
GLuint Compile(GLenum kind, const std::string& source) {
    const GLuint s = gl.createShader(kind);
    const char* text = source.c_str();
    gl.shaderSource(s, 1, &text, nullptr);
    gl.compileShader(s);
    GLint ok = 0;
    gl.getShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.getShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "raw_frame: shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

// Like Compile it returns only on success. Vertex outputs and fragment inputs are matched by name
// at this step, so renaming one in kVertexShader means renaming it in each fragment shader that
// reads it.
GLuint Link(const std::string& vertex, const std::string& fragment) {
    const GLuint p = gl.createProgram();
    gl.attachShader(p, Compile(GL_VERTEX_SHADER, vertex));
    gl.attachShader(p, Compile(GL_FRAGMENT_SHADER, fragment));
    gl.linkProgram(p);
    GLint ok = 0;
    gl.getProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "raw_frame: a program does not link\n");
        std::exit(1);
    }
    return p;
}

// The GPU side of one recorded mesh. count is the number of indices, not of triangles or vertices,
// as drawElementsInstanced expects; it is fixed at upload because a refill never changes a mesh's
// size.
struct DeviceMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
};

// Draws one recorded frame repeatedly. Setup must run once, with the context current, before the
// first Frame. Batches index meshes_ and textures_ without a check, so the frame must have passed
// Consistent. The GL objects are not deleted here and live as long as the context.
class Player {
public:
    explicit Player(const frame_record::Frame& frame) : frame_(frame) {}

    void Setup() {
        const frame_record::Lighting& l = frame_.lighting;
        // GLSL wants the version line first, so it is written here together with TAPS, and
        // kLitShader itself has none. TAPS 0 compiles the shadow lookup out, 1 gives a single
        // comparison, and any other value gives the average of four.
        const std::string taps = "#version 330 core\n#define TAPS " + std::to_string(l.shadowTaps) + "\n";
        lit_ = Link(kVertexShader, taps + kLitShader);
        unlit_ = Link(kVertexShader, kUnlitShader);
        depth_ = Link(kVertexShader, kDepthShader);
        sky_ = Link(kSkyVertex, kSkyFragment);
        quad_ = Link(kQuadVertex, kQuadFragment);
        // Sampler uniforms hold a texture unit, not a texture, and keep their value in the
        // program. With albedo fixed to unit 0, a batch only has to bind its texture there.
        for (GLuint p : {lit_, unlit_, quad_}) {
            gl.useProgram(p);
            gl.uniform1i(gl.getUniformLocation(p, "albedo"), 0);
        }
        // The light's values do not change within the frame: set once.
        gl.useProgram(lit_);
        // A shadow sampler and a plain sampler may not read the same unit in one draw, so the
        // shadow map gets unit 1. With TAPS 0 the uniform does not exist, its location is -1, and
        // OpenGL ignores the call.
        gl.uniform1i(gl.getUniformLocation(lit_, "shadowMap"), 1);
        // The size of one shadow texel in texture coordinates, for example 1 / 2048 = 0.000488. A
        // record without a shadow pass may have size 0, so the division is skipped then.
        const float texel = l.shadowMapSize ? 1.0f / static_cast<float>(l.shadowMapSize) : 0.0f;
        gl.uniform2f(gl.getUniformLocation(lit_, "shadowTexel"), texel, texel);
        gl.uniform1f(gl.getUniformLocation(lit_, "shadowStrength"), l.shadowStrength);
        gl.uniform3fv(gl.getUniformLocation(lit_, "lightDirection"), 1, l.lightDirection);
        gl.uniform3fv(gl.getUniformLocation(lit_, "lightColor"), 1, l.lightColor);
        gl.uniform3fv(gl.getUniformLocation(lit_, "ambientSky"), 1, l.ambientSky);
        gl.uniform3fv(gl.getUniformLocation(lit_, "ambientGround"), 1, l.ambientGround);
        gl.uniform1f(gl.getUniformLocation(lit_, "normalOffset"), l.normalOffset);
        gl.uniformMatrix4fv(gl.getUniformLocation(lit_, "lightViewProjection"), 1, GL_FALSE, l.lightViewProjection);
        for (GLuint p : {lit_, unlit_}) {
            gl.useProgram(p);
            gl.uniform3fv(gl.getUniformLocation(p, "fogColor"), 1, l.fogColor);
            gl.uniform3fv(gl.getUniformLocation(p, "fog"), 1, l.fog);
        }
        // The depth program is built on the same vertex shader as the cameras' programs, so the
        // light's matrix goes into viewProjection: the shadow pass is the scene as seen by the
        // light.
        gl.useProgram(depth_);
        gl.uniformMatrix4fv(gl.getUniformLocation(depth_, "viewProjection"), 1, GL_FALSE, l.lightViewProjection);
        gl.useProgram(sky_);
        gl.uniform3fv(gl.getUniformLocation(sky_, "top"), 1, l.skyTop);
        gl.uniform3fv(gl.getUniformLocation(sky_, "horizon"), 1, l.skyHorizon);

        // Looked up once because the base colour is set for every batch; the uniforms that change
        // once per camera are looked up where they are set.
        litColor_ = gl.getUniformLocation(lit_, "baseColor");
        unlitColor_ = gl.getUniformLocation(unlit_, "baseColor");

        gl.genBuffers(1, &instanceBuffer_);
        // Filled in the record's order, so that a batch's mesh number serves for frame_.meshes and
        // meshes_ alike. The textures below follow the same rule.
        for (const frame_record::Mesh& m : frame_.meshes) meshes_.push_back(Upload(m));

        // Stands in for a missing texture: multiplying by 1 leaves the colour as it is, so
        // textured and untextured batches share one program.
        const unsigned char white[4] = {255, 255, 255, 255};
        white_ = MakeTexture(1, 1, white);
        for (const frame_record::Texture& t : frame_.textures) textures_.push_back(MakeTexture(t.width, t.height, t.rgba.data()));

        if (l.shadowTaps) {
            gl.genTextures(1, &shadowMap_);
            gl.bindTexture(GL_TEXTURE_2D, shadowMap_);
            // The null pointer allocates the storage without filling it; Shadows clears and draws
            // it at the start of each frame.
            gl.texImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, l.shadowMapSize, l.shadowMapSize, 0,
                          GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Turns a lookup into a depth comparison, which sampler2DShadow needs: the result is
            // how much of the sample is lit, 1 where the reference is no farther than the stored
            // depth. With linear filtering the comparison results may be blended between
            // neighbouring texels, which softens the edge.
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            gl.genFramebuffers(1, &shadowTarget_);
            gl.bindFramebuffer(GL_FRAMEBUFFER, shadowTarget_);
            gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
            // The shadow target has only a depth attachment, so colour output is turned off. The
            // setting belongs to this framebuffer object and leaves the window's own draw buffer
            // alone.
            const GLenum none = GL_NONE;
            gl.drawBuffers(1, &none);
            gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        }

        // Stays empty: the sky takes its corners from gl_VertexID, but a core profile still
        // refuses to draw without a vertex array bound.
        gl.genVertexArrays(1, &skyVao_);
        gl.genVertexArrays(1, &quadVao_);
        gl.genBuffers(1, &quadBuffer_);
        gl.bindVertexArray(quadVao_);
        // vertexAttribPointer records the buffer bound at the time of the call, so the binding has
        // to come first. Overlay later gives this buffer new storage, but under the same name, so
        // the layout set here stays valid.
        gl.bindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
        // Eight floats make 32 bytes per vertex, with the position at byte 0, the uv at 8 and the
        // colour at 16.
        const GLsizei stride = frame_record::kOverlayVertexFloats * sizeof(float);
        for (GLuint a = 0; a < 3; ++a) {
            static const GLint sizes[3] = {2, 2, 4}, offsets[3] = {0, 2, 4};
            gl.enableVertexAttribArray(a);
            gl.vertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(static_cast<std::size_t>(offsets[a]) * sizeof(float)));
        }
        gl.bindVertexArray(0);
    }

    // The order matters: dynamic meshes are refilled before any pass reads them, the shadow map is
    // finished before a camera samples it, and the overlay goes last to lie on top. The window is
    // not swapped here, so the caller can still read the picture back.
    void Frame() {
        drawCalls_ = 0;
        for (std::size_t i = 0; i < frame_.meshes.size(); ++i)
            if (frame_.meshes[i].dynamic) Refill(meshes_[i], frame_.meshes[i]);
        // Puts back the state that clearing depends on: a scissor rectangle would limit the clear,
        // and a closed depth mask would keep the old depth. Shadows relies on both settings as
        // well when it clears its map. The clear also blackens parts of the window that no camera
        // covers.
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.viewport(0, 0, frame_.width, frame_.height);
        gl.disable(GL_SCISSOR_TEST);
        gl.depthMask(GL_TRUE);
        gl.clearColor(0, 0, 0, 1);
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (frame_.lighting.shadowTaps) Shadows();
        for (const frame_record::Camera& c : frame_.cameras) View(c);
        Overlay();
    }

    int drawCalls() const { return drawCalls_; }

private:
    // Records everything about the mesh that does not change between draws in its vertex array.
    // The instance attributes are only enabled here; they get their addresses in Draw, since those
    // differ per batch.
    DeviceMesh Upload(const frame_record::Mesh& m) {
        DeviceMesh d;
        gl.genVertexArrays(1, &d.vao);
        gl.genBuffers(1, &d.vertices);
        gl.genBuffers(1, &d.indices);
        gl.bindVertexArray(d.vao);
        gl.bindBuffer(GL_ARRAY_BUFFER, d.vertices);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(float)), m.vertices.data(),
                      m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        // The index buffer binding is stored in the vertex array that is bound, so this has to
        // happen while d.vao is. Draw then gets the indices by binding the vertex array alone.
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indices);
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                      m.indices.data(), m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        // Twelve floats make 48 bytes per vertex: position at byte 0, normal at 12, uv at 24 and
        // colour at 32.
        const GLsizei stride = frame_record::kVertexFloats * sizeof(float);
        static const GLint sizes[4] = {3, 3, 2, 4}, offsets[4] = {0, 3, 6, 8};
        for (GLuint a = 0; a < 4; ++a) {
            gl.enableVertexAttribArray(a);
            gl.vertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(static_cast<std::size_t>(offsets[a]) * sizeof(float)));
        }
        // Seven attributes of four floats hold the 28 floats of an instance: locations 4 to 7 are
        // the columns of the model matrix and 8 is the tint. The divisor of 1 advances them once
        // per instance instead of once per vertex.
        for (GLuint a = 4; a < 11; ++a) {
            gl.enableVertexAttribArray(a);
            gl.vertexAttribDivisor(a, 1);
        }
        gl.bindVertexArray(0);
        d.count = static_cast<GLsizei>(m.indices.size());
        return d;
    }

    // Overwrites the contents in place. The frame is held as const, so the sizes are those Upload
    // allocated and bufferSubData cannot run past the end. The data is the same every time; what
    // is repeated is the transfer.
    static void Refill(const DeviceMesh& d, const frame_record::Mesh& m) {
        gl.bindBuffer(GL_ARRAY_BUFFER, d.vertices);
        gl.bufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(float)), m.vertices.data());
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indices);
        gl.bufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                         m.indices.data());
    }

    static GLuint MakeTexture(int width, int height, const unsigned char* rgba) {
        GLuint t = 0;
        gl.genTextures(1, &t);
        gl.bindTexture(GL_TEXTURE_2D, t);
        gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // OpenGL reads width * height * 4 bytes from the pointer and is told no length; Consistent
        // has checked that the texture holds exactly that many.
        gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // The default minifying filter expects mipmaps, and with only level 0 uploaded such a
        // texture would be incomplete and sample as black.
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    }

    // Any negative index means plain white. The upper bound is not tested here, as Consistent has
    // refused larger ones.
    GLuint TextureOf(int index) const { return index < 0 ? white_ : textures_[static_cast<std::size_t>(index)]; }

    // The pass's instances go into the one instance buffer; each batch points
    // the instance attributes at its own range (OpenGL 3.3 has no base instance).
    void Stream(const frame_record::Pass& pass) {
        const auto bytes = static_cast<GLsizeiptr>(pass.instances.size() * sizeof(float));
        gl.bindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Grows to twice the need, so passes of similar size reuse the storage: 100 instances are
        // 100 * 28 * 4 = 11,200 bytes and reserve 22,400, which holds up to 200 instances before
        // the next growth. Each pass overwrites the one before from offset 0; draws already issued
        // still use the data they were issued with.
        if (bytes > instanceCapacity_) {
            instanceCapacity_ = bytes * 2;
            gl.bufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
        }
        gl.bufferSubData(GL_ARRAY_BUFFER, 0, bytes, pass.instances.data());
    }

    // Needs the pass of this batch to be the last one given to Stream, because firstInstance
    // counts from the start of that pass. The program, textures and blending are the caller's to
    // set.
    void Draw(const frame_record::Batch& b) {
        const DeviceMesh& m = meshes_[static_cast<std::size_t>(b.mesh)];
        gl.bindVertexArray(m.vao);
        gl.bindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const GLsizei stride = frame_record::kInstanceFloats * sizeof(float);
        // An instance is 112 bytes, so a batch starting at instance 3 begins at byte 336; its
        // matrix is read from there, its tint from 336 + 64 = 400 and the vector with the shadow
        // flag from 336 + 96 = 432.
        const std::size_t first = static_cast<std::size_t>(b.firstInstance) * static_cast<std::size_t>(stride);
        for (GLuint a = 4; a < 11; ++a)
            gl.vertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(first + (a - 4) * 4 * sizeof(float)));
        // With an index buffer bound the pointer argument is a byte offset into it, so null means
        // from the first index.
        gl.drawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
        ++drawCalls_;
    }

    // Draws the casters' depth from the light into shadowTarget_. It leaves its own viewport and
    // the depth program set; View and Overlay each choose theirs again.
    void Shadows() {
        const int size = frame_.lighting.shadowMapSize;
        gl.bindFramebuffer(GL_FRAMEBUFFER, shadowTarget_);
        gl.viewport(0, 0, size, size);
        gl.enable(GL_DEPTH_TEST);
        gl.depthFunc(GL_LEQUAL);
        gl.clear(GL_DEPTH_BUFFER_BIT);
        // Both sides of a surface cast a shadow, whatever the winding, so open or thin meshes do
        // not lose theirs.
        gl.disable(GL_CULL_FACE);
        gl.enable(GL_POLYGON_OFFSET_FILL);
        // Moves the stored depth slightly away from the light, more on steep slopes. Without it a
        // lit surface would compare against its own rounded depth and show stripes of false
        // shadow.
        gl.polygonOffset(1.5f, 3.0f);
        gl.useProgram(depth_);
        Stream(frame_.shadows);
        for (const frame_record::Batch& b : frame_.shadows.batches) Draw(b);
        gl.disable(GL_POLYGON_OFFSET_FILL);
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Called from View only, after it has computed inverse_ and enabled the depth test with
    // GL_LEQUAL. It leaves depth writes, blending and culling off, so a transparent batch drawn
    // next must set its own state, which View's blend marker makes sure of.
    void Sky(const frame_record::Camera& c) {
        gl.depthMask(GL_FALSE);
        gl.disable(GL_BLEND);
        gl.disable(GL_CULL_FACE);
        gl.useProgram(sky_);
        gl.uniformMatrix4fv(gl.getUniformLocation(sky_, "inverseViewProjection"), 1, GL_FALSE, inverse_);
        gl.uniform1f(gl.getUniformLocation(sky_, "orthographic"), static_cast<float>(c.orthographic));
        gl.bindVertexArray(skyVao_);
        gl.drawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
    }

    // Draws one camera into its own rectangle, in the order opaque batches, sky, transparent
    // batches. The batches must already be sorted that way: once a transparent one has turned
    // blending on and depth writes off, nothing in the loop turns them back for a later opaque
    // one.
    void View(const frame_record::Camera& c) {
        gl.viewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        // The viewport does not limit glClear but the scissor does, so the clears below leave the
        // rectangles of other cameras alone.
        gl.scissor(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        gl.enable(GL_SCISSOR_TEST);
        gl.depthMask(GL_TRUE);
        // With a sky the colour needs no clear, because the sky later fills every pixel that no
        // opaque batch has covered. The depth is cleared either way, so an earlier camera's depth
        // cannot hide this one's objects.
        if (c.clearWithSky) {
            gl.clear(GL_DEPTH_BUFFER_BIT);
        } else {
            gl.clearColor(c.background[0], c.background[1], c.background[2], 1);
            gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        Invert(c.viewProjection, inverse_);
        // Uniforms belong to a program, and batches may switch between the two, so both get the
        // camera's values before the loop.
        for (GLuint p : {lit_, unlit_}) {
            gl.useProgram(p);
            gl.uniformMatrix4fv(gl.getUniformLocation(p, "viewProjection"), 1, GL_FALSE, c.viewProjection);
            gl.uniform3fv(gl.getUniformLocation(p, "eye"), 1, c.eye);
        }
        // Unit 0 must be the active one again afterwards: the batch loop and Overlay bind their
        // textures without choosing a unit.
        gl.activeTexture(GL_TEXTURE1);
        gl.bindTexture(GL_TEXTURE_2D, shadowMap_);
        gl.activeTexture(GL_TEXTURE0);
        gl.enable(GL_DEPTH_TEST);
        gl.depthFunc(GL_LEQUAL);
        gl.enable(GL_CULL_FACE);
        gl.cullFace(GL_BACK);
        // Clockwise triangles count as front faces, the opposite of OpenGL's default; with the
        // default the visible sides of the recorded meshes would be culled.
        gl.frontFace(GL_CW);
        gl.disable(GL_BLEND);
        Stream(c.pass);
        // Counts as done from the start when the camera was cleared to a colour, so neither call
        // to Sky below is reached.
        bool skyDone = !c.clearWithSky;
        int blend = -1;
        for (const frame_record::Batch& b : c.pass.batches) {
            // Behind the opaque batches the depth test drops the sky's hidden pixels before they
            // are shaded; ahead of the transparent ones it gives them something to blend with.
            if (b.transparent && !skyDone) {
                Sky(c);
                skyDone = true;
            }
            // blend starts at -1, which matches neither 0 nor 1, so the first transparent batch
            // always sets the state, including what Sky has just changed. After that only a switch
            // between the two modes does.
            if (b.transparent && blend != b.additive) {
                blend = b.additive;
                gl.enable(GL_BLEND);
                gl.disable(GL_CULL_FACE);
                gl.depthMask(GL_FALSE);
                // For a source of 0.8 with alpha 0.5 over 0.4, additive gives 0.4 + 0.4 = 0.8 and
                // ordinary blending gives 0.4 + 0.2 = 0.6. The separate alpha factors keep the
                // picture's alpha unchanged in the first case and accumulate coverage in the
                // second.
                if (b.additive)
                    gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else
                    gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            gl.useProgram(b.lit ? lit_ : unlit_);
            gl.uniform4fv(b.lit ? litColor_ : unlitColor_, 1, b.color);
            gl.bindTexture(GL_TEXTURE_2D, TextureOf(b.texture));
            Draw(b);
        }
        // Reached when the camera has no transparent batch, or no batch at all; the sky is still
        // owed then.
        if (!skyDone) Sky(c);
        // Overlay covers the whole window and does not set the scissor test itself, so it has to
        // be off before View returns.
        gl.depthMask(GL_TRUE);
        gl.disable(GL_BLEND);
        gl.disable(GL_SCISSOR_TEST);
    }

    // Draws the quads in recorded order, later ones on top, since the depth test is off. All
    // vertices go up in a single transfer, and each batch draws its range of them.
    void Overlay() {
        if (frame_.overlayBatches.empty()) return;
        gl.viewport(0, 0, frame_.width, frame_.height);
        gl.disable(GL_DEPTH_TEST);
        gl.disable(GL_CULL_FACE);
        gl.enable(GL_BLEND);
        gl.useProgram(quad_);
        gl.uniform2f(gl.getUniformLocation(quad_, "screen"), static_cast<float>(frame_.width),
                     static_cast<float>(frame_.height));
        gl.bindVertexArray(quadVao_);
        gl.bindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
        // Allocates new storage on each call instead of overwriting, so the driver need not wait
        // for draws of the previous frame that may still read the old contents.
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame_.overlayVertices.size() * sizeof(float)),
                      frame_.overlayVertices.data(), GL_STREAM_DRAW);
        for (const frame_record::OverlayBatch& b : frame_.overlayBatches) {
            if (b.additive)
                gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl.bindTexture(GL_TEXTURE_2D, TextureOf(b.texture));
            gl.drawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
            ++drawCalls_;
        }
        gl.bindVertexArray(0);
        gl.disable(GL_BLEND);
    }

    // A general 4 x 4 inverse by cofactors (column-major, as OpenGL reads it).
    static void Invert(const float* m, float* out) {
        // The cofactors are collected in a separate array, so out may be the same matrix as m.
        float inv[16];
        inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
                 m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
        inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
                 m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
        inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
                 m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
        inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                  m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
        inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
                 m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
        inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
                 m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
        inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
                 m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
        inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
                  m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
        inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
                 m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
        inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
                 m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
        inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
                  m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
        inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
                  m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
        inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
                 m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
        inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
                 m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
        inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
                  m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
        inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
                  m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
        // The determinant reuses the cofactors already computed. For a diagonal matrix of 2, 2, 2,
        // 1, inv[0] is 2 * 2 * 1 = 4 and the determinant 2 * 4 = 8, so out[0] is 4 / 8 = 0.5.
        float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
        // A matrix with no inverse gives all zeros instead of a division by zero here.
        det = det != 0.0f ? 1.0f / det : 0.0f;
        for (int i = 0; i < 16; ++i) out[i] = inv[i] * det;
    }

    // A reference, not a copy: the frame must outlive the player and must not change size after
    // Setup.
    const frame_record::Frame& frame_;
    GLuint lit_ = 0, unlit_ = 0, depth_ = 0, sky_ = 0, quad_ = 0;
    GLuint instanceBuffer_ = 0, white_ = 0, shadowMap_ = 0, shadowTarget_ = 0;
    GLuint skyVao_ = 0, quadVao_ = 0, quadBuffer_ = 0;
    GLint litColor_ = -1, unlitColor_ = -1;
    // In bytes, and 0 before the first pass, so any pass with instances allocates on first use.
    GLsizeiptr instanceCapacity_ = 0;
    std::vector<DeviceMesh> meshes_;
    std::vector<GLuint> textures_;
    // The inverse of the current camera's matrix, handed from View to Sky; it is overwritten for
    // each camera.
    float inverse_[16] = {};
    int drawCalls_ = 0;
};

// Every index the frame holds points inside it.
bool Consistent(const frame_record::Frame& f) {
    // Player indexes its arrays with the record's numbers unchecked, so a bad one has to be caught
    // here. A negative texture is allowed and means white; a negative mesh is not.
    auto pass = [&](const frame_record::Pass& p) {
        for (const frame_record::Batch& b : p.batches) {
            if (b.mesh < 0 || static_cast<std::size_t>(b.mesh) >= f.meshes.size()) return false;
            if (b.texture >= static_cast<int>(f.textures.size())) return false;
            // The sum is formed in size_t so that two large 32-bit counts do not wrap to a small
            // one. A batch of 3 instances starting at 2 needs (2 + 3) * 28 = 140 floats in its
            // pass.
            if ((static_cast<std::size_t>(b.firstInstance) + b.instanceCount) * frame_record::kInstanceFloats >
                p.instances.size())
                return false;
        }
        return true;
    };
    for (const frame_record::Camera& c : f.cameras)
        if (!pass(c.pass)) return false;
    // With 36 floats, three vertices, the indices 0 to 2 pass and 3 is refused, as 3 * 12 = 36 is
    // already the end.
    for (const frame_record::Mesh& m : f.meshes)
        for (std::uint32_t i : m.indices)
            if (static_cast<std::size_t>(i) * frame_record::kVertexFloats >= m.vertices.size()) return false;
    // The pixel data must match the size exactly: a 2 x 2 texture needs 16 bytes.
    for (const frame_record::Texture& t : f.textures)
        if (t.width <= 0 || t.height <= 0 || t.rgba.size() != static_cast<std::size_t>(t.width) * t.height * 4) return false;
    for (const frame_record::OverlayBatch& b : f.overlayBatches)
        if (b.texture >= static_cast<int>(f.textures.size()) ||
            (static_cast<std::size_t>(b.firstVertex) + b.vertexCount) * frame_record::kOverlayVertexFloats >
                f.overlayVertices.size())
            return false;
    // The size becomes the window's, so it has to be positive. The shadow map's size matters only
    // with a shadow pass, and is then held to 1 to 16384.
    return f.width > 0 && f.height > 0 && pass(f.shadows) &&
           (!f.lighting.shadowTaps || (f.lighting.shadowMapSize > 0 && f.lighting.shadowMapSize <= 16384));
}

// Counts processor time, not elapsed time, so waiting adds nothing. Only the difference between
// two calls has a meaning.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Binary PPM of the picture, top row first.
bool WritePicture(const std::string& path, int width, int height) {
    // Reads the framebuffer that is bound, which after Frame is the window's back buffer, so it
    // must run before the swap. OpenGL returns the bottom row first, hence the loop from the last
    // row down; the alpha byte of each pixel is skipped because PPM has only three channels.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) std::fwrite(&rgba[(static_cast<std::size_t>(y) * width + x) * 4], 1, 3, out);
    return std::fclose(out) == 0;
}

}  // namespace

// Returns 2 for wrong arguments and 1 when the record, SDL or OpenGL fails. A picture that cannot
// be written is only reported, and the measurement still counts.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: raw_frame RECORD FRAMES [PICTURE.ppm]\n");
        return 2;
    }
    frame_record::Frame frame;
    // Load fails on a short or foreign file, Consistent on numbers that point outside the record;
    // both come before any window is made.
    if (!frame_record::Load(argv[1], frame) || !Consistent(frame)) {
        std::fprintf(stderr, "raw_frame: %s is not a frame record\n", argv[1]);
        return 1;
    }
    // atoi gives 0 for text that is not a number, so the test below refuses that too, and the
    // later division by frames never meets zero.
    const int frames = std::atoi(argv[2]);
    if (frames <= 0) {
        std::fprintf(stderr, "raw_frame: FRAMES must be a positive number\n");
        return 2;
    }
    // The offscreen driver lets the program run without a display. A driver already named in the
    // environment is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "raw_frame: %s\n", SDL_GetError());
        return 1;
    }
    // These have to be set before the window is created, since SDL chooses the window's pixel
    // format and the context from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("raw", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, frame.width,
                                          frame.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    // LoadGl is tried only with a context, as the lookups need one that is current; SDL makes a
    // new context current by itself.
    if (!context || !LoadGl()) {
        std::fprintf(stderr, "raw_frame: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    // Asks for swaps that do not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
    Player player(frame);
    player.Setup();
    // Warm up as the game's frames did (uploads, shader variants), then measure.
    for (int i = 0; i < 10; ++i) {
        player.Frame();
        SDL_GL_SwapWindow(window);
    }
    const double before = ProcessCpuSeconds();
    for (int i = 0; i < frames; ++i) {
        player.Frame();
        // The last frame is read before its swap, because the back buffer's contents are undefined
        // afterwards.
        if (i == frames - 1 && argc > 3 && !WritePicture(argv[3], frame.width, frame.height))
            std::fprintf(stderr, "raw_frame: cannot write %s\n", argv[3]);
        SDL_GL_SwapWindow(window);
    }
    // For example, 0.6 s of processor time over 200 frames is 3 ms per frame.
    const double perFrame = (ProcessCpuSeconds() - before) * 1000.0 / frames;
    // The draw calls are those of the last frame, as Frame starts its count anew; the triangles
    // are computed from the record and not counted while drawing.
    std::printf("raw_cpu_ms_per_frame %.3f draw_calls %d triangles %ld\n", perFrame, player.drawCalls(),
                frame.Triangles());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
