// What the current GL context says about its device.

#include <cstring>
#include <string>

#include "engine/core/Os.h"
#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr GLenum kNvxDedicatedVideoMemory = 0x9047;  // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, kB
constexpr GLenum kAtiTextureFreeMemory = 0x87FC;     // GL_TEXTURE_FREE_MEMORY_ATI, kB (4 values)

std::string Text(GLenum name) {
    const GLubyte* text = gl::GetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool HasGlExtension(GlProcLoader getProc, const char* wanted) {
    using GetStringi = const GLubyte* (*)(GLenum, GLuint);
    auto getStringi = reinterpret_cast<GetStringi>(getProc("glGetStringi"));
    if (!getStringi) return false;
    GLint count = 0;
    gl::GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* name = getStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (name && std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0) return true;
    }
    return false;
}

int MemoryMegabytes(GlProcLoader getProc) {
    GLint values[4] = {0, 0, 0, 0};
    if (HasGlExtension(getProc, "GL_NVX_gpu_memory_info")) {
        gl::GetIntegerv(kNvxDedicatedVideoMemory, values);
        if (values[0] > 0) return values[0] / 1024;
    }
    if (HasGlExtension(getProc, "GL_ATI_meminfo")) {
        gl::GetIntegerv(kAtiTextureFreeMemory, values);
        if (values[0] > 0) return values[0] / 1024;
    }
    return os::WindowSystemVideoMemory();
}

}  // namespace

GraphicsDeviceInfo QueryGlDevice(GlProcLoader getProc, bool gles) {
    GraphicsDeviceInfo info;
    info.name = Text(GL_RENDERER);
    if (info.name.empty()) info.name = "Unknown";
    // An ES context says so at the start of its version text ("OpenGL ES 3.2 Mesa ...").
    const bool es = gles || Text(GL_VERSION).rfind("OpenGL ES", 0) == 0;
    info.type = es ? "OpenGL ES" : "OpenGL Core";
    info.shaderLevel = Device::ParseShaderLevel(Text(GL_SHADING_LANGUAGE_VERSION));
    info.memorySize = MemoryMegabytes(getProc);
    // An extension query the driver refused leaves an error behind; the renderer starts clean.
    for (int i = 0; i < 8 && gl::GetError() != GL_NO_ERROR; ++i) {
    }
    return info;
}

}  // namespace engine
